#!/usr/bin/env bash
# Which characters XML allows (its Char rule) is libxml2's alone
# (xmlIsCharQ, libxml/chvalid.h): no source of ours writes its ranges out
# again. Prints every line that does and fails.
# Usage: one_char_rule.sh SOURCE-DIR
set -u
cd "$1" || exit 2
# The rule's middle range, U+E000 to U+FFFD, as code writes it.
found=$(grep -rnE --include='*.c' --include='*.cc' --include='*.cpp' --include='*.h' --include='*.hpp' \
  --exclude-dir=.git --exclude-dir='build*' --exclude-dir=node_modules \
  '0x0*[Ee]000[^0-9A-Fa-f].{0,60}0x0*[Ff]{3}[Dd]([^0-9A-Fa-f]|$)' .)
if [ -n "$found" ]; then
  printf 'the Char rule written again (use xmlIsCharQ):\n%s\n' "$found"
  exit 1
fi
echo "the Char rule is written nowhere but in libxml2"
