#!/bin/sh
# Runs a test program on a private X server of its own, so the dialogs meet a
# real window system: run_under_xvfb.sh PROGRAM [ARGUMENTS...]
# Exit code 77 (skipped) when Xvfb is not installed.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 77; }
for display in $(seq 91 160); do
  [ -e "/tmp/.X${display}-lock" ] && continue
  Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  tries=0
  while [ ! -e "/tmp/.X11-unix/X${display}" ] && kill -0 "$server" 2>/dev/null && [ $tries -lt 100 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
  if kill -0 "$server" 2>/dev/null && [ -e "/tmp/.X11-unix/X${display}" ]; then
    # A test stopped from outside (a time limit) takes its server with it.
    trap 'kill "$server" 2>/dev/null; exit 143' TERM INT HUP
    DISPLAY=":${display}" QT_QPA_PLATFORM=xcb "$@"
    code=$?
    kill "$server"
    wait "$server" 2>/dev/null
    exit $code
  fi
  # Another server took the display meanwhile: try the next one.
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
done
echo "no free X display"
exit 1
