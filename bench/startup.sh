#!/usr/bin/env bash
# Time from process start to the first log line (and to the help's end), headless. Reports only.
set -euo pipefail
bin=${1:-build/release/src/qmorix}
runs=${RUNS:-20}
python3 - "$bin" "$runs" <<'PY'
import subprocess, sys, time
bin, runs = sys.argv[1], int(sys.argv[2])
first, whole = [], []
for _ in range(runs):
    t0 = time.perf_counter()
    p = subprocess.Popen([bin, "--front=headless", "/?"], stdout=subprocess.PIPE)
    p.stdout.readline()
    first.append(time.perf_counter() - t0)
    p.communicate()
    whole.append(time.perf_counter() - t0)
first.sort(); whole.sort()
print(f"first log line: median {first[len(first)//2]*1000:.1f} ms, worst {first[-1]*1000:.1f} ms")
print(f"whole /? run:   median {whole[len(whole)//2]*1000:.1f} ms, worst {whole[-1]*1000:.1f} ms")
PY
