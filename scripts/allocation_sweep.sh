#!/usr/bin/env bash
# The allocation sweep: runs the program kestrova with the demonstration
# script (set up as scripts/run.sh sets it up: a hand-over to the test
# server, which answers the first listDevice call with a fault of info code
# 1000) and the managers' walk-through, each with its Nth allocation
# failing (malloc, calloc, realloc or memalign, counted from the process's
# first; tests/program/ResourceFailure.cpp), for N = FIRST, FIRST + STRIDE,
# ... up to the number of allocations of a run without a failure. With
# --persist every allocation from the Nth on fails (memory that stays
# exhausted). Runs go side by side, WORKERS at a time, each worker with a
# test server of its own, reset before each run. Not part of CTest: a full
# sweep takes hours.
#
#   scripts/allocation_sweep.sh [--stride S] [--first N | --tail K]
#                               [--last N] [--workers W] [--persist]
#                               [--only demo|walkthrough] [--shape SHAPE]
#                               [--keep DIR]
#
# --shape runs the program alone with a script of one call
# (Device_listDevice, after the demonstration's leading answers) whose
# reply has that shape: 503 (an HTML error page), 404, text (a 200 with a
# text body), gzip (gzip'd replies: the fault of info code 1000), mime
# (a MIME package: an envelope with an empty list and an attachment),
# cookie (replies that set the session cookie and the route: the fault of
# info code 1000), 302 (a redirect to the same service, then the fault of
# info code 1000) or dime (a DIME message: 40 devices whose pictures are
# its 40 records).
# --tail K sweeps the last K allocations of a run without a failure.
#
# Defaults: stride 1, first 1, last a little past the allocations of a run
# without a failure (2 %, at most 200), 4 workers, both runs. It prints, for each
# run, the counts of runs, runs whose allocation failed, signals, hangs
# (still running after the guard, 120 s: killed), `terminate` lines,
# silent ends (the program: no "# exit" line and nothing on standard
# error; the walk-through: an exit code other than 0 with nothing on
# standard error and no failed step), exit-0 runs whose start failed, the
# dynamic loader's exit 127 while the program ran, and, for the program,
# exit-0 runs that lost the hand-over (a login without user and server) or
# the server's word (no box for the info code 1000), calls that reported
# a fault read without memory as "Unexpected element in the SOAP body",
# and calls whose failure names another cause than the run without a
# failure gave, where it is not out of memory (wrong-cause). Each run's
# standard output is compared with the run's without a failure (ports
# aside): a changed one is counted by class, "changed-said" (the run said
# why on standard error, or ended with another exit code than 0),
# "changed-oom-call" (the lines changed are calls that failed for want of
# memory and what follows from them: a box or journal lines they no longer
# reach; the demonstration answers the box of its refused call, so the
# output is also compared with a run without a failure whose call is not
# refused, where a box the call no longer reaches leaves its answer to the
# next box), "changed-outside-skipped" (the run's log says which outside
# step was skipped or not made, and the lines changed are what follows from
# it: journal, ribbon and status lines missing, or the same journal call,
# ribbon element, status pane or project load with another value or
# place),
# "changed-command-failed" (the same, where the log says that a command
# ended by out of memory: an outside object's failure within the command,
# as the program's own memory that runs out there ends the program) or
# "changed-silently" (exit 0, nothing said, other lines changed: a
# finding). A `box`, `call`, `copydata`, `print` or `#` line that changed
# without a failed call is always a finding. Each finding is listed
# with its N, standard error and last lines in DIR/findings.txt (DIR:
# --keep, else a temporary directory that goes); with --keep its run is
# kept in DIR/KIND-N (out without its port and root, err, rc,
# root/log/log.log). The exit code is 0 when nothing but loader exits was
# found.
set -euo pipefail
stride=1 first=1 tail="" last_given="" workers=4 only="" keep="" persist="" shape=""
while [ $# -gt 0 ]; do
  case $1 in
    --stride) stride=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --tail) tail=$2; shift 2 ;;
    --last) last_given=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --persist) persist=1; shift ;;
    --only) only=$2; shift 2 ;;
    --shape) shape=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *)
      echo "usage: $0 [--stride S] [--first N | --tail K] [--last N] [--workers W] [--persist] [--only demo|walkthrough] [--shape 503|404|text|gzip|mime|cookie|302|dime] [--keep DIR]" >&2
      exit 2
      ;;
  esac
done
for n in "$stride" "$first" "$workers" ${last_given:+"$last_given"} ${tail:+"$tail"}; do
  case $n in '' | *[!0-9]* | 0*) echo "$0: --stride, --first, --tail, --last and --workers take a whole number from 1" >&2; exit 2 ;; esac
done
case $only in '' | demo | walkthrough) ;; *) echo "$0: --only takes demo or walkthrough" >&2; exit 2 ;; esac
case $shape in '' | 503 | 404 | text | gzip | mime | cookie | 302 | dime) ;; *) echo "$0: --shape takes 503, 404, text, gzip, mime, cookie, 302 or dime" >&2; exit 2 ;; esac
[ -z "$shape" ] || only=demo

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
config=$root/$build/app/shell/config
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
# With a shape: one call, after the demonstration's leading answers.
if [ -n "$shape" ]; then
  { sed -n '/^set /p' "$demo"; echo "call Device_listDevice"; } >"$dir/one-call.kvs"
  demo=$dir/one-call.kvs
fi

# One control request to a worker's test server.
post() {  # PORT PATH BODY
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
    "$2" "$(printf '%s' "$3" | wc -c)" "$3" >&3
  cat <&3 >/dev/null
  exec 3<&-
}
# A DIME message in base64: an envelope whose 40 devices name their
# pictures by href, then the 40 records that hold them.
dime_message() {
  python3 -c '
import base64, struct
def record(flags, rid, rtype, data):
    pad = lambda b: b + bytes((4 - len(b) % 4) % 4)
    head = bytes([0x08 | flags, 0x20 if b":" in rtype else 0x10]) + struct.pack(">HHHI", 0, len(rid), len(rtype), len(data))
    return head + pad(rid) + pad(rtype) + pad(data)
n = 40
devices = "".join("<return><deviceId>d%d</deviceId><picFile href=\"p%d\"/></return>" % (i, i) for i in range(n))
envelope = ("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
            "<ns:listDeviceResponse xmlns:ns=\"http://pathwalk.ws.ruvu/\">" + devices +
            "</ns:listDeviceResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>")
message = record(0x04, b"", b"http://schemas.xmlsoap.org/soap/envelope/", envelope.encode())
for i in range(n):
    message += record(0x02 if i == n - 1 else 0, b"p%d" % i, b"application/octet-stream", b"picture %d" % i)
print(base64.b64encode(message).decode())'
}
# The server as run.sh leaves it: its seed, and the fault of info code 1000
# for the next listDevice call (unless $unrefused is set); with a shape,
# the first reply has it.
unrefused=""
prepare() {  # PORT
  post "$1" /control/reset '{}'
  [ -n "$unrefused" ] ||
    post "$1" /control/fault '{"operation": "listDevice", "infoCode": 1000, "message": "设备列表暂时无法读取", "count": 1}'
  case $shape in
    503) post "$1" /control/canned '{"status": 503, "headers": {"Content-Type": "text/html"}, "body": "<html><head><title>503 Service Unavailable</title></head><body><h1>Service Unavailable</h1></body></html>"}' ;;
    404) post "$1" /control/canned '{"status": 404, "headers": {"Content-Type": "text/html"}, "body": "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>"}' ;;
    text) post "$1" /control/canned '{"status": 200, "headers": {"Content-Type": "text/plain"}, "body": "the service is down"}' ;;
    gzip) post "$1" /control/gzip '{"on": true}' ;;
    cookie) post "$1" /control/cookies '{"setCookie": ["JSESSIONID=abc; Path=/RUVU", "route=r1"]}' ;;
    # The root part, an envelope with an empty device list, then an
    # attachment.
    mime) post "$1" /control/canned '{"status": 200, "headers": {"Content-Type": "multipart/related; boundary=\"B\"; type=\"text/xml\"; start=\"<root>\""}, "body": "--B\r\nContent-Type: text/xml; charset=utf-8\r\nContent-ID: <root>\r\n\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><ns:listDeviceResponse xmlns:ns=\"http://pathwalk.ws.ruvu/\"/></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n--B\r\nContent-Type: application/octet-stream\r\nContent-ID: <p1>\r\n\r\nbytes of a picture\r\n--B--\r\n"}' ;;
    302) post "$1" /control/redirect "{\"location\": \"http://127.0.0.1:$1/RUVU/webservice/pathwalk/VXBeingExtractedDeviceWebService\"}" ;;
    dime) post "$1" /control/canned "{\"status\": 200, \"headers\": {\"Content-Type\": \"application/dime\"}, \"bodyBase64\": \"$(dime_message)\"}" ;;
  esac
}

# Runs the program (demo) or the walk-through with allocation N failing
# (0: none) against the server on PORT, in the directory OUT: out, err,
# rc, and failed when the allocation failed. The installation root is
# OUT/root (the program's with the build tree's configuration, as in
# run.sh), its log emptied before each run.
run_one() {  # KIND N PORT OUT
  local kind=$1 n=$2 port=$3 out=$4
  rm -f "$out/failed" "$out/root/log/log.log"
  prepare "$port"
  local env=(LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION="$n" KV_FAIL_ALLOCATION_REPORT="$out/failed")
  [ "$n" != 0 ] || env=(LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION_COUNT="$out/count")
  [ -z "$persist" ] || [ "$n" = 0 ] || env+=(KV_FAIL_ALLOCATION_PERSIST=1)
  set +e
  if [ "$kind" = demo ]; then
    timeout -s KILL 120 env KV_INSTALL_ROOT="$out/root" "${env[@]}" "$program" --script "$demo" \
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
  compare "$kind" "$out"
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

# A run's output with its server's port and its installation root taken
# out.
portless() { sed -E -e 's/127\.0\.0\.1:[0-9]+/127.0.0.1:PORT/g' -e "s|$1/root|ROOT|g" "$1/out"; }

# The lines of OUT's output that differ from REF's: "< " removed, "> "
# added.
changes() {  # REF OUT
  diff <(portless "$1") <(portless "$2") | grep '^[<>]' || true
}

# Each line's identity, one a line: a journal line's class, name and
# operation, a ribbon element's id and name, a status pane's number, a
# project load, any other line whole (without its "< " or "> ").
line_keys() {
  sed -E -e 's/^[<>] //' -e 's/^(journal: (([^|\\]|\\.)*\|){2}([^|\\]|\\.)*).*/\1/' \
    -e 's/^(ribbon: (> )?[0-9]+ [^:]*):.*/\1/' -e 's/^(status: [0-9]+) .*/\1/' -e 's/^load: .*/load:/'
}

# Whether CHANGED are calls that failed for want of memory and what follows
# from them: a box or journal lines they no longer reach.
oom_calls() {  # CHANGED
  local added removed
  added=$(grep '^>' <<<"$1" || true)
  removed=$(grep '^<' <<<"$1" || true)
  grep -q '^> call: .*out of memory' <<<"$added" &&
    ! grep -v '^> call: .*out of memory\|^> box: ' <<<"$added" | grep -q . &&
    ! grep -v '^< journal: \|^< box: \|^< call: ' <<<"$removed" | grep -q .
}

# Whether CHANGED are what follows from an outside object that failed:
# journal, ribbon and status lines it no longer reaches, or the same call,
# element, pane or project load with another value or place (an answer, a
# command's state, an object's number, a load that failed without the
# object); no line of another kind, and no journal, ribbon or status line
# that the run without a failure did not have.
outside_follows() {  # CHANGED
  local added removed
  added=$(grep '^>' <<<"$1" || true)
  removed=$(grep '^<' <<<"$1" || true)
  ! grep -v '^[<>] \(journal\|ribbon\|status\|load\): ' <<<"$1" | grep -q . || return 1
  [ -z "$added" ] || ! line_keys <<<"$added" | grep -vxF -f <(line_keys <<<"$removed") | grep -q .
}

# How the run's output differs from the run's without a failure (nothing
# when it does not), and calls whose failure names another cause than out
# of memory where the run without a failure read otherwise.
compare() {  # KIND OUT
  local kind=$1 out=$2 changed log=$2/root/log/log.log
  changed=$(changes "$dir/base/$kind" "$out")
  [ -n "$changed" ] || return 0
  grep '^> call: ' <<<"$changed" | grep -qv 'out of memory' && echo wrong-cause
  if [ "$(cat "$out/rc")" != 0 ] || [ -s "$out/err" ]; then
    echo changed-said
  # A box that a failed call no longer reaches leaves its scripted answer
  # to the next box: the run whose refused call was answered (no box) then
  # differs in the failed calls alone.
  elif oom_calls "$changed" || { [ -d "$dir/unrefused/$kind" ] && oom_calls "$(changes "$dir/unrefused/$kind" "$out")"; }; then
    echo changed-oom-call
  elif grep -q 'was skipped: \|was not made: ' "$log" 2>/dev/null && outside_follows "$changed"; then
    echo changed-outside-skipped
  elif grep -q '命令异常: .*: out of memory' "$log" 2>/dev/null && outside_follows "$changed"; then
    echo changed-command-failed
  else
    echo changed-silently
  fi
}

# Worker W: N = FIRST + (W + k * WORKERS) * STRIDE up to LAST; counts in
# w$W/KIND.counts, findings in w$W/KIND.findings.
worker() {  # KIND W LAST
  local kind=$1 w=$2 last=$3 port out n found
  port=$(cat "$dir/peer$w/peer.port")
  out=$dir/w$w/$kind
  mkdir -p "$out/root"
  [ "$kind" != demo ] || cp -r "$config" "$out/root/"
  : >"$dir/w$w/$kind.findings"
  declare -A count=()
  for ((n = first + w * stride; n <= last; n += workers * stride)); do
    run_one "$kind" "$n" "$port" "$out"
    count[runs]=$((${count[runs]:-0} + 1))
    [ ! -f "$out/failed" ] || count[failed]=$((${count[failed]:-0} + 1))
    while read -r found; do
      [ -n "$found" ] || continue
      count[$found]=$((${count[$found]:-0} + 1))
      case $found in changed-said | changed-oom-call | changed-outside-skipped | changed-command-failed) continue ;; esac
      {
        echo "== $kind N=$n: $found (exit code $(cat "$out/rc"))"
        echo "--- standard error"; head -c 1500 "$out/err"
        echo "--- last lines"; tail -n3 "$out/out"
      } >>"$dir/w$w/$kind.findings"
      # Kept as a run's directory (its output without its port and root).
      if [ -n "$keep" ] && [ ! -d "$dir/$kind-$n" ]; then
        mkdir -p "$dir/$kind-$n/root/log"
        portless "$out" >"$dir/$kind-$n/out"
        cp "$out/err" "$out/rc" "$dir/$kind-$n/"
        [ ! -f "$out/root/log/log.log" ] || cp "$out/root/log/log.log" "$dir/$kind-$n/root/log/"
      fi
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
  [ "$kind" != demo ] || cp -r "$config" "$dir/base/$kind/root/"
  run_one "$kind" 0 "$(cat "$dir/peer0/peer.port")" "$dir/base/$kind"
  # The demonstration answers the refused call's box: the same run with
  # that call answered (for calls that no longer reach the box).
  if [ "$kind" = demo ] && [ -z "$shape" ]; then
    mkdir -p "$dir/unrefused/$kind/root"
    cp -r "$config" "$dir/unrefused/$kind/root/"
    unrefused=1
    run_one "$kind" 0 "$(cat "$dir/peer0/peer.port")" "$dir/unrefused/$kind"
    unrefused=""
  fi
  base=$(cat "$dir/base/$kind/count" 2>/dev/null || echo 0)
  if [ "$(cat "$dir/base/$kind/rc")" != 0 ] || [ "$base" -lt 1000 ]; then
    echo "$kind without a failure: exit code $(cat "$dir/base/$kind/rc"), $base allocations" >&2
    exit 1
  fi
  last=${last_given:-$((base + (base / 50 < 200 ? base / 50 : 200)))}
  [ -z "$tail" ] || first=$((base > tail ? base - tail : 1))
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
  names=(signal hang terminate silent loader wrong-cause changed-silently)
  [ "$kind" = walkthrough ] || names+=(start-failed-exit-0 handover-lost word-lost unexpected-element)
  for name in "${names[@]}"; do
    echo "  $name: ${total[$name]:-0}"
    [ "$name" = loader ] || [ "${total[$name]:-0}" = 0 ] || status=1
  done
  # Changed outputs that are results the README documents.
  for name in changed-said changed-oom-call changed-outside-skipped changed-command-failed; do echo "  $name: ${total[$name]:-0}"; done
  unset total
done
[ -z "$keep" ] || echo "findings: $dir/findings.txt"
[ -s "$dir/findings.txt" ] && head -n 60 "$dir/findings.txt"
exit $status
