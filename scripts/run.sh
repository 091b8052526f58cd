#!/usr/bin/env bash
# The main job: builds the program kestrova, starts the independent test
# server on a free port and runs kestrova with the demonstration script
# (examples/demo.kvs), handing it a login to that server as a launcher
# would; for the demonstration the server refuses one call with an info
# code. Standard output is the transcript alone; the set-up, the build
# and the server say what they do on standard error. Other scripts:
# `scripts/run.sh path/to/script.kvs` (a path from the caller's directory),
# against the server as it starts.
set -euo pipefail
usage="usage: scripts/run.sh [SCRIPT]"
if [ $# -gt 1 ] || { [ $# = 1 ] && [[ $1 = '' || $1 = -* ]]; }; then
  echo "$usage" >&2
  exit 2
fi
script=${1:-}
case $script in
  '' | /*) ;;
  *) script=$PWD/$script ;;
esac
cd "$(dirname "$0")/.."
script=${script:-$PWD/examples/demo.kvs}
. scripts/build-jobs.sh
parallel=$(build_jobs)
scripts/setup.sh >&2
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build "$build" -j"$parallel" --target kestrova KvWebService >&2
state=$(mktemp -d)
trap 'tests/peer/stop.sh "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
tests/peer/start.sh "$state" >&2
port=$(cat "$state/peer.port")
# For the demonstration, the server answers the next listDevice call with a
# fault of info code 1000.
if [ "$script" -ef examples/demo.kvs ]; then
  tests/peer/control.sh "$state" /control/fault \
    '{"operation": "listDevice", "infoCode": 1000, "message": "设备列表暂时无法读取", "count": 1}' >&2
fi
# user $$ password $$ server $$ synchronisation event $$ synchronisation file
"$build"/app/shell/kestrova --script "$script" "demo\$\$demo-password\$\$127.0.0.1:$port\$\$kv-sync\$\$kv-sync.dat"
