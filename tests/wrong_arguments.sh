#!/usr/bin/env bash
# A wrong command line of a benchmark or a script runs nothing: exit code
# 2, nothing on standard output, the usage on standard error (after what
# is wrong, where said). The scripts run in a tree of the test's own whose
# cmake, ctest, apt-get and npm do nothing, so that one that took the
# argument would end without building or installing anything.
# Usage: wrong_arguments.sh SOURCE_DIR BUILD_DIR NODE [BENCH_DIR]
set -u
source=$1 build=$2 node=$3 bench=${4:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/tree/tests" "$dir/tree/examples" "$dir/bin"
cp -r "$source/scripts" "$dir/tree/"
cp "$source/examples/demo.kvs" "$dir/tree/examples/"
ln -s "$source/tests/peer" "$dir/tree/tests/peer"
for tool in cmake ctest apt-get npm; do
  printf '#!/bin/sh\nexit 0\n' >"$dir/bin/$tool"
  chmod +x "$dir/bin/$tool"
done
export PATH="$dir/bin:$(dirname "$node"):$PATH" CMAKE_BUILD_PARALLEL_LEVEL=1 BUILD_DIR=$dir/nobuild

status=0
# refused WHAT-REGEX USAGE-REGEX COMMAND ARG...: exit code 2, standard
# output empty, standard error the line WHAT (none when empty) and then the
# usage, whose first line matches USAGE.
refused() {
  local what=$1 usage=$2
  shift 2
  timeout -s KILL 120 "$@" >"$dir/out" 2>"$dir/err" </dev/null
  local rc=$? bad=
  [ "$rc" = 2 ] || bad="exit code $rc"
  [ -s "$dir/out" ] && bad="$bad; output on standard output"
  local want="\\A${what:+$what\\n}usage: $usage"
  grep -Pzq -- "(?s)$want" "$dir/err" || bad="$bad; standard error is not /$want/"
  if [ -n "$bad" ]; then
    echo "$*: $bad"
    echo "--- stdout"; head -c 2000 "$dir/out"; echo "--- stderr"; head -c 2000 "$dir/err"
    status=1
  fi
}

if [ -n "$bench" ]; then
  number() { echo "kv_bench_$1: $2 is no whole number from $3 to $4: '$5'"; }
  refused "$(number wire RECORDS 1 100000 x)" kv_bench_wire "$bench/kv_bench_wire" x
  refused "$(number wire RECORDS 1 100000 0)" kv_bench_wire "$bench/kv_bench_wire" 0
  refused "" kv_bench_wire "$bench/kv_bench_wire" 10 1 1
  refused "" "kv_bench_runner memory" "$bench/kv_bench_runner" bogus
  refused "" "kv_bench_runner memory" "$bench/kv_bench_runner" memory x
  refused "" "kv_bench_runner memory" "$bench/kv_bench_runner" speed
  refused "kv_bench_catalogue: unknown mode 'bogus'" kv_bench_catalogue "$bench/kv_bench_catalogue" bogus
  refused "$(number catalogue RECORDS 1 100000 abc)" kv_bench_catalogue "$bench/kv_bench_catalogue" runner abc
  refused "$(number catalogue ROUNDS 1 1000 -1)" kv_bench_catalogue "$bench/kv_bench_catalogue" raw 10 -1
  refused "" kv_bench_catalogue "$bench/kv_bench_catalogue" compare 10 1 1
  refused "" "kv_bench_managers speed" "$bench/kv_bench_managers" bogus 127.0.0.1:1
  refused "" "kv_bench_managers speed" "$bench/kv_bench_managers" speed
  # A HOST:PORT that is no server address (a URL, a link-local address, port
  # 0, nothing) is refused as the web-service host refuses it.
  for addr in 'https://127.0.0.1:1' '[fe80::1]:80' 'nohost:0' ''; do
    what="HOST:PORT is no server address: '\\Q$addr\\E'.*"
    refused "kv_bench_runner: $what" "kv_bench_runner memory" "$bench/kv_bench_runner" speed "$addr"
    for mode in speed async memory; do
      refused "kv_bench_managers: $what" "kv_bench_managers speed" "$bench/kv_bench_managers" $mode "$addr"
    done
  done
  # Calls that all fail (nothing listens on port 1) are no measurement.
  timeout -s KILL 120 "$bench/kv_bench_managers" async 127.0.0.1:1 >/dev/null 2>&1 </dev/null
  rc=$?
  if [ "$rc" != 1 ]; then
    echo "kv_bench_managers async 127.0.0.1:1: exit code $rc, not 1"
    status=1
  fi
  refused "kv_bench_stack: unknown part 'raed'" kv_bench_stack "$bench/kv_bench_stack" raed
  refused "$(number stack RECORDS 1 100000 0)" kv_bench_stack "$bench/kv_bench_stack" read 0
  refused "" kv_bench_stack "$bench/kv_bench_stack" read 10 x
  refused "" kv_bench_stack "$bench/kv_bench_stack" small-of both 3
  refused "$(number stack CALLS 5 10000000 3)" kv_bench_stack "$bench/kv_bench_stack" async-of 5 3
  refused "kv_bench_hostile: no reply's name holds 'no such reply'" kv_bench_hostile \
    "$bench/kv_bench_hostile" "no such reply"
  refused "" kv_bench_hostile "$bench/kv_bench_hostile" gzip DIME
  refused "" kv_bench_reference "$bench/kv_bench_reference"
  refused "kv_bench_config: no shape's name holds 'bogus'" kv_bench_config "$bench/kv_bench_config" bogus
  refused "" kv_bench_config "$bench/kv_bench_config" deep nesting
  refused "$(number reference CALLS 1 1000000 x)" kv_bench_reference "$bench/kv_bench_reference" 127.0.0.1:1 peak x
fi
refused "PeerRate.js: CALLS is no whole number from 1 to 1000000: 'abc'" "node bench/PeerRate.js" \
  "$node" "$source/bench/PeerRate.js" abc
refused "" "node bench/PeerRate.js" "$node" "$source/bench/PeerRate.js" 1 2 3

for script in bench fuzz setup test; do
  refused "" "scripts/$script.sh" "$dir/tree/scripts/$script.sh" --help
done
refused "" ".*scripts/allocation_sweep\\.sh" "$dir/tree/scripts/allocation_sweep.sh" --bogus
BUILD_DIR=$build refused "kv_managers_demo: unknown option --bogus" kv_managers_demo \
  "$dir/tree/scripts/walkthrough.sh" --bogus
exit $status
