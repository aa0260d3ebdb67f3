#!/bin/sh
# The terminal front end in a real terminal (a detached tmux pane of 100x30), measured from the
# outside: what an idle browser writes and the CPU it takes, the bytes per frame while the
# text viewer plays a tall picture through, and whether the terminal is given back as it was.
# Run by hand; it reports and never fails a build.
#
#   bench/terminal_session.sh [QMORIX] [ART_FILE]
#
# QMORIX defaults to build/release/src/qmorix, ART_FILE to a tall ANSI picture of the corpus
# (QM_CORPUS names the corpus folder when it is not ../shared/corpus).
set -eu

QMORIX=$(realpath "${1:-build/release/src/qmorix}")
ART=$(realpath "${2:-${QM_CORPUS:-../shared/corpus}/ans/ZO-THEDE.ANS}")
IDLE_S=5
VIEW_S=4
work=$(mktemp -d)
session="qmbench$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir "$work/art"
ln -s "$ART" "$work/art/$(basename "$ART")"

now() { date +%s.%N; }
wait_for() {  # wait_for TEXT SECONDS: until the pane shows TEXT
    i=0
    while ! tmux capture-pane -p -t "$session" | grep -qF "$1"; do
        i=$((i + 1))
        [ "$i" -gt $(($2 * 10)) ] && { echo "timed out waiting for: $1"; tmux capture-pane -p -t "$session"; exit 1; }
        sleep 0.1
    done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
bytes_between() {  # bytes the program wrote between two times (seconds since its start)
    awk -v a="$1" -v b="$2" '{ t += $1; if (t >= a && t < b) n += $2 } END { print n + 0 }' "$work/timing"
}

start=$(now)
tmux new-session -d -s "$session" -x 100 -y 30 \
    "stty -g > $work/before; COLORTERM=truecolor script -q -T $work/timing \
     -c '$QMORIX --front=terminal --dir=$work/art /NOMUSIC' $work/out; \
     echo \$? > $work/exit; stty -g > $work/after; sleep 600"
# The list is drawn after the fade-in and the scan.
wait_for "$(basename "$ART")" 30
pid=$(pgrep -f "dir=$work/art" | while read -r p; do [ "$(cat /proc/$p/comm)" = qmorix ] && echo "$p"; done | head -n 1)

sleep 2
idle_from=$(now)
ticks_from=$(cpu_ticks "$pid")
sleep "$IDLE_S"
ticks_to=$(cpu_ticks "$pid")
idle_to=$(now)
sleep 2  # the program's clock starts a little after ours: keep the windows apart

tmux send-keys -t "$session" Down Enter
wait_for "QUENDALMORIX v1.4" 60
view_from=$(now)
sleep "$VIEW_S"
view_to=$(now)
tmux capture-pane -p -t "$session" > "$work/view.txt"

tmux send-keys -t "$session" Escape
sleep 3
tmux send-keys -t "$session" Escape
i=0
while [ ! -s "$work/exit" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done

rel() { echo "$1 - $start" | bc; }
idle_bytes=$(bytes_between "$(rel "$idle_from")" "$(rel "$idle_to")")
[ -n "${QM_DEBUG:-}" ] && awk -v a="$(rel "$idle_from")" -v b="$(rel "$idle_to")" '{ t += $1; if (t >= a - 1 && t < b + 1) printf "%.3f %d\n", t, $2 }' "$work/timing" | tr "\n" " "
view_bytes=$(bytes_between "$(rel "$view_from")" "$(rel "$view_to")")
hz=$(getconf CLK_TCK)
echo "idle browser: $idle_bytes bytes in ${IDLE_S} s," \
     "CPU $(echo "scale=2; 100 * ($ticks_to - $ticks_from) / $hz / $IDLE_S" | bc) % of one core"
echo "text viewer play-through: $view_bytes bytes in ${VIEW_S} s," \
     "$(echo "$view_bytes / ($VIEW_S * 70)" | bc) bytes a frame on average (70 frames a second)"
echo "whole run: $(awk '{ n += $2 } END { print n }' "$work/timing") bytes"
echo "exit code: $(cat "$work/exit" 2>/dev/null || echo none)"
if cmp -s "$work/before" "$work/after"; then echo "terminal modes: as before"; else echo "terminal modes: CHANGED"; fi
echo "alternate screen after the run: $(tmux display -p -t "$session" '#{alternate_on}')"
echo "normal screen after the run:"
tmux capture-pane -p -t "$session" | sed '/^$/d' | sed 's/^/  | /'
