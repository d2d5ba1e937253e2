#!/bin/bash
# Installs into a staging folder, starts a program of the installed tree
# with a fresh home folder and checks that the player's folder is made there
# and that nothing is written into the installed tree: first a probe that
# prepares the working folder as the programs do, then (when main() does so)
# the installed game itself under Xvfb.
# Usage: staged_install.sh <build folder> <prefix> <program folder under the
#        prefix> <expected files list> <probe program> <game: yes|no>
set -euo pipefail
build=$1 prefix=$2 programdir=$3 expected=$4 probe=$5 with_game=$6

work=$(mktemp -d)
game_pid="" xvfb_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$work/stage
DESTDIR=$stage cmake --install "$build" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
root=$stage$prefix

missing=0
while read -r file; do
  [ -z "$file" ] && continue
  if [ ! -e "$root/$file" ]; then echo "missing: $file" >&2; missing=1; fi
done <"$expected"
[ "$missing" = 0 ] || fail "the staged tree lacks files the install rules promise"
# The links in the games folder are relative, so they hold in the package too.
link=$(readlink "$root/games/kapitalia" || true)
case "$link" in /*|"") fail "games/kapitalia is not a relative link: '$link'" ;; esac

cp "$probe" "$root/$programdir/install_probe"
find "$stage" -printf '%p %s %T@ %l\n' | sort >"$work/before"

home=$work/home start=$work/start runtime=$work/runtime
mkdir -p "$home" "$start" "$runtime"
chmod 700 "$runtime"
user=$home/.local/share/kapitalia
run() { (cd "$start" && exec env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" "$@"); }

check_user_folder() {
  cmp "$root/share/kapitalia/saves/records.rec" "$user/saves/records.rec" ||
    fail "records table not copied"
  [ -f "$user/saves/showuser.mem" ] || fail "showuser.mem not copied"
  for name in imgs sound help; do
    [ -L "$user/$name" ] || fail "$name is not a link"
    [ "$(readlink -f "$user/$name")" = "$(readlink -f "$root/share/kapitalia/$name")" ] ||
      fail "$name links to $(readlink "$user/$name")"
  done
  [ -z "$(ls -A "$start")" ] || fail "files written where the program was started: $(ls -A "$start")"
  find "$stage" -printf '%p %s %T@ %l\n' | sort >"$work/after"
  diff "$work/before" "$work/after" || fail "a program wrote into the installed tree"
}

# A program folder as the build makes it (with imgs/) stays the working folder.
mkdir -p "$work/bin/imgs"
cp "$probe" "$work/bin/install_probe"
out=$(run "$work/bin/install_probe") || fail "probe in a program folder: $out"
[ "$out" = "program $work/bin" ] || fail "probe in a program folder ran in: $out"
[ -f "$work/bin/probe.txt" ] && [ ! -e "$user" ] || fail "probe in a program folder wrote elsewhere"

out=$(run "$root/$programdir/install_probe") || fail "probe: $out"
[ "$out" = "user $user" ] || fail "probe ran in: $out"
[ "$(cat "$user/probe.txt")" = written ] || fail "probe's file not in the player's folder"
check_user_folder
echo "probe: $out"
if [ "$with_game" != yes ]; then
  echo "the game itself is not started: main() does not prepare its working folder yet"
  exit 0
fi
rm -rf "$user"

# The server picks a free display itself and names it once it is ready, so
# tests running side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
display=$(head -n 1 "$work/xvfb.display")
[ -n "$display" ] || fail "Xvfb did not start"

# A session bus address that fails at once: without one, libdbus forks on
# the X display to autolaunch a bus, and a fork in a multithreaded sanitizer
# build can deadlock in the child before its exec (the game then never
# reaches its store, nor its SIGTERM handling). The game ends by signal here,
# so the bus connection still in flight is never reported as a leak.
(cd "$start" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY=":$display" \
  LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$root/games/kapitalia" >"$work/game.log" 2>&1) &
game_pid=$!

# The splash shows for five seconds before the main window opens the store.
for _ in $(seq 300); do
  [ -s "$user/kapitalia-store.db" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
kill "$game_pid" 2>/dev/null || true
# The game ends on SIGTERM once its window loop sees it; one that does not
# is a fault to report, not a reason to hang the test.
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  cat "$work/game.log" >&2
  fail "the game did not end within 10 s of SIGTERM"
fi
wait "$game_pid" 2>/dev/null || true
game_pid=""

if [ ! -s "$user/kapitalia-store.db" ]; then
  cat "$work/game.log" >&2
  ls -la "$home" "$user" >&2 || true
  fail "the game did not write its store into $user"
fi
check_user_folder
echo "player's folder: $(cd "$user" && ls -A | tr '\n' ' ')"
echo "saves: $(ls -A "$user/saves" | tr '\n' ' ')"
