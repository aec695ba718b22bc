#!/usr/bin/env bash
# Trains the letter-to-sound trees of data/en_US/g2p with wagon (Debian package speech-tools) on the
# syllables of the CMU lexicon that scripts/setup unpacks into .deps/festlex. Not part of the build or the
# tests: run it by hand after changing the tree features or the letter alignment, rebuild (the build compiles
# the trees into en_US/dict.bin) and commit the files of data/en_US/g2p.
#   tools/english_g2p/train_g2p.sh [build folder, default build]
# Every EVERY-th aligned word is taken and wagon stops splitting below STOP rows, which keeps each tree
# far below 1 MB.
set -euo pipefail
EVERY=3
STOP=12

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
command -v wagon >/dev/null || { echo "train_g2p: wagon is missing (apt-get install speech-tools)" >&2; exit 1; }
cmake --build "$build" --target dw_english_g2p
tool="$build/tools/english_g2p/dw_english_g2p"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" rows "$root/.deps/festlex" "$work" "$EVERY"
out="$root/data/en_US/g2p"
mkdir -p "$out"
# The three trees train at once, each on one core (the vowel tree takes the longest, about half an hour).
trees=(g2p_l g2p_v g2p_r)
pids=()
for tree in "${trees[@]}"; do
  wagon -desc "$work/$tree.wagon.desc" -data "$work/$tree.data" -stop "$STOP" -output "$work/$tree.wagon.tree" \
    >"$work/$tree.log" &
  pids+=($!)
done
for i in "${!trees[@]}"; do
  tree="${trees[$i]}"
  wait "${pids[$i]}" || { echo "train_g2p: wagon failed on $tree, see its log:" >&2; tail -n 5 "$work/$tree.log" >&2; exit 1; }
  echo "$tree: $(tail -n 1 "$work/$tree.log")"
  "$tool" compact "$work/$tree.wagon.tree" "$out/$tree.tree"
  cp "$work/$tree.desc" "$out/$tree.desc"
done
cp "$root/.deps/festlex/usr/share/doc/festlex-cmu/copyright" "$out/COPYRIGHT.festlex-cmu"
