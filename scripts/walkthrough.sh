#!/usr/bin/env bash
# The managers' walk-through: builds the client stack, starts the independent test server
# on a free port and runs the managers' walk-through against it. Standard output is the
# walk-through alone; the set-up, the build and the server report on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-jobs.sh
parallel=$(build_jobs)
scripts/setup.sh >&2
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$parallel" --target kv_managers_demo KvWebService >&2
state=$(mktemp -d)
trap 'tests/peer/stop.sh "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
tests/peer/start.sh "$state" >&2
KV_INSTALL_ROOT="$state" "$build"/examples/kv_managers_demo --server "127.0.0.1:$(cat "$state/peer.port")" "$@"
