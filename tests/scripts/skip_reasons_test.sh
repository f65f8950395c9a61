#!/bin/sh
# A ctest run of a small build tree set up as korvane's is: under ctest's summary, each skipped
# test is listed with the reason it gave (a real DiskFaults test, skipped by an unshare that
# refuses; a test that gives none), a test that ran is not, and -V shows the reason in the test's
# own output too.
set -eu
source_dir=$1
disk_faults_test=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/project"
printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' \
  >"$work/bin/unshare"
chmod +x "$work/bin/unshare"
cat >"$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
include("$source_dir/tests/skip_reasons.cmake")
add_test(NAME DiskFaults.FullTmpfsLeavesTheOldFile
         COMMAND "$disk_faults_test" --gtest_filter=DiskFaults.FullTmpfsLeavesTheOldFile)
add_test(NAME Bare.SkipsWithoutAWord COMMAND sh -c "echo 'x.cpp:1: Skipped'; echo; echo '[  SKIPPED ] Bare.SkipsWithoutAWord'")
add_test(NAME Plain.Passes COMMAND true)
set_tests_properties(DiskFaults.FullTmpfsLeavesTheOldFile Bare.SkipsWithoutAWord Plain.Passes
                     PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
END
cmake -S "$work/project" -B "$work/build" >/dev/null
failures=0

# expect NAME OUTPUT-FILE LINE: the output holds the line exactly
expect() {
  if grep -qxF "$3" "$2"; then
    echo "ok   $1"
  else
    echo "FAIL $1: no line '$3' in:"
    cat "$2"
    failures=$((failures + 1))
  fi
}

PATH="$work/bin:$PATH" ctest --test-dir "$work/build" --output-on-failure -j3 >"$work/out" 2>&1
reason="cannot make a private mount namespace here (needs root): unshare: unshare failed: Operation not permitted"
expect "the summary gives the reason" "$work/out" "  DiskFaults.FullTmpfsLeavesTheOldFile: $reason"
expect "a bare skip is named as such" "$work/out" "  Bare.SkipsWithoutAWord: no reason given"
if grep -q "Plain.Passes:" "$work/out"; then
  echo "FAIL a test that ran is listed"
  failures=$((failures + 1))
fi
PATH="$work/bin:$PATH" ctest --test-dir "$work/build" -V -R DiskFaults >"$work/verbose" 2>&1
expect "-V shows the reason in the test's output" "$work/verbose" "1: $reason"
ctest --test-dir "$work/build" -R Plain >"$work/none" 2>&1
if grep -q "skipped" "$work/none"; then
  echo "FAIL a run without skips says something of them:"
  cat "$work/none"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
