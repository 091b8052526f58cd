#!/usr/bin/env bash
# The allocation sweep: runs the program kestrova with the demonstration
# script (set up as scripts/run.sh sets it up: a hand-over to the test
# server, which answers the first listDevice call with a fault of info code
# 1000) and the managers' walk-through, each with its Nth allocation
# failing (malloc, calloc, realloc or memalign, counted from the process's
# first; tests/program/ResourceFailure.cpp), for N = FIRST, FIRST + STRIDE,
# ... up to the number of allocations of a run without a failure. Runs go
# side by side, WORKERS at a time, each worker with a test server of its
# own, reset before each run. Not part of CTest: a full sweep takes hours.
#
#   scripts/allocation_sweep.sh [--stride S] [--first N] [--last N]
#                               [--workers W] [--only demo|walkthrough]
#                               [--keep DIR]
#
# Defaults: stride 1, first 1, last a little past the allocations of a run
# without a failure, 4 workers, both runs. It prints, for each
# run, the counts of runs, runs whose allocation failed, signals, hangs
# (still running after the guard, 120 s: killed), `terminate` lines,
# silent ends (the program: no "# exit" line and nothing on standard
# error; the walk-through: an exit code other than 0 with nothing on
# standard error and no failed step), exit-0 runs whose start failed, the
# dynamic loader's exit 127 while the program ran, and, for the program,
# exit-0 runs that lost the hand-over (a login without user and server) or
# the server's word (no box for the info code 1000), and calls that
# reported a fault read without memory as "Unexpected element in the SOAP
# body". Each finding is listed with its N, standard error and last lines in
# DIR/findings.txt (DIR: --keep, else a temporary directory that goes).
# The exit code is 0 when nothing but loader exits was found.
set -euo pipefail
stride=1 first=1 last_given="" workers=4 only="" keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --stride) stride=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --last) last_given=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *)
      echo "usage: $0 [--stride S] [--first N] [--last N] [--workers W] [--only demo|walkthrough] [--keep DIR]" >&2
      exit 2
      ;;
  esac
done
for n in "$stride" "$first" "$workers" ${last_given:+"$last_given"}; do
  case $n in '' | *[!0-9]* | 0*) echo "$0: --stride, --first, --last and --workers take a whole number from 1" >&2; exit 2 ;; esac
done
case $only in '' | demo | walkthrough) ;; *) echo "$0: --only takes demo or walkthrough" >&2; exit 2 ;; esac

cd "$(dirname "$0")/.."
root=$PWD
. scripts/build-jobs.sh
parallel=$(build_jobs)
scripts/setup.sh >&2
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build "$build" -j"$parallel" --target kestrova kv_managers_demo KvWebService kv_resource_failure >&2
program=$root/$build/app/shell/kestrova
walkthrough=$root/$build/examples/kv_managers_demo
interposer=$(find "$root/$build/tests/program" -maxdepth 1 -name 'libkv_resource_failure.so' | head -n1)
demo=$root/examples/demo.kvs
[ -x "$program" ] && [ -x "$walkthrough" ] && [ -n "$interposer" ] || { echo "$0: the build made no program" >&2; exit 1; }

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  dir=$(cd "$keep" && pwd)
else
  dir=$(mktemp -d)
fi
cleanup() {
  for ((w = 0; w < workers; ++w)); do tests/peer/stop.sh "$dir/peer$w" >/dev/null 2>&1 || true; done
  [ -n "$keep" ] || rm -rf "$dir"
}
trap cleanup EXIT

# One control request to a worker's test server.
post() {  # PORT PATH BODY
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
    "$2" "$(printf '%s' "$3" | wc -c)" "$3" >&3
  cat <&3 >/dev/null
  exec 3<&-
}
# The server as run.sh leaves it: its seed, and the fault of info code 1000
# for the next listDevice call.
prepare() {  # PORT
  post "$1" /control/reset '{}'
  post "$1" /control/fault '{"operation": "listDevice", "infoCode": 1000, "message": "设备列表暂时无法读取", "count": 1}'
}

# Runs the program (demo) or the walk-through with allocation N failing
# (0: none) against the server on PORT, in the directory OUT: out, err,
# rc, and failed when the allocation failed. The program's installation
# root is the build tree's, as in run.sh; the walk-through's is OUT/root.
run_one() {  # KIND N PORT OUT
  local kind=$1 n=$2 port=$3 out=$4
  rm -f "$out/failed"
  prepare "$port"
  local env=(LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION="$n" KV_FAIL_ALLOCATION_REPORT="$out/failed")
  [ "$n" != 0 ] || env=(LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION_COUNT="$out/count")
  set +e
  if [ "$kind" = demo ]; then
    timeout -s KILL 120 env -u KV_INSTALL_ROOT "${env[@]}" "$program" --script "$demo" \
      "demo\$\$demo-password\$\$127.0.0.1:$port\$\$kv-sync\$\$kv-sync.dat" >"$out/out" 2>"$out/err" </dev/null
  else
    timeout -s KILL 120 env "${env[@]}" KV_INSTALL_ROOT="$out/root" "$walkthrough" --server "127.0.0.1:$port" \
      >"$out/out" 2>"$out/err" </dev/null
  fi
  echo $? >"$out/rc"
  set -e
}

# What one run shows: the names of its findings, one a line (none: a run
# that ended as it may).
classify() {  # KIND OUT
  local kind=$1 out=$2 rc
  rc=$(cat "$out/rc")
  if [ "$rc" = 137 ]; then echo hang; return; fi
  [ "$rc" -lt 128 ] || echo signal
  grep -q 'terminate called' "$out/err" && echo terminate
  if [ "$rc" = 127 ] && grep -q 'ld\.so\|error while loading shared libraries' "$out/err"; then echo loader; return; fi
  if [ "$kind" = demo ]; then
    grep -q '^# exit ' "$out/out" || [ -s "$out/err" ] || echo silent
    if [ "$rc" = 0 ]; then
      grep -q '^# start failed' "$out/out" && echo start-failed-exit-0
      grep -q 'APP_LOGINMOX_CMD|Execute|[^|]*|$' "$out/out" && echo handover-lost
      grep -q '^call: Device_listDevice code .*\[1000\]' "$out/out" && ! grep -q '^box: .*设备列表暂时无法读取' "$out/out" &&
        echo word-lost
    fi
    grep -q 'Unexpected element in the SOAP body' "$out/out" && echo unexpected-element
  else
    if [ "$rc" != 0 ] && [ ! -s "$out/err" ] && [ "$(tail -n1 "$out/out")" != "stopped at a failed step" ]; then echo silent; fi
  fi
  return 0
}

# Worker W: N = FIRST + (W + k * WORKERS) * STRIDE up to LAST; counts in
# w$W/KIND.counts, findings in w$W/KIND.findings.
worker() {  # KIND W LAST
  local kind=$1 w=$2 last=$3 port out n found
  port=$(cat "$dir/peer$w/peer.port")
  out=$dir/w$w/$kind
  mkdir -p "$out/root"
  : >"$dir/w$w/$kind.findings"
  declare -A count=()
  for ((n = first + w * stride; n <= last; n += workers * stride)); do
    run_one "$kind" "$n" "$port" "$out"
    count[runs]=$((${count[runs]:-0} + 1))
    [ ! -f "$out/failed" ] || count[failed]=$((${count[failed]:-0} + 1))
    while read -r found; do
      [ -n "$found" ] || continue
      count[$found]=$((${count[$found]:-0} + 1))
      {
        echo "== $kind N=$n: $found (exit code $(cat "$out/rc"))"
        echo "--- standard error"; head -c 1500 "$out/err"
        echo "--- last lines"; tail -n3 "$out/out"
      } >>"$dir/w$w/$kind.findings"
    done < <(classify "$kind" "$out")
  done
  for found in "${!count[@]}"; do echo "$found ${count[$found]}"; done >"$dir/w$w/$kind.counts"
}

kinds=(demo walkthrough)
[ -z "$only" ] || kinds=("$only")
for ((w = 0; w < workers; ++w)); do
  tests/peer/start.sh "$dir/peer$w" >/dev/null
  mkdir -p "$dir/w$w"
done
status=0
: >"$dir/findings.txt"
for kind in "${kinds[@]}"; do
  # The number of allocations of a run without a failure (it varies a
  # little from run to run: a few more are tried).
  mkdir -p "$dir/base/$kind/root"
  run_one "$kind" 0 "$(cat "$dir/peer0/peer.port")" "$dir/base/$kind"
  base=$(cat "$dir/base/$kind/count" 2>/dev/null || echo 0)
  if [ "$(cat "$dir/base/$kind/rc")" != 0 ] || [ "$base" -lt 1000 ]; then
    echo "$kind without a failure: exit code $(cat "$dir/base/$kind/rc"), $base allocations" >&2
    exit 1
  fi
  last=${last_given:-$((base + base / 50))}
  echo "== $kind: $base allocations without a failure; N = $first to $last, every $stride, $workers workers" >&2
  start=$SECONDS
  pids=()
  for ((w = 0; w < workers; ++w)); do
    worker "$kind" "$w" "$last" &
    pids+=($!)
  done
  wait "${pids[@]}"
  declare -A total=()
  for ((w = 0; w < workers; ++w)); do
    while read -r name value; do total[$name]=$((${total[$name]:-0} + value)); done <"$dir/w$w/$kind.counts"
    cat "$dir/w$w/$kind.findings" >>"$dir/findings.txt"
  done
  echo "$kind ($((SECONDS - start)) s): runs ${total[runs]:-0}, with the allocation failed ${total[failed]:-0}"
  names=(signal hang terminate silent loader)
  [ "$kind" = walkthrough ] || names+=(start-failed-exit-0 handover-lost word-lost unexpected-element)
  for name in "${names[@]}"; do
    echo "  $name: ${total[$name]:-0}"
    [ "$name" = loader ] || [ "${total[$name]:-0}" = 0 ] || status=1
  done
  unset total
done
[ -z "$keep" ] || echo "findings: $dir/findings.txt"
[ -s "$dir/findings.txt" ] && head -n 60 "$dir/findings.txt"
exit $status
