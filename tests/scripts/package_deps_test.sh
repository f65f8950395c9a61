#!/bin/sh
# scripts/install-deps installs what debian/control's Build-Depends name, read here on their own:
# the package set every one of them (debhelper for debhelper-compat), so that dpkg-buildpackage
# finds them on a fresh machine; the test set every one the package's tests need too; the build
# set those outside a build profile, and none of the tests' own. Every package reads as missing and apt-get only notes what
# it was asked to install.
set -eu
install_deps=$1
control=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\necho "$*" >>"%s/apt.log"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/"*

# The field's entries, one a line.
sed -n '/^Build-Depends:/,/^[^ ]/p' "$control" | sed '$!b; /^[^ ]/d' |
  sed 's/^Build-Depends://' | tr ',' '\n' >"$work/entries"
# needed [untested]: each entry's name without its version, architectures and build profiles;
# with untested, only the entries outside a build profile.
needed() {
  if [ "${1:-}" = untested ]; then grep -v '<' "$work/entries"; else cat "$work/entries"; fi |
    sed 's/[([<].*//; s/ //g; /^$/d' | sed 's/^debhelper-compat$/debhelper/' | sort -u
}
failures=0

# check SET [untested]: the set holds every name needed; debhelper only the package set.
check() {
  set=$1
  rm -f "$work/apt.log"
  PATH="$work/bin:$PATH" sh "$install_deps" "$set" </dev/null >/dev/null
  sed -n 's/^install -y -q --no-install-recommends //p' "$work/apt.log" | tr ' ' '\n' |
    sort -u >"$work/installed"
  needed "${2:-}" >"$work/needed"
  [ "$set" = package ] || sed -i '/^debhelper$/d' "$work/needed"
  if [ ! -s "$work/needed" ]; then
    echo "FAIL $set: no Build-Depends read from $control"
    failures=$((failures + 1))
    return
  fi
  missing=$(comm -23 "$work/needed" "$work/installed")
  if [ -n "$missing" ]; then
    echo "FAIL scripts/install-deps $set leaves out: $(echo "$missing" | tr '\n' ' ')"
    failures=$((failures + 1))
  else
    echo "ok   $set: all $(wc -l <"$work/needed") Build-Depends it needs"
  fi
}

check package
check test
check build untested
# Left in $work/installed by the build set's check.
needed >"$work/all"
needed untested >"$work/untested"
tested=$(comm -23 "$work/all" "$work/untested" | comm -12 - "$work/installed")
if [ -n "$tested" ]; then
  echo "FAIL scripts/install-deps build installs what only the tests need: $(echo "$tested" | tr '\n' ' ')"
  failures=$((failures + 1))
else
  echo "ok   build: none of the tests' own"
fi
[ "$failures" -eq 0 ]
