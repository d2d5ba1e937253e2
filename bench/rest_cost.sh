#!/bin/bash
# What the game costs at rest, side by side with an empty Qt window of the
# same size, both started under one private Xvfb in the same run.
#
#   bench/rest_cost.sh [BUILD_FOLDER] [SECONDS_PER_PHASE]
#
# Phases: the intro panel; a game waiting for the person (started with Ctrl+N
# and the new-game dialog's default answer); the game window hidden
# (unmapped: a bare X server has no tray, and hiding is what the tray does).
# Prints CPU as a percentage of one core and resident memory for both.
# Needs xvfb, xdotool and x11-utils (xdpyinfo).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
title="Kapitalia NEW ver. 2.0"

work=$(mktemp -d)
mkdir -p "$work/game"
cp -a "$build/bin/." "$work/game/"
rm -f "$work/game/kapitalia-store.db"*

# The server picks a free display itself and tells it through a file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# No session bus: the game and the reference start the same way.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
game="" empty=""
cleanup() {
  # Whatever already ended, the rest is still stopped and removed.
  set +e
  [[ -n $game ]] && kill "$game" 2>/dev/null
  [[ -n $empty ]] && kill "$empty" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/bench/empty_window" >"$work/empty.log" 2>&1 &
empty=$!
(cd "$work/game" && exec ./kapitalia >"$work/game.log" 2>&1) &
game=$!

# The shown window titled $1, waited for up to $2 seconds; empty when none.
shown_window() {
  local id="" _
  for _ in $(seq 1 $(($2 * 5))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && break
    sleep 0.2
  done
  echo "$id"
}
# True once no window titled $1 is shown, within $2 seconds.
window_gone() {
  local _
  for _ in $(seq 1 $(($2 * 5))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

win=$(shown_window "$title" 30)
[[ -n $win ]] || { echo "rest_cost: no game window within 30 s"; tail -n 20 "$work/game.log"; exit 1; }
sleep 3

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

printf '%-34s %12s %12s %12s %12s\n' phase "game CPU %" "empty CPU %" "game RSS MB" "empty RSS MB"
measure() {
  local g0 e0 g1 e1
  g0=$(cpu_ticks "$game") e0=$(cpu_ticks "$empty")
  sleep "$seconds"
  g1=$(cpu_ticks "$game") e1=$(cpu_ticks "$empty")
  printf '%-34s %12s %12s %12s %12s\n' "$1" \
    "$(awk -v d=$((g1 - g0)) -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }')" \
    "$(awk -v d=$((e1 - e0)) -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }')" \
    "$(rss_mb "$game")" "$(rss_mb "$empty")"
}

measure "intro panel"

# No window manager: focus goes where it is put.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+n
dialog=$(shown_window "Новая игра" 10)
[[ -n $dialog ]] || { echo "rest_cost: Ctrl+N opened no new-game dialog"; exit 1; }
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return  # the new-game dialog's default answer
window_gone "Новая игра" 10 || { echo "rest_cost: the new-game dialog did not close"; exit 1; }
sleep 3
measure "game waiting for the person"

xdotool windowunmap "$win"
sleep 1
measure "game window hidden"

echo "($seconds s a phase; CPU is user + system time over the phase, as a share of one core)"
