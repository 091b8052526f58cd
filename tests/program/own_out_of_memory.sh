#!/usr/bin/env bash
# Memory that runs out for a transcript line while a command of the
# program's command manager runs (the line of a call the command makes):
# the program ends as anywhere else where its own memory runs out, with
# "kestrova: out of memory; the program ends", each script line left
# reported, the last line "# exit 1" and exit code 1; the failed line is
# not written, and nothing after it runs. One row per way into a command:
# its run, its stop, the view's input routed to it; and a line written
# from an outside object's destructor, which drops the throw (the program
# keeps the failure and ends at its next point that may end it). With
# INTERPOSER preloaded, the row's journal line throws std::bad_alloc.
# Usage: own_out_of_memory.sh PROGRAM INTERPOSER [SANITIZED: 1 or 0]
set -u
program=$1 interposer=$2 sanitized=${3:-0}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/root/log"
cp -r "$(dirname "$program")/config" "$dir/root/"
if [ "$sanitized" = 1 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
status=0

# row NAME LINE NTH EVENTS: the NTH journal line beginning with LINE fails
# while EVENTS run after a project load; one more line follows them.
row() {
  local name=$1 line=$2 nth=$3 events=$4
  printf 'load 2 1\n%bprint after\n' "$events" >"$dir/script.kvs"
  local lines left
  lines=$(grep -c . "$dir/script.kvs")
  env KV_INSTALL_ROOT="$dir/root" LD_PRELOAD="$interposer" KV_FAIL_TRANSCRIPT_LINE="$line" KV_FAIL_TRANSCRIPT_NTH="$nth" \
    "$program" --script "$dir/script.kvs" >"$dir/out" 2>"$dir/err"
  local rc=$? bad=
  [ "$rc" = 1 ] || bad="exit code $rc"
  [ "$(head -n1 "$dir/err")" = "kestrova: out of memory; the program ends" ] || bad="$bad; standard error does not say it"
  [ "$(tail -n1 "$dir/out")" = "# exit 1" ] || bad="$bad; the last line is not # exit 1"
  grep -q "^print: after" "$dir/out" && bad="$bad; the script went on"
  [ "$(grep -c "^journal: $line" "$dir/out")" = $((nth - 1)) ] || bad="$bad; the failed line was written"
  left=$(grep -c ': the program ran out of memory$' "$dir/err")
  [ "$left" -ge 1 ] && [ "$(grep -c '^> ' "$dir/out")" = "$lines" ] || bad="$bad; lines left not reported"
  if [ -n "$bad" ]; then
    echo "$name: ${bad#; }"
    echo "--- standard error"; head -c 2000 "$dir/err"
    echo "--- last lines"; tail -n 5 "$dir/out"
    status=1
  fi
}

# The aligned-dimension command runs the dimensioning command, which
# Escape stops; the right button goes to the resting command, which asks
# for the selection.
row "a command's run" 'MOXCOMMANDS::DIMMARKCMD::CDimMarkCmd|AppCmd_DimMark|Execute' 1 'command 5917\n'
row "a command stopped by the view's Escape" 'MOXCOMMANDS::DIMMARKCMD::CDimMarkCmd|AppCmd_DimMark|Stop' 2 \
  'command 5917\nview keyup escape\n'
row "the view's input to the resting command" 'KEEL::HOOPS::CHoopsSelection|AppHoopsOperator|GetSelectedComps' 1 \
  'set AppHoopsOperator GetSelectedComps a:1\nview rup 50 60\n'
# A load drops the display tree the load before made: its destructor,
# which cannot pass the throw on, writes the line.
row "the display tree's destructor" 'MOXCOMMANDS::SHARED_UI::CHoopsDisplayTree||delete' 1 \
  'set AppHoopsCtrlMgr ListSegments seg:1\nload 2 1\nload 2 1\n'
exit $status
