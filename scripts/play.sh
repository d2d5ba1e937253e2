#!/bin/sh
# Installs what is needed, builds the game and starts it.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2

if [ -x build/bin/kapitalia ]; then
  exec build/bin/kapitalia
fi
# The game window is not built yet: say so, show what the build produced,
# and play a whole scripted game with the headless runner instead.
echo "play.sh: the game window is not part of this build yet."
echo "The program folder build/bin holds:"
ls -1 build/bin
run_dir=$(mktemp -d)
echo "Playing tests/scenarios/full_game.kap headless in $run_dir:"
build/bin/kapitalia-sim play tests/scenarios/full_game.kap --dir "$run_dir"
