#!/bin/sh
# CPU cost and peak memory of the window front end while the browser waits for a key: once
# with /NOMUSIC, once with the music playing into SDL's dummy sound device (which consumes
# samples at the real rate, so the music costs what it would on a sound card). Runs under
# its own Xvfb; reports only.
#   bench/window_idle.sh [QMORIX] [DIR] [SECONDS]
set -u
QMORIX=${1:-build/release/src/qmorix}
[ -x "$QMORIX" ] || QMORIX=build/debug/src/qmorix
DIR=${2:-samples}
[ -d "$DIR" ] || DIR=.
SPAN=${3:-10}
SETTLE=${SETTLE:-8}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-91}

if ! command -v Xvfb >/dev/null 2>&1 || [ ! -x "$QMORIX" ]; then
    echo "window idle: skipped (needs Xvfb and $QMORIX)"
    exit 0
fi

Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null' EXIT
sleep 1

runtime_ns() {  # pid
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}

measure() {  # label, then the environment and program words
    label=$1
    shift
    env DISPLAY=":$DISPLAY_NUMBER" "$@" "$QMORIX" --front=window --dir="$DIR" $PROGRAM_WORDS \
        >/dev/null 2>&1 &
    viewer=$!
    sleep "$SETTLE"
    if [ ! -r "/proc/$viewer/stat" ]; then
        echo "$label: the viewer did not stay up"
        return
    fi
    # CPU time from the scheduler's own account (nanoseconds on a core, every thread), next to
    # the tick-sampled figure top shows: a program that wakes 70 times a second on a timer is
    # often running just when the tick samples, so the ticks can read twice the true cost.
    r0=$(runtime_ns "$viewer")
    t0=$(awk '{ print $14 + $15 }' "/proc/$viewer/stat")
    s0=$(date +%s.%N)
    sleep "$SPAN"
    r1=$(runtime_ns "$viewer")
    t1=$(awk '{ print $14 + $15 }' "/proc/$viewer/stat")
    s1=$(date +%s.%N)
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$viewer/status")
    kill "$viewer" 2>/dev/null
    wait "$viewer" 2>/dev/null
    echo "$r0 $r1 $s0 $s1 $t0 $t1 $(getconf CLK_TCK) $peak" | awk -v label="$label" '{
        printf "%s: %.2f%% of one core over %.1f s (tick-sampled: %.2f%%), peak resident %.1f MB\n",
               label, ($2 - $1) / 1e9 / ($4 - $3) * 100, $4 - $3,
               ($6 - $5) / $7 / ($4 - $3) * 100, $8 / 1024 }'
}

PROGRAM_WORDS=/NOMUSIC measure "window idle in the browser, /NOMUSIC" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-}"
PROGRAM_WORDS= measure "window idle in the browser, with music" SDL_AUDIODRIVER=dummy
# Xvfb has no graphics processor, so the two runs above draw with SDL's software renderer; on
# a desktop with one, OpenGL draws. This is the OpenGL path here (a software rasterizer).
PROGRAM_WORDS= measure "window idle in the browser, with music, OpenGL asked for" SDL_AUDIODRIVER=dummy \
    SDL_RENDER_DRIVER=opengl
