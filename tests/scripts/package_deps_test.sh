#!/bin/sh
# scripts/install-deps package installs every package that debian/control's Build-Depends name
# (debhelper for debhelper-compat), so that dpkg-buildpackage finds them on a fresh machine.
# Every package reads as missing and apt-get only notes what it was asked to install.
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
PATH="$work/bin:$PATH" sh "$install_deps" package </dev/null >/dev/null
sed -n 's/^install -y -q --no-install-recommends //p' "$work/apt.log" | tr ' ' '\n' |
  sort -u >"$work/installed"

# The field's lines, each name without its version, architectures and build profiles.
sed -n '/^Build-Depends:/,/^[^ ]/p' "$control" | sed '$!b; /^[^ ]/d' |
  sed 's/^Build-Depends://' | tr ',' '\n' | sed 's/[([<].*//; s/ //g; /^$/d' |
  sed 's/^debhelper-compat$/debhelper/' | sort -u >"$work/needed"
[ -s "$work/needed" ] || { echo "FAIL: no Build-Depends read from $control"; exit 1; }
missing=$(comm -23 "$work/needed" "$work/installed")
if [ -n "$missing" ]; then
  echo "FAIL: scripts/install-deps package leaves out: $(echo "$missing" | tr '\n' ' ')"
  exit 1
fi
echo "ok   all $(wc -l <"$work/needed") Build-Depends are in the package set"
