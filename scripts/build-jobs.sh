# Sourced by the scripts that build. build_jobs prints the number of
# parallel jobs for `cmake --build`: $CMAKE_BUILD_PARALLEL_LEVEL when it is
# set and not empty, else the machine's processors. A value that is no
# whole number from 1 to 999999999 is named on standard error, and
# build_jobs fails.
build_jobs() {
  local level=${CMAKE_BUILD_PARALLEL_LEVEL-}
  if [ -z "$level" ]; then
    nproc
  elif [[ $level =~ ^[1-9][0-9]{0,8}$ ]]; then
    echo "$level"
  else
    printf 'CMAKE_BUILD_PARALLEL_LEVEL is no number of jobs from 1 to 999999999: %q\n' "$level" >&2
    return 1
  fi
}
