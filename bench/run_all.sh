#!/usr/bin/env bash
# Runs every benchmark and prints the figures. Benchmarks report; they never fail a build.
cd "$(dirname "$0")/.."
for script in bench/*.sh; do
    [ "$script" = bench/run_all.sh ] && continue
    echo "== $script"
    "$script" || true
done
if [ -x build/release/bench/qm_bench ]; then
    echo "== qm_bench"
    build/release/bench/qm_bench || true
fi
