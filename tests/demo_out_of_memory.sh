#!/usr/bin/env bash
# The managers' walk-through when memory runs out. With INTERPOSER
# preloaded, the Nth allocation fails: every N over the start (the command
# line and the host's set-up, within the first 600 allocations), then every
# 37th, until a run makes fewer than N allocations (about 9,000 in all).
# No run may end by a signal or with "terminate called". A run exits with 0
# and prints what a run without the failure prints, or exits with 1 and
# says why: "stopped at a failed step" after a step whose call failed for
# want of memory (the holder's text says so) or did not start, or
# "kv_managers_demo: ..." on standard error. Four runs go side by side,
# each against a test server of its own, reset before every run that may
# find it changed (the server's store decides what is printed). At least one call must have
# failed for want of memory in the host and one in writing its request.
# Usage: demo_out_of_memory.sh PROGRAM INTERPOSER NODE
set -u
program=$1 interposer=$2 node=$3
here=$(cd "$(dirname "$0")" && pwd)
export PATH="$(dirname "$node"):$PATH"
early=600 stride=37 workers=4
dir=$(mktemp -d)
cleanup() {
  for ((w = 0; w < workers; ++w)); do "$here/peer/stop.sh" "$dir/peer$w" >/dev/null 2>&1; done
  rm -rf "$dir"
}
trap cleanup EXIT

# The server's store back to its seed.
reset() {  # port
  exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 'POST /control/reset HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}' >&3
  cat <&3 >/dev/null
  exec 3<&-
}

# Runs N = FIRST, FIRST + WORKERS, ... over the start, then every STRIDEth
# of its share after it; one line per finding in $out/findings, the counts
# of how the runs ended in $out/counts.
worker() {  # index
  local w=$1 out=$dir/w$1 port rc n step last
  mkdir -p "$out"
  port=$(cat "$dir/peer$w/peer.port")
  : >"$out/findings"
  finding() {
    {
      echo "N=$n: $1"
      echo "--- last lines"; tail -n3 "$out/out"
      echo "--- standard error"; head -c 2000 "$out/err"
    } >>"$out/findings"
  }
  reset "$port"
  KV_INSTALL_ROOT=$out "$program" --server "127.0.0.1:$port" >"$out/expected" 2>"$out/err" ||
    { n=0; finding "without a failure: exit code $?"; }
  local runs=0 same=0 host=0 request=0 unstarted=0 own=0
  n=$((w + 1))
  local called=1
  while :; do
    # A run that did not get as far as its first call left the store as
    # it was.
    [ $called = 0 ] || reset "$port"
    rm -f "$out/failed"
    # A hang guard, not a timing check: a run takes well under a second.
    timeout -s KILL 120 env LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION=$n KV_FAIL_ALLOCATION_REPORT="$out/failed" \
      KV_INSTALL_ROOT="$out" "$program" --server "127.0.0.1:$port" >"$out/out" 2>"$out/err"
    rc=$?
    [ -f "$out/failed" ] || break
    runs=$((runs + 1))
    called=1
    grep -q '^server ' "$out/out" || [ $rc -ge 128 ] || called=0
    last=$(tail -n1 "$out/out")
    if [ $rc = 137 ] && [ ! -s "$out/err" ]; then
      finding "still running after 120 s (killed)"
    elif [ $rc -ge 128 ]; then
      finding "ended by signal $((rc - 128))"
    elif grep -q 'terminate called' "$out/err"; then
      finding "terminate called"
    elif [ $rc = 0 ]; then
      if cmp -s "$out/out" "$out/expected"; then same=$((same + 1)); else finding "exit 0, other output"; fi
    elif [ $rc != 1 ]; then
      finding "exit code $rc"
    elif [ "$last" = "stopped at a failed step" ]; then
      step=$(grep -E '  (failed \(code -?[0-9]+\): .*|no result|not started)$' "$out/out")
      case $step in
        *"failed (code -1): Web-service request failed: out of memory") host=$((host + 1)) ;;
        *"failed (code 1): The request was not sent: out of memory") request=$((request + 1)) ;;
        *"failed (code 20): Web-service request failed: out of memory") host=$((host + 1)) ;;
        *"not started") unstarted=$((unstarted + 1)) ;;
        *) finding "a step failed otherwise than for want of memory: $step" ;;
      esac
    elif grep -q '^kv_managers_demo: ' "$out/err"; then
      own=$((own + 1))
    else
      finding "exit 1 without a message"
    fi
    if [ $n -lt $early ]; then
      n=$((n + workers))
      [ $n -le $early ] || n=$((early + (w + 1) * stride))
    else
      n=$((n + workers * stride))
    fi
  done
  echo "$runs $same $host $request $unstarted $own" >"$out/counts"
}

for ((w = 0; w < workers; ++w)); do
  "$here/peer/start.sh" "$dir/peer$w" >/dev/null || exit 1
done
pids=()
for ((w = 0; w < workers; ++w)); do
  worker "$w" &
  pids+=($!)
done
wait "${pids[@]}"

status=0
total=(0 0 0 0 0 0)
for ((w = 0; w < workers; ++w)); do
  if [ -s "$dir/w$w/findings" ]; then
    cat "$dir/w$w/findings"
    status=1
  fi
  read -r -a counts <"$dir/w$w/counts"
  for i in 0 1 2 3 4 5; do total[i]=$((total[i] + counts[i])); done
done
echo "${total[0]} runs: ${total[1]} as without the failure, ${total[2]} with a call that found no memory," \
  "${total[3]} with a request not written for want of memory, ${total[4]} with a call not started," \
  "${total[5]} with the walk-through's own message"
if [ "${total[2]}" = 0 ] || [ "${total[3]}" = 0 ]; then
  echo "no call failed for want of memory in the host, or none in writing its request"
  status=1
fi
exit $status
