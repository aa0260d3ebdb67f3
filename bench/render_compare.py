#!/usr/bin/env python3
"""qmorix --render beside the converters people use, on the same files, interleaved.

ANSI and text art: ansilove (one process a file, as it is used). GIF and PCX: ImageMagick's
convert to PNG. Each round runs every contestant once, in turn, so that a busy machine slows
them alike; the medians of the rounds and their ratio are printed. Also the CPU time of a whole
process that turns a 1 KB ANSI file into a PNG, and how a batch scales with --jobs.

Usage: bench/render_compare.py [--rounds=N] [--corpus=DIR] [--qmorix=PATH]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CONVERT = "/usr/bin/convert"  # the real ImageMagick, not a wrapper earlier on the PATH


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed(commands):
    """Runs the commands one after another; wall seconds and CPU seconds of the children."""
    cpu0, wall0 = children_cpu(), time.perf_counter()
    for cmd in commands:
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - wall0, children_cpu() - cpu0


def files_of(corpus, kind):
    d = os.path.join(corpus, kind)
    if not os.path.isdir(d):
        return []
    return sorted(os.path.join(d, f) for f in os.listdir(d) if os.path.isfile(os.path.join(d, f)))


def compare(name, rounds, contestants):
    """contestants: list of (label, function returning a list of commands). Prints medians."""
    results = {label: ([], []) for label, _ in contestants}
    for _ in range(rounds):
        for label, make in contestants:
            wall, cpu = timed(make())
            results[label][0].append(wall)
            results[label][1].append(cpu)
    print(f"\n{name} ({rounds} rounds, medians)")
    base = None
    for label, _ in contestants:
        wall = statistics.median(results[label][0])
        cpu = statistics.median(results[label][1])
        if base is None:
            base = (wall, cpu)
            print(f"  {label:<28} wall {wall:8.3f} s   cpu {cpu:8.3f} s")
        else:
            print(f"  {label:<28} wall {wall:8.3f} s   cpu {cpu:8.3f} s   "
                  f"qmorix/this: wall {base[0] / wall:5.2f}x  cpu {base[1] / cpu:5.2f}x")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--corpus", default=os.environ.get("QM_CORPUS_DIR", os.path.join(ROOT, "..", "shared", "corpus")))
    ap.add_argument("--qmorix", default=os.path.join(ROOT, "build", "release", "src", "qmorix"))
    args = ap.parse_args()
    if not os.path.exists(args.qmorix):
        sys.exit(f"no qmorix at {args.qmorix}: build it first")
    out = tempfile.mkdtemp(prefix="qm_render_bench_")
    try:
        q = args.qmorix
        ans = files_of(args.corpus, "ans")
        if ans and shutil.which("ansilove"):
            compare(f"ANSI and text corpus, {len(ans)} files", args.rounds, [
                ("qmorix --render --jobs=1", lambda: [[q, "--render", "--jobs=1", "--out=" + out, *ans]]),
                ("ansilove, a process a file", lambda: [["ansilove", "-q", "-o",
                                                          os.path.join(out, os.path.basename(f) + ".a.png"), f]
                                                         for f in ans]),
            ])
        else:
            print("\nANSI: skipped (no corpus or no ansilove)")
        for kind in ("gif", "pcx"):
            pics = files_of(args.corpus, kind)
            if pics and os.path.exists(CONVERT):
                compare(f"{kind.upper()} corpus, {len(pics)} files", args.rounds, [
                    ("qmorix --render --jobs=1", lambda p=pics: [[q, "--render", "--jobs=1", "--out=" + out, *p]]),
                    ("convert FILE FILE.png", lambda p=pics: [[CONVERT, f + "[0]",
                                                               os.path.join(out, os.path.basename(f) + ".c.png")]
                                                              for f in p]),
                ])
            else:
                print(f"\n{kind.upper()}: skipped (no corpus or no {CONVERT})")

        # One small file, the whole process: start-up, render, PNG, exit. Alone in its folder,
        # and beside the outputs written so far: the machine's disk lists the file's folder,
        # so a crowded one costs its listing too.
        line = b"\x1b[1;33;44m small art \x1b[0;36m\xdb\xb2\xb1\xb0 \x1b[35mline\r\n"
        small_art = (line * (1024 // len(line) + 1))[:1024]
        alone = os.path.join(out, "alone")
        os.makedirs(alone)
        for folder in (alone, out):
            small = os.path.join(folder, "SMALL.ANS")
            with open(small, "wb") as f:
                f.write(small_art)
            cpus = []
            for _ in range(max(20, args.rounds * 4)):
                cpus.append(timed([[q, "--render", "--out=" + folder, small]])[1])
            where = "alone in its folder" if folder == alone else f"beside {len(os.listdir(out)) - 1} files"
            print(f"\n1 KB ANSI to PNG, whole process, {where}: median cpu {statistics.median(cpus) * 1000:.2f} ms "
                  f"(min {min(cpus) * 1000:.2f} ms, {len(cpus)} runs)")
        # The children's CPU time counts the fork out of this Python process too: what a
        # process that does nothing costs, measured the same way, is the floor of the figures.
        floor = [timed([["/bin/true"]])[1] for _ in range(max(20, args.rounds * 4))]
        print(f"\n/bin/true measured the same way (the floor of the figures above): median cpu "
              f"{statistics.median(floor) * 1000:.2f} ms")

        # Scaling: the ANSI corpus with one job and with one job per core.
        cores = os.cpu_count() or 1
        if ans and cores > 1:
            walls = {1: [], cores: []}
            for _ in range(args.rounds):
                for n in (1, cores):
                    walls[n].append(timed([[q, "--render", f"--jobs={n}", "--out=" + out, *ans]])[0])
            one, many = statistics.median(walls[1]), statistics.median(walls[cores])
            print(f"\n--jobs scaling on the ANSI corpus: 1 job {one:.3f} s, {cores} jobs {many:.3f} s: "
                  f"speed-up {one / many:.2f} = {one / many / cores:.2f} x {cores}")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
