# Sourced by the scripts that build. build_jobs prints the number of
# parallel jobs for `cmake --build`: $CMAKE_BUILD_PARALLEL_LEVEL when it is
# set and not empty, else the machine's processors. A value that is no
# whole number from 1 to 999999999 is named on standard error, and
# build_jobs fails. More than build_jobs_max jobs are lowered to it, said
# on standard error: make hands out its jobs through a pipe that it fills
# before the build starts, and waits for ever when they do not fit (a pipe
# holds 64 KiB, one byte a job; as little as one page, 4 KiB, once the
# user's pipes pass the kernel's soft limit).
build_jobs_max=4096
build_jobs() {
  local level=${CMAKE_BUILD_PARALLEL_LEVEL-} jobs
  if [ -z "$level" ]; then
    jobs=$(nproc)
  elif [[ $level =~ ^[1-9][0-9]{0,8}$ ]]; then
    jobs=$level
  else
    printf 'CMAKE_BUILD_PARALLEL_LEVEL is no number of jobs from 1 to 999999999: %q\n' "$level" >&2
    return 1
  fi
  if ((jobs > build_jobs_max)); then
    echo "${level:+CMAKE_BUILD_PARALLEL_LEVEL }$jobs is more build jobs than make surely takes;" \
      "the build runs $build_jobs_max" >&2
    jobs=$build_jobs_max
  fi
  echo "$jobs"
}
