#!/usr/bin/env bash
# scripts/run.sh as a user meets it, in a tree of the test's own whose
# set-up and cmake do nothing (the program is the build's): the
# demonstration gets the refused call it shows, a script of the user's own
# (named from the user's directory) gets the server as it starts, and a
# wrong command line gets the usage and exit code 2.
# Usage: main_job.sh SOURCE_DIR BUILD_DIR NODE
set -u
source=$1 build=$2 node=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/tree/scripts" "$dir/tree/tests" "$dir/tree/examples" "$dir/bin" "$dir/user"
cp "$source/scripts/run.sh" "$source/scripts/build-jobs.sh" "$dir/tree/scripts/"
cp "$source/examples/demo.kvs" "$dir/tree/examples/"
ln -s "$source/tests/peer" "$dir/tree/tests/peer"
printf '#!/bin/sh\nexit 0\n' >"$dir/tree/scripts/setup.sh"
cp "$dir/tree/scripts/setup.sh" "$dir/bin/cmake"
chmod +x "$dir/tree/scripts/setup.sh" "$dir/bin/cmake"
export PATH="$dir/bin:$(dirname "$node"):$PATH" BUILD_DIR=$build CMAKE_BUILD_PARALLEL_LEVEL=1

status=0
fail() {
  echo "$1"
  echo "--- stdout"; grep -v '^journal: \|^platform: \|^ribbon: ' "$dir/out"; echo "--- stderr"; cat "$dir/err"
  status=1
}
# run EXIT_CODE ARG...: scripts/run.sh from the user's directory.
run() {
  local code=$1
  shift
  (cd "$dir/user" && "$dir/tree/scripts/run.sh" "$@") >"$dir/out" 2>"$dir/err"
  local rc=$?
  [ "$rc" = "$code" ] || fail "run.sh $*: exit code $rc, expected $code"
}

# The demonstration: the expected lines in order, its refused call among them.
run 0
awk 'NR == FNR { want[n++] = $0; next }
     i < n && index($0, want[i]) == 1 { i++ }
     END { if (i < n) { print "missing or out of order: " want[i]; exit 1 } }' \
  "$source/tests/program/scripts/demo.expected" "$dir/out" >"$dir/missing" ||
  fail "the demonstration: $(cat "$dir/missing")"

# A script of the user's own: its first listDevice is answered, no box.
printf 'call Device_listDevice\n' >"$dir/user/my-script.kvs"
run 0 my-script.kvs
grep -q '^call: Device_listDevice code 0 result ' "$dir/out" || fail "my-script.kvs: the call was not answered"
grep -q '^box: ' "$dir/out" && fail "my-script.kvs: a box came up"

# A wrong command line: the usage alone, before anything is set up.
for args in "a.kvs b.kvs" "" "--help" "-x"; do
  if [ -z "$args" ]; then run 2 ""; else run 2 $args; fi
  [ ! -s "$dir/out" ] || fail "run.sh '$args': standard output is not empty"
  [ "$(cat "$dir/err")" = "usage: scripts/run.sh [SCRIPT]" ] || fail "run.sh '$args': standard error is not the usage"
done
exit $status
