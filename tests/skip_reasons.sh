#!/bin/sh
# Prints, after ctest's summary, the reason each skipped test gave (ctest itself says only
# "Skipped"): up to four lines of what followed GoogleTest's "Skipped" in the test's output, read
# from ctest's log (the argument). Prints nothing when nothing was skipped; never fails.
log=${1:-}
# ctest writes its log under a .tmp name until the run is over, and calls this before then.
[ -r "$log.tmp" ] && log=$log.tmp
[ -r "$log" ] || exit 0
awk -v file="$1" '
  / Test: / && $1 ~ /^[0-9]+\/[0-9]+$/ { name = $3; lines = 0; said = 0; next }
  /: Skipped$/ { said = 1; lines = 0; next }
  /^\[  SKIPPED \]/ { said = 0 }
  said == 1 && $0 != "" { lines++; if (lines <= 4) reason[lines] = $0 }
  /^Skip regular expression found in output/ {
    if (count++ == 0) print "Why the tests that did not run were skipped (their output: " file "):"
    if (lines == 0) print "  " name ": no reason given"
    for (i = 1; i <= lines && i <= 4; i++) print (i == 1 ? "  " name ": " : "    ") reason[i]
    if (lines > 4) print "    ..."
  }
' "$log"
exit 0
