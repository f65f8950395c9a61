#!/bin/sh
# scripts/test at a terminal says which packages it will install and what for, and installs them
# only after a yes (Enter being yes), then builds and tests; --yes, or no terminal (CI), installs
# without a question as before. A terminal comes from script(1); every package reads as missing,
# and apt-get, cmake and ctest only note how they were called.
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
for tool in apt-get cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH"
export PATH
failures=0

# check NAME ANSWER-OR-NOTTY ARGUMENT EXPECTED-STATUS EXPECTED-QUESTION(yes/no) EXPECTED-RUN(yes/no)
# (EXPECTED-RUN: the packages installed, then the tests built and run)
check() {
  name=$1 answer=$2 argument=$3 status=$4 question=$5 ran=$6
  rm -f "$work/calls" "$work/out"
  got=0
  if [ "$answer" = notty ]; then
    # shellcheck disable=SC2086 # an empty argument must vanish
    sh "$root/scripts/test" $argument </dev/null >"$work/out" 2>&1 || got=$?
  else
    printf '%s\n' "$answer" | script -qec "sh '$root/scripts/test' $argument" /dev/null \
      >"$work/out" 2>&1 || got=$?
  fi
  asked=no
  grep -q 'Install them now? \[Y/n\]' "$work/out" && asked=yes
  installed=no
  grep -q '^apt-get install -y -q --no-install-recommends g++ make cmake .* tmux .*xvfb ' \
    "$work/calls" 2>/dev/null && installed=yes
  tested=no
  grep -q '^ctest --test-dir build ' "$work/calls" 2>/dev/null && tested=yes
  if [ "$got" != "$status" ] || [ "$asked" != "$question" ] || [ "$installed" != "$ran" ] ||
    [ "$tested" != "$ran" ]; then
    echo "FAIL $name: status $got (want $status), asked $asked (want $question)," \
      "installed $installed and tested $tested (want $ran)"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  if [ "$question" = yes ] && ! { grep -q 'needed to build korvane and run all its tests' "$work/out" &&
    grep -q 'a print spooler' "$work/out" && grep -q '^  g++ make cmake pkg-config' "$work/out" &&
    grep -q ' tmux ' "$work/out" && grep -q ' xvfb ' "$work/out"; }; then
    echo "FAIL $name: the question does not say what it installs and why"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

check "Enter at the terminal installs and tests" "" "" 0 yes yes
check "y at the terminal installs and tests" "y" "" 0 yes yes
check "n at the terminal installs and tests nothing" "n" "" 1 yes no
check "--yes at the terminal: no question" "n" --yes 0 no yes
check "no terminal: no question" notty "" 0 no yes
[ "$failures" -eq 0 ]
