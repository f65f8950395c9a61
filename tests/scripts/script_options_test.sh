#!/bin/sh
# scripts/test and scripts/install-deps say no to what they do not know, with a usage line and
# status 2, before anything is installed or built; scripts/test hands -R to ctest in each of its
# builds. cmake, ctest, dpkg-query and apt-get are fakes that note how they were called, and every
# package reads as installed.
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in cmake ctest apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH"
export PATH
failures=0

fail() {
  echo "FAIL $1"
  cat "$work/out"
  failures=$((failures + 1))
}

# refused SCRIPT USAGE ARGUMENTS...: status 2, the usage line, and no tool called.
refused() {
  script=$1 usage=$2
  shift 2
  rm -f "$work/calls"
  got=0
  sh "$root/scripts/$script" "$@" >"$work/out" 2>&1 || got=$?
  if [ "$got" != 2 ] || ! grep -q "^usage: scripts/$script $usage" "$work/out" ||
    [ -e "$work/calls" ]; then
    fail "$script $*: status $got (want 2), usage shown, nothing run"
  else
    echo "ok   $script $* is refused"
  fi
}

# passed ARGUMENTS... -- EXPECTED-CTEST-LINE: the build folder and the filter ctest is given.
passed() {
  arguments=""
  while [ "$1" != -- ]; do
    arguments="$arguments $1"
    shift
  done
  rm -f "$work/calls"
  # shellcheck disable=SC2086 # the arguments are single words
  sh "$root/scripts/test" $arguments >"$work/out" 2>&1 || true
  if ! grep -qxF "$2" "$work/calls"; then
    cp "$work/calls" "$work/out" 2>/dev/null || true
    fail "test$arguments: ctest not called as \"$2\""
  else
    echo "ok   test$arguments runs $2"
  fi
}

refused test "\[--yes\] \[--sanitize | --release\] \[-R REGEX\]" --sanitise
refused test "\[--yes\] \[--sanitize | --release\]" -R
refused test "\[--yes\] \[--sanitize | --release\]" --sanitize --release
refused test "\[--yes\] \[--sanitize | --release\]" extra
refused install-deps "\[build | test" tset
refused install-deps "\[build | test" build --yes-please

jobs=$(nproc)
passed -- "ctest --test-dir build --output-on-failure -j$jobs"
passed -R Driver -- "ctest --test-dir build --output-on-failure -j$jobs -R Driver"
passed --sanitize -R Driver -- "ctest --test-dir build-sanitize --output-on-failure -j$jobs -R Driver"
passed -R Driver --release -- "ctest --test-dir build-release --output-on-failure -j$jobs -R Driver"
passed --yes --sanitize -- "ctest --test-dir build-sanitize --output-on-failure -j$jobs"
[ "$failures" -eq 0 ]
