#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server (a free display number), then stops it.
set -uo pipefail
tmp=$(mktemp -d)
Xvfb -displayfd 5 -noreset -nolisten tcp -screen 0 2048x1536x24 5>"$tmp/display" 2>"$tmp/log" &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
"$@"
