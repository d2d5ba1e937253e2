#!/bin/bash
# Installs into a staging folder, starts the installed game under Xvfb with a
# fresh home folder and checks that the player's folder is made there and
# that nothing is written into the installed tree.
# Usage: staged_install.sh <build folder> <prefix> <expected files list>
set -euo pipefail
build=$1 prefix=$2 expected=$3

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

find "$stage" -printf '%p %s %T@ %l\n' | sort >"$work/before"

display=""
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start"

home=$work/home start=$work/start runtime=$work/runtime
mkdir -p "$home" "$start" "$runtime"
chmod 700 "$runtime"
(cd "$start" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY=":$display" \
  LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" "$root/games/kapitalia" >"$work/game.log" 2>&1) &
game_pid=$!

user=$home/.local/share/kapitalia
# The splash shows for five seconds before the main window opens the store.
for _ in $(seq 300); do
  [ -s "$user/kapitalia-store.db" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

if [ ! -s "$user/kapitalia-store.db" ]; then
  cat "$work/game.log" >&2
  ls -la "$home" "$user" >&2 || true
  fail "the game did not write its store into $user"
fi
cmp "$root/share/kapitalia/saves/records.rec" "$user/saves/records.rec" ||
  fail "records table not copied"
[ -f "$user/saves/showuser.mem" ] || fail "showuser.mem not copied"
for name in imgs sound help; do
  [ -L "$user/$name" ] || fail "$name is not a link"
  [ "$(readlink -f "$user/$name")" = "$(readlink -f "$root/share/kapitalia/$name")" ] ||
    fail "$name links to $(readlink "$user/$name")"
done
[ -z "$(ls -A "$start")" ] || fail "files written where the game was started: $(ls -A "$start")"

find "$stage" -printf '%p %s %T@ %l\n' | sort >"$work/after"
diff "$work/before" "$work/after" || fail "the game wrote into the installed tree"
echo "player's folder: $(cd "$user" && ls -A | tr '\n' ' ')"
echo "saves: $(ls -A "$user/saves" | tr '\n' ' ')"
