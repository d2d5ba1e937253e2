#!/bin/sh
# Writes the generated part of the seed corpus: the saved games that
# seed_games.kap makes the headless runner write, unscrambled into plain
# Windows-1251 lines for the slot-file and saved-game targets and kept
# scrambled for the line reader, and the shipped records table.
#
#   fuzz/make_seeds.sh BUILD_FOLDER   (one where kapitalia-sim is built)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

"$build/bin/kapitalia-sim" play "$here/seed_games.kap" --dir "$run" >/dev/null

python3 - "$run/saves" "$here/corpus" "$here/../data/records.txt" <<'PY'
import pathlib, sys

saves, corpus, records = map(pathlib.Path, sys.argv[1:])

def xor(data):
    return bytes(b ^ (0x5B if i % 2 == 0 else 0xA6) for i, b in enumerate(data))

def unscramble(data):
    return xor(data[:-2] if data.endswith(b"\r\n") else data)

def scramble(plain):
    return xor(plain) + b"\r\n"

for target in ("fuzz_slot_file", "fuzz_saved_game", "fuzz_scrambled_lines", "fuzz_records"):
    (corpus / target).mkdir(parents=True, exist_ok=True)
for save in sorted(saves.glob("*.sav")):
    plain = unscramble(save.read_bytes()).replace(b"\r\n", b"\n")
    for target in ("fuzz_slot_file", "fuzz_saved_game"):
        (corpus / target / (save.stem + ".txt")).write_bytes(plain)
(corpus / "fuzz_scrambled_lines" / "middle.sav").write_bytes((saves / "middle.sav").read_bytes())

table = records.read_text(encoding="utf-8").encode("cp1251")
# The records target reads a first byte of its own (the capital entered).
(corpus / "fuzz_records" / "shipped.txt").write_bytes(b"\x90" + table)
lines = table.split(b"\n")
(corpus / "fuzz_scrambled_lines" / "records.rec").write_bytes(
    scramble(b"\r\n".join(l for l in lines if l) + b"\r\n"))
PY
echo "make_seeds.sh: seeds written to $here/corpus"
