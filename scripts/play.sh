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
# The game window is not built yet: say honestly what the build produced.
echo "play.sh: the game window is not part of this build yet."
echo "The program folder build/bin holds:"
ls -1 build/bin
