#!/bin/sh
# Runs a test program on a private X server of its own, so the dialogs meet a
# real window system: run_under_xvfb.sh PROGRAM [ARGUMENTS...]
# Exit code 77 (skipped) when Xvfb is not installed.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
# The server picks a free display itself and names it once it is ready, so
# tests running side by side never share one.
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
server=$!
tries=0
while [ ! -s "$ready" ] && kill -0 "$server" 2>/dev/null && [ $tries -lt 400 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
display=$(head -n 1 "$ready")
rm -f "$ready"
if [ -z "$display" ] || ! kill -0 "$server" 2>/dev/null; then
  kill "$server" 2>/dev/null
  echo "Xvfb did not start"
  exit 1
fi
# A test stopped from outside (a time limit) takes its server with it.
trap 'kill "$server" 2>/dev/null; exit 143' TERM INT HUP
# A session bus address that fails at once: without one, libdbus forks to
# autolaunch a bus on this display, and a fork in a multithreaded sanitizer
# build can deadlock in the child.
DISPLAY=":${display}" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent" "$@"
code=$?
kill "$server"
wait "$server" 2>/dev/null
exit $code
