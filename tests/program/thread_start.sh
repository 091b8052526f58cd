#!/usr/bin/env bash
# A thread that cannot be started, or memory that cannot be had, ends no
# run with an abort. First with INTERPOSER preloaded, pthread_create fails
# its Nth call, N = 1, 2, ... until a run starts fewer than N threads: each
# run either says on standard error that the start failed (exit code 1,
# "# exit 1") or runs as a run without the failure does (the same
# transcript, every log line). Then, unless the build has a sanitizer (it
# needs far more address space), the program runs under address-space
# limits of several sizes: no signal, and the run ends with its "# exit"
# line or says why on standard error.
# Usage: thread_start.sh PROGRAM INTERPOSER [SANITIZED: 1 or 0]
set -u
program=$1 interposer=$2 sanitized=${3:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/root/log"
cp -r "$(dirname "$program")/config" "$dir/root/"
# Two calls to a port where nobody listens: each fails at once.
printf 'status\ncall Device_cloneDevice\ncall ClashRule_listClashRules\nprint done\n' >"$dir/script.kvs"
handover='user$$secret$$127.0.0.1:1$$event$$file'
status=0
rc=0

# Runs the program with the environment given ("VAR=value" words).
run() {
  rm -f "$dir/root/log/log.log"
  env KV_INSTALL_ROOT="$dir/root" "$@" "$program" --script "$dir/script.kvs" "$handover" >"$dir/out" 2>"$dir/err"
  rc=$?
}
fail() {
  echo "$1"
  echo "--- standard error"; cat "$dir/err"
  echo "--- last lines"; tail -n3 "$dir/out"
  status=1
}
loglines() { [ -f "$dir/root/log/log.log" ] && wc -l <"$dir/root/log/log.log" || echo 0; }

run
[ "$rc" = 0 ] || fail "without a failure: exit code $rc"
cp "$dir/out" "$dir/expected"
expected_log=$(loglines)

preload=$interposer
if [ "$sanitized" = 1 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
failed_starts=0
n=1
while :; do
  rm -f "$dir/failed"
  run LD_PRELOAD="$preload" KV_FAIL_THREAD_START=$n KV_FAIL_THREAD_REPORT="$dir/failed"
  [ -f "$dir/failed" ] || break
  case $rc in
    0)
      cmp -s "$dir/out" "$dir/expected" || fail "thread $n failed: the transcript differs from the run without a failure"
      [ "$(loglines)" = "$expected_log" ] || fail "thread $n failed: $(loglines) log lines, not $expected_log"
      ;;
    1)
      failed_starts=$((failed_starts + 1))
      [ "$(tail -n1 "$dir/out")" = "# exit 1" ] || fail "thread $n failed: the transcript does not end with # exit 1"
      grep -q "^kestrova: the start failed: .*threads cannot be started: Resource temporarily unavailable\$" "$dir/err" ||
        fail "thread $n failed: the start failure is not said"
      ;;
    *) fail "thread $n failed: exit code $rc" ;;
  esac
  n=$((n + 1))
  if [ $n -gt 64 ]; then
    echo "more than 64 thread starts"
    exit 1
  fi
done
[ "$failed_starts" -gt 0 ] || fail "no failed thread start made the start fail ($((n - 1)) threads)"

if [ "$sanitized" != 1 ]; then
  for kib in 20000 30000 40000 55000 65000 75000 100000 200000; do
    (ulimit -v $kib && run; exit $rc)
    rc=$?
    if [ $rc -ge 128 ]; then
      fail "under ulimit -v $kib: ended by signal $((rc - 128))"
    elif grep -q 'terminate called' "$dir/err"; then
      fail "under ulimit -v $kib: terminate called"
    elif ! tail -n1 "$dir/out" | grep -q '^# exit [0-9]' && [ ! -s "$dir/err" ]; then
      fail "under ulimit -v $kib: neither a # exit line nor a message"
    fi
  done
fi
exit $status
