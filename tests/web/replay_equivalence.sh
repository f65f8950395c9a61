#!/bin/sh
# The same program, byte for byte: korvane-replay built with em++ and run under node gives the
# screens, picture, printer bytes and the last design's exports (--analysis, with every figure
# given) of the native build for a key script that walks every menu item. Only the free-space figure of the file listing may differ: the two runs read it from the
# machine at different moments.
# Usage: tests/web/replay_equivalence.sh NATIVE_REPLAY NODE_REPLAY_JS KEY_SCRIPT
set -eu
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
native=$(absolute "$1")
node_replay=$(absolute "$2")
keys=$(absolute "$3")
work=$(mktemp -d /tmp/korvane-equivalence.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/node"
analysis="--analysis design --re 6.2 --qes 0.9 --power 10 --cone-diameter 6.5 --xmax 4
  --port-diameter 3 --ports 2 --port-limit 12"
# shellcheck disable=SC2086 # the options are words of their own
(cd "$work/native" && "$native" --keys "$keys" --screens screens --image screen.png --printer printer \
  $analysis)
# This emscripten's loader predates node's fetch and must not find it.
# shellcheck disable=SC2086
(cd "$work/node" && node --no-experimental-fetch "$node_replay" --keys "$keys" --screens screens \
  --image screen.png --printer printer $analysis)
status=0
for file in screen.png printer design.frd design.zma design.csv design.svg; do
  cmp "$work/native/$file" "$work/node/$file" || status=1
done
for run in native node; do
  grep -c '^ *[0-9][0-9]* Bytes free  *$' "$work/$run/screens" >"$work/$run/listings" || true
  sed 's/^ *[0-9][0-9]* Bytes free  *$/N Bytes free/' "$work/$run/screens" >"$work/$run/masked"
done
cmp "$work/native/masked" "$work/node/masked" || status=1
if [ "$(cat "$work/native/listings")" = 0 ]; then
  echo "replay_equivalence: the key script shows no file listing" >&2
  status=1
fi
# The walk must have reached every menu item and printed.
[ -s "$work/native/printer" ] || { echo "replay_equivalence: nothing was printed" >&2; status=1; }
entries=$(grep -c '^--- ' "$work/native/screens")
[ "$status" = 0 ] && echo "replay_equivalence: the same screens ($entries waits), picture, printer bytes and exports"
exit "$status"
