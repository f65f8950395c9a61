#!/bin/sh
# scripts/install-deps with --ask (what scripts/run passes): at a terminal it lists the missing
# packages and installs them only after a yes, Enter being yes; without a terminal, and without
# --ask (scripts/test), it installs without a question. A terminal comes from script(1); every
# package reads as missing and apt-get only notes how it was called. The set begins with the
# compiler and make, then debian/control's Build-Depends in their order.
set -eu
install_deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt.log"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH"
export PATH
failures=0

# check NAME ANSWER-OR-NOTTY ARGUMENT EXPECTED-STATUS EXPECTED-QUESTION(yes/no) EXPECTED-INSTALL
check() {
  name=$1 answer=$2 argument=$3 status=$4 question=$5 install=$6
  rm -f "$work/apt.log" "$work/out"
  if [ "$answer" = notty ]; then
    got=0
    # shellcheck disable=SC2086 # an empty argument must vanish
    sh "$install_deps" build $argument </dev/null >"$work/out" 2>&1 || got=$?
  else
    got=0
    printf '%s\n' "$answer" | script -qec "sh '$install_deps' build $argument" /dev/null \
      >"$work/out" 2>&1 || got=$?
  fi
  asked=no
  grep -q 'Install them now? \[Y/n\]' "$work/out" && asked=yes
  installed=no
  grep -q '^apt-get install -y -q --no-install-recommends g++ make cmake pkg-config ' \
    "$work/apt.log" 2>/dev/null && installed=yes
  if [ "$got" != "$status" ] || [ "$asked" != "$question" ] || [ "$installed" != "$install" ]; then
    echo "FAIL $name: status $got (want $status), asked $asked (want $question)," \
      "installed $installed (want $install)"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  if [ "$question" = yes ] && ! grep -q '^  g++ make cmake pkg-config ' "$work/out"; then
    echo "FAIL $name: the question does not list the packages"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

check "Enter at the terminal installs" "" --ask 0 yes yes
check "y at the terminal installs" "y" --ask 0 yes yes
check "n at the terminal installs nothing" "n" --ask 1 yes no
check "anything else is no" "later" --ask 1 yes no
check "no terminal: no question" notty --ask 0 no yes
check "without --ask: no question at a terminal" "n" "" 0 no yes
[ "$failures" -eq 0 ]
