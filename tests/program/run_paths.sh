#!/usr/bin/env bash
# Reads the run paths (DT_RPATH, DT_RUNPATH) of every program and library
# the build makes, in the build tree and in a fresh installation: each entry
# must be an absolute path or start with $ORIGIN. An empty entry (also an
# empty path, or a leading, trailing or doubled ':') and a relative one make
# the loader search the current directory.
# Usage: run_paths.sh BINARY-LIST CMAKE BUILD-DIR
set -u
list=$1 cmake=$2 build=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

check() {
  local file=$1 dyn line paths entry
  if ! dyn=$(LC_ALL=C readelf -d "$file" 2>&1); then
    echo "$file: cannot be read: $dyn"
    status=1
    return
  fi
  while IFS= read -r line; do
    paths=${line#*: [}
    paths=${paths%]}
    # One more ':' than entries, so that an empty last entry is kept.
    while IFS= read -r -d: entry; do
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        '') echo "$file: an empty entry in [$paths]"; status=1 ;;
        *) echo "$file: a relative entry '$entry' in [$paths]"; status=1 ;;
      esac
    done <<<"$paths:"
  done < <(grep -E '\((RPATH|RUNPATH)\)' <<<"$dyn")
}

count=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ ! -f "$file" ]; then
    echo "$file: not built"
    status=1
    continue
  fi
  check "$file"
  count=$((count + 1))
done <"$list"
[ "$count" -gt 0 ] || { echo "$list names no file"; status=1; }

if ! out=$("$cmake" --install "$build" --prefix "$dir/installed" 2>&1); then
  echo "cmake --install failed: $out"
  exit 1
fi
installed=0
while IFS= read -r -d '' file; do
  if [ "$(head -c4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    check "$file"
    installed=$((installed + 1))
  fi
done < <(find "$dir/installed" -type f -print0)
[ "$installed" -gt 0 ] || { echo "the installation holds no program or library"; status=1; }
exit $status
