#!/usr/bin/env bash
# Every script that builds gives `cmake --build` the jobs of
# CMAKE_BUILD_PARALLEL_LEVEL when it is set, else the machine's processors,
# lowers more than make surely takes (4096) to that with a line on standard
# error, and stops before any cmake call at a value that is no number of
# jobs.
# Each script runs from a copy of scripts/ with a set-up that does nothing
# and a cmake that records its arguments and fails the build (the script
# ends there).
# Usage: build_parallelism.sh SOURCE-DIR
set -u
source_dir=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/root/scripts" "$dir/bin" "$dir/many"
cp "$source_dir"/scripts/*.sh "$dir/root/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$dir/root/scripts/setup.sh"
cat >"$dir/bin/cmake" <<'STUB'
#!/bin/sh
echo "$*" >>"$KV_CMAKE_CALLS"
case " $* " in *" --build "*) exit 3 ;; esac
exit 0
STUB
printf '#!/bin/sh\necho 5000\n' >"$dir/many/nproc"
chmod +x "$dir/root/scripts/setup.sh" "$dir/bin/cmake" "$dir/many/nproc"
export PATH="$dir/bin:$PATH" KV_CMAKE_CALLS="$dir/calls"
status=0
cpus=$(nproc)

# Runs script $1 with CMAKE_BUILD_PARALLEL_LEVEL unset (when $2 is
# "unset") or set to $2; the cmake calls are in $dir/calls.
run() {
  rm -f "$dir/calls"
  if [ "$2" = unset ]; then
    env -u CMAKE_BUILD_PARALLEL_LEVEL "$dir/root/scripts/$1" >/dev/null 2>"$dir/err"
  else
    CMAKE_BUILD_PARALLEL_LEVEL=$2 "$dir/root/scripts/$1" >/dev/null 2>"$dir/err"
  fi
}

for script in run.sh walkthrough.sh test.sh bench.sh fuzz.sh; do
  for row in "unset:$cpus" ":$cpus" "3:3" "1:1" "4096:4096" "4097:4096" "65535:4096" "65537:4096" \
    "999999999:4096"; do
    value=${row%%:*} jobs=${row#*:}
    run "$script" "$value"
    build=$(grep -e '--build' "$dir/calls" 2>/dev/null | head -n1)
    case " $build " in
      *" -j$jobs "*) ;;
      *) echo "$script with CMAKE_BUILD_PARALLEL_LEVEL '$value': built with '$build', not -j$jobs"; status=1 ;;
    esac
    lowered="CMAKE_BUILD_PARALLEL_LEVEL $value is more build jobs than make surely takes; the build runs 4096"
    if [ "$value" != unset ] && ((${value:-0} > 4096)); then
      grep -qxF "$lowered" "$dir/err" ||
        { echo "$script with CMAKE_BUILD_PARALLEL_LEVEL '$value': not said: $(cat "$dir/err")"; status=1; }
    elif grep -q 'more build jobs' "$dir/err"; then
      echo "$script with CMAKE_BUILD_PARALLEL_LEVEL '$value': said to be lowered: $(cat "$dir/err")"
      status=1
    fi
  done
  # A machine of more processors than that.
  PATH="$dir/many:$PATH" run "$script" unset
  grep -qE -e '--build .* -j4096( |$)' "$dir/calls" &&
    grep -qxF "5000 is more build jobs than make surely takes; the build runs 4096" "$dir/err" ||
    { echo "$script on 5000 processors: $(cat "$dir/calls" "$dir/err")"; status=1; }
  for value in 0 -2 abc "2 4" 1234567890 "3;rm"; do
    run "$script" "$value"
    if [ -s "$dir/calls" ]; then
      echo "$script with CMAKE_BUILD_PARALLEL_LEVEL '$value': cmake ran: $(cat "$dir/calls")"
      status=1
    fi
    grep -q '^CMAKE_BUILD_PARALLEL_LEVEL is no number of jobs' "$dir/err" ||
      { echo "$script with CMAKE_BUILD_PARALLEL_LEVEL '$value': not refused: $(cat "$dir/err")"; status=1; }
  done
done
exit $status
