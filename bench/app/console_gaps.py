#!/usr/bin/env python3
"""Console harness, two builds side by side: the tick gaps, times and memory of each.

    bench/app/console_gaps.py --old OLD/harness_app_console --new NEW/harness_app_console
                              [--rounds 10] [--lines 200000] [--console-lines 1000000]

Runs the two harness programs in turn, old then new, --rounds times, each under xvfb-run
with one run of --lines lines into an empty console, the fill to --console-lines and one
run of --lines more at that size. Prints per program: the gaps between the ticks of the GUI
thread's 10 ms timer over all rounds (median, 99th percentile, longest), the longest gap of
every round, the median time until all lines were shown, and the memory per line at
--console-lines. Start it at normal priority; the load average is printed before and after.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile


def percentile(values, p):
    if not values:
        return 0.0
    v = sorted(values)
    rank = max(1, min(len(v), -(-len(v) * p // 100)))
    return v[int(rank) - 1]


def run(program, args):
    with tempfile.NamedTemporaryFile(prefix="console-gaps-", suffix=".txt", delete=False) as f:
        gaps_file = f.name
    try:
        out = subprocess.run(["xvfb-run", "-a", program, "--runs", "1", "--runs-at-size", "1",
                              "--lines", str(args.lines), "--console-lines", str(args.console_lines),
                              "--gaps", gaps_file],
                             capture_output=True, text=True, timeout=900)
        gaps = {}
        with open(gaps_file) as g:
            for line in g:
                fields = line.split()
                if len(fields) >= 2:
                    gaps[fields[0]] = [float(x) for x in fields[2:]]
    finally:
        os.unlink(gaps_file)
    text = out.stdout
    shown = [float(x) for x in re.findall(r"shown after ([\d.]+) s \(device", text)]
    per_line = re.search(r"resident memory \d+ MB, (\d+) B a line", text)
    intact = "LINES LOST" not in text and out.returncode == 0
    return {"gaps": gaps, "shown": shown, "per_line": int(per_line.group(1)) if per_line else None,
            "intact": intact, "stdout": text}


def load():
    return open("/proc/loadavg").read().split()[:3]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--lines", type=int, default=200000)
    ap.add_argument("--console-lines", type=int, default=1000000)
    args = ap.parse_args()

    print("load average before:", " ".join(load()))
    results = {"old": [], "new": []}
    for r in range(args.rounds):
        for name in ("old", "new"):
            res = run(getattr(args, name), args)
            results[name].append(res)
            g = res["gaps"]
            print(f"round {r + 1} {name}: shown {' / '.join(f'{s:.3f}' for s in res['shown'])} s, "
                  f"longest gap empty {max(g.get('empty', [0])):.1f} / fill {max(g.get('fill', [0])):.1f} / "
                  f"full {max(g.get('full', [0])):.1f} ms, {res['per_line']} B a line, "
                  f"{'intact' if res['intact'] else 'LINES LOST'}, load {load()[0]}", flush=True)
    print("load average after:", " ".join(load()))

    for phase, label in (("empty", f"{args.lines} lines into an empty console"),
                         ("fill", f"fill to {args.console_lines} lines"),
                         ("full", f"{args.lines} lines at {args.console_lines} lines")):
        print(f"\n{label}")
        for name in ("old", "new"):
            runs = results[name]
            pooled = [x for res in runs for x in res["gaps"].get(phase, [])]
            longest = [max(res["gaps"].get(phase, [0])) for res in runs]
            index = {"empty": 0, "fill": 1, "full": 2}[phase]
            shown = [res["shown"][index] for res in runs if len(res["shown"]) > index]
            print(f"  {name}: tick gaps median {statistics.median(pooled):.1f} ms, "
                  f"p99 {percentile(pooled, 99):.1f} ms, longest {max(pooled):.1f} ms ({len(pooled)} gaps); "
                  f"shown after median {statistics.median(shown):.3f} s")
            print(f"       longest per round: {' '.join(f'{x:.1f}' for x in longest)} ms")
        o = statistics.median(res["shown"][{"empty": 0, "fill": 1, "full": 2}[phase]] for res in results["old"])
        n = statistics.median(res["shown"][{"empty": 0, "fill": 1, "full": 2}[phase]] for res in results["new"])
        print(f"  time new/old {n / o:.3f}")
    for name in ("old", "new"):
        per_line = [res["per_line"] for res in results[name] if res["per_line"] is not None]
        if per_line:
            print(f"memory per line at {args.console_lines} lines, {name}: median {statistics.median(per_line)} B")
    if not all(res["intact"] for name in results for res in results[name]):
        sys.exit("some run lost lines or failed")


if __name__ == "__main__":
    main()
