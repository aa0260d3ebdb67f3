#!/bin/sh
# CPU cost of the window front end while the browser waits for a key, without music.
# Starts its own Xvfb, lets the viewer settle, then reads the process's CPU time over a span.
#   bench/window_idle.sh [QMORIX] [DIR] [SECONDS]
set -eu
QMORIX=${1:-build/release/src/qmorix}
DIR=${2:-samples}
SPAN=${3:-10}
SETTLE=${SETTLE:-8}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-91}

Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null || true; [ -n "${VIEWER:-}" ] && kill "$VIEWER" 2>/dev/null || true' EXIT
sleep 1

DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$QMORIX" --front=window --dir="$DIR" /NOMUSIC >/dev/null 2>&1 &
VIEWER=$!
sleep "$SETTLE"

ticks() { awk '{ print $14 + $15 }' "/proc/$VIEWER/stat"; }
HZ=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$SPAN"
t1=$(ticks)
s1=$(date +%s.%N)
echo "$t0 $t1 $s0 $s1 $HZ" | awk '{ printf "window idle in the browser: %.2f%% of one core over %.1f s\n", ($2 - $1) / $5 / ($4 - $3) * 100, $4 - $3 }'
