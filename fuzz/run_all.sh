#!/usr/bin/env bash
# Runs every fuzz target for a short while (CI) or as long as asked (by hand), starting from
# the seeds in fuzz/corpus and the shared art corpus when it is beside the checkout. New
# inputs go to a temporary folder; a crash, a hang or a sanitizer report fails the run and
# keeps the input and the log there for a look.
#   fuzz/run_all.sh [BIN_DIR] [SECONDS_EACH]
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/fuzz/fuzz}
SECONDS_EACH=${2:-15}
SHARED=${QM_CORPUS_DIR:-../shared/corpus}
work=$(mktemp -d)
status=0
# target:shared-corpus-folder[:longest input], "-" for no shared seeds; the RIP target reads
# only the first 4 KB of an input, so longer ones would only slow the fuzzer down.
for pair in ansi:ans gif:gif pcx:pcx zip:zip rip:rip:4096 unshrink:- unreduce:- explode:- pack:zip \
    textart_bin:other textart_xbin:other textart_adf:other textart_idf:other textart_tundra:other \
    textart_codes:other sauce:ans stroked_font:- scan:zip script:- key_decoder:-; do
    IFS=: read -r target shared max_len <<< "$pair"
    max_len=${max_len:-65536}
    seeds=()
    [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
    [ -d "$SHARED/$shared" ] && seeds+=("$SHARED/$shared")
    mkdir -p "$work/$target"
    echo "== qm_fuzz_$target, ${SECONDS_EACH} s"
    if "$BIN/qm_fuzz_$target" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$work/$target/" "$work/$target" "${seeds[@]}" \
        > "$work/$target.log" 2>&1; then
        grep -E '^#[0-9]+.*(DONE|pulse|NEW)' "$work/$target.log" | tail -1
    else
        tail -40 "$work/$target.log"
        echo "qm_fuzz_$target failed: the input and the log are in $work"
        status=1
    fi
done
[ "$status" = 0 ] && rm -rf "$work"
exit "$status"
