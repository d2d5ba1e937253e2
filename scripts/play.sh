#!/bin/sh
# Installs what is needed, builds the game and starts its window.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2
exec build/bin/kapitalia
