#!/usr/bin/env bash
# A thread that cannot be started, or memory that cannot be had, ends no
# run with an abort, and no script line is lost. With INTERPOSER preloaded:
# - pthread_create fails its Nth call, N = 1, 2, ... until a run starts
#   fewer than N threads: each run either says on standard error that the
#   start failed (exit code 1, "# exit 1") or runs as a run without the
#   failure does (the same transcript, every log line);
# - one allocation fails, the Nth of a run of DEMO (then every allocation
#   succeeds again, as when memory was short for a moment): every N over
#   the region where the inputs are read (over the arguments' part also
#   with a hand-over, which makes the start wait 600 ms), N spread over the
#   whole run, and its last ones.
# Then the program runs under address-space limits of several sizes, with
# small scripts and scripts of 4 and 16 MiB, where every allocation fails
# once the limit is reached (or the dynamic loader cannot map the
# libraries: exit code 127). Each such run ends with exit code 0, 1 or 2,
# by no signal, says nothing of std::bad_alloc, and ends with its "# exit"
# line (with "# exit 1" once memory ran out) or, before the script was
# taken, with a message on standard error; a transcript echoes each event
# line of the script once (the lines left after a failed start or when
# memory ran out too). The allocation failures and the limits are skipped
# under a sanitizer, which keeps its own allocator and needs far more
# address space.
# Usage: resource_failure.sh PROGRAM INTERPOSER DEMO [SANITIZED: 1 or 0]
set -u
program=$1 interposer=$2 demo=$3 sanitized=${4:-0}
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
fail() {  # WHAT [OUT ERR]
  echo "$1"
  echo "--- standard error"; head -c 2000 "${3:-$dir/err}"
  echo "--- last lines"; tail -n3 "${2:-$dir/out}"
  status=1
}
loglines() { [ -f "$dir/root/log/log.log" ] && wc -l <"$dir/root/log/log.log" || echo 0; }
# The event lines of a script: neither blank nor a comment.
events() { grep -cvE '^[[:space:]]*(#|$)' "$1"; }
# Checks runs that memory may have ended, each a directory with its out,
# err and rc (and failed, when the interposer failed an allocation):
# EVENTS ONCE DIRECTORY... EVENTS is the script's number of event lines;
# ONCE 1 when one allocation failed, which says one thing: at most one
# message of the program's own, and a start that failed for want of memory
# says so in one line, followed by the lines left. Says what is wrong and
# how many runs had an allocation fail and a start fail for want of memory.
check_runs() {
  perl -e '
    my ($events, $once, @runs) = @ARGV;
    my ($failed, $startFailed) = (0, 0);
    sub slurp { local $/; open(my $f, "<", $_[0]) or return ""; my $t = <$f>; return defined $t ? $t : "" }
    for my $run (@runs) {
      my ($out, $err, $code) = (slurp("$run/out"), slurp("$run/err"), slurp("$run/rc") + 0);
      $failed++ if -e "$run/failed";
      my @wrong;
      if ($code >= 128) {
        push @wrong, "ended by signal " . ($code - 128);
      } elsif ($code == 127 && $err =~ /^[^:\n]*: error while loading shared libraries: /) {
        # the dynamic loader, before any of the program code
      } elsif ($code > 2) {
        push @wrong, "exit code $code";
      } else {
        push @wrong, "says what no user can read" if $err =~ /terminate called|bad_alloc/;
        if ($out eq "") {
          push @wrong, "neither a transcript nor a message" if $err eq "";
        } else {
          push @wrong, "the transcript does not end with # exit $code" unless $out =~ /^# exit $code(: [^\n]*)?\n\z/m;
          push @wrong, "out of memory, but exit code $code" if $code != 1 && $err =~ /^kestrova: out of memory; the program ends$/m;
          my $echoed = () = $out =~ /^> /mg;
          push @wrong, "$echoed of $events event lines echoed" if $echoed != $events;
        }
        if ($once) {
          my $messages = () = $err =~ /^kestrova: /mg;
          push @wrong, "$messages messages" if $messages > 1;
          if ($err =~ /^kestrova: the start failed: (.*: )?out of memory$/m) {
            $startFailed++;
            push @wrong, "the start failed, and more is said"
              if grep { !/^kestrova: the start failed: / && !/^\S*: the start failed$/ } split /\n/, $err;
          }
        }
      }
      next unless @wrong;
      print "$run: ", join("; ", @wrong), "\n--- standard error\n", substr($err, 0, 2000),
        "--- last lines\n", join("\n", (split /\n/, $out)[-3 .. -1]), "\n";
    }
    print "RUNS $failed $startFailed\n";
  ' "$@"
}
# Reads what check_runs said: the runs that had an allocation fail and a
# start fail for want of memory go to `failed` and `start_failed`.
read_checks() {
  local line
  while IFS= read -r line; do
    case $line in
      'RUNS '*) read -r _ failed start_failed <<<"$line" ;;
      *) echo "$line"; status=1 ;;
    esac
  done
}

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
[ "$sanitized" = 1 ] && exit $status

# Runs are made eight at a time (many of them wait, for the hand-over):
# `spawn COMMAND...` starts one once fewer than eight run, `spawned` waits
# for them all.
running=0
spawn() {
  "$@" &
  if [ $((++running)) -ge 8 ]; then
    wait -n
    running=$((running - 1))
  fi
}
spawned() {
  wait
  running=0
}

# One failed allocation: the run of DEMO with allocation N failing, in the
# directory alloc/NAME.
mkdir "$dir/alloc"
alloc_run() {  # NAME N ARG...
  local d=$dir/alloc/$1
  mkdir "$d"
  env KV_INSTALL_ROOT="$dir/root" LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION=$2 KV_FAIL_ALLOCATION_REPORT="$d/failed" \
    "$program" --script "$demo" "${@:3}" >"$d/out" 2>"$d/err"
  echo $? >"$d/rc"
}
env KV_INSTALL_ROOT="$dir/root" LD_PRELOAD="$interposer" KV_FAIL_ALLOCATION_COUNT="$dir/count" \
  "$program" --script "$demo" >"$dir/out" 2>"$dir/err"
rc=$?
allocations=$(cat "$dir/count" 2>/dev/null || echo 0)
[ "$rc" = 0 ] && [ "$allocations" -gt 1000 ] || fail "DEMO without a failure: exit code $rc, $allocations allocations"
# The arguments (a hand-over among them) are read within the first 100
# allocations, the script within the first 400.
arguments=100 early=400 spread=150
for n in $(seq 1 $arguments); do spawn alloc_run "handover.$n" "$n" "$handover"; done
for n in $( (seq 1 $early && seq $early $(((allocations - early) / spread)) "$allocations" &&
  seq $((allocations - 30)) "$allocations") | sort -un); do
  spawn alloc_run "plain.$n" "$n"
done
spawned
failed=0 start_failed=0
read_checks < <(check_runs "$(events "$demo")" 1 "$dir"/alloc/*)
# The process's first allocation is the copy of the hand-over that loses
# its password (before any constructor): without it the program does not
# run on with a hand-over whose password is gone.
if [ "$(cat "$dir/alloc/handover.1/rc")" != 1 ] ||
  [ "$(cat "$dir/alloc/handover.1/err")" != "kestrova: out of memory; the program ends" ]; then
  fail "the copy of the hand-over failed" "$dir/alloc/handover.1/out" "$dir/alloc/handover.1/err"
fi
[ "$failed" -gt $((arguments + early + spread)) ] || fail "only $failed runs had an allocation fail"
[ "$start_failed" -gt 0 ] || fail "no run's start failed for want of memory"
rm -rf "$dir/alloc"

# Under address-space limits: KiB and script, each run in the directory
# limit/SCRIPT/KIB.
line=$(printf 'print %01017d' 0)  # 1,024 bytes with its line break
for i in $(seq 4096); do echo "$line"; done >"$dir/4mib.kvs"
for i in 1 2 3 4; do cat "$dir/4mib.kvs"; done >"$dir/16mib.kvs"  # at the bound
limited_run() {  # SCRIPT KIB
  local d=$dir/limit/${1##*/}/$2
  mkdir -p "$d"
  (ulimit -v "$2" && env KV_INSTALL_ROOT="$dir/root" "$program" --script "$1" "$handover" >"$d/out" 2>"$d/err")
  echo $? >"$d/rc"
}
limits=("$dir/script.kvs" 20000 30000 40000 55000 65000 75000 100000 200000
  "$demo" 60000 80000 100000 150000
  "$dir/4mib.kvs" 44000 46000 48000 50000 60000
  "$dir/16mib.kvs" 44000 48000 50000 60000 80000)
for item in "${limits[@]}"; do
  case $item in
    *[!0-9]*) script=$item ;;
    *) spawn limited_run "$script" "$item" ;;
  esac
done
spawned
for script in "$dir/script.kvs" "$demo" "$dir/4mib.kvs" "$dir/16mib.kvs"; do
  read_checks < <(check_runs "$(events "$script")" 0 "$dir/limit/${script##*/}/"*)
done
exit $status
