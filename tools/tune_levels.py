#!/usr/bin/env python3
"""Measures designs of tools/make_levels.py with the solver's player model, for choosing each
level's guards' pace and runners: python3 tools/tune_levels.py [--tries N] [--jobs J] DESIGN[:PACE[:RUNNERS]]...

Each design (E01..E20, H01..H20, N01..) is written as a level to a scratch folder with the pace
and runners given (default: 1.0 and the design's own) and measured by
`getaway_solve --report --tries N` (default 100), J at a time (default 4). Prints one line a
design: the design, pace, runners, won or not, the model's win rate, its narrowest timing window and
its solution family. The player model is never changed here: only the levels are.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels  # noqa: E402

ROOT = make_levels.ROOT
SOLVER = os.path.join(ROOT, "build", "release", "getaway_solve")


def designs():
    out = {}
    for label, specs, families in (("E", make_levels.EASY, make_levels.EASY_FAMILIES),
                                   ("H", make_levels.HARD, make_levels.HARD_FAMILIES),
                                   ("N", make_levels.MORE, make_levels.MORE_FAMILIES)):
        for i, spec in enumerate(specs):
            out["%s%02d" % (label, i + 1)] = dict(spec, family=families[i])
    return out


def measure(folder, name, spec, pace, runners, tries):
    spec = dict(spec, pace=pace)
    if runners:
        spec["runners"] = runners
    path = os.path.join(folder, "%s_%s_%s.json" % (name, pace, spec["runners"]))
    try:
        level = make_levels.build_level(name[0], int(name[1:]) - 1, spec)
    except AssertionError as e:
        return (name, pace, spec["runners"], False, 0.0, "-", str(e))
    with open(path, "w") as f:
        json.dump(level, f)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    r = subprocess.run(["nice", "-n", "5", SOLVER, "--report", "--tries", str(tries), path], capture_output=True,
                       text=True, env=env)
    for line in r.stdout.splitlines():
        if line.startswith("| " + path):
            cells = [c.strip() for c in line.strip("|").split("|")]
            return (name, pace, spec["runners"], cells[3] == "yes", float(cells[4].rstrip("%")), cells[6], cells[1])
    return (name, pace, spec["runners"], False, 0.0, "-", "no report")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tries", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("items", nargs="+")
    a = ap.parse_args()
    all_designs = designs()
    folder = tempfile.mkdtemp(prefix="getaway-tune-")
    jobs = []
    for item in a.items:
        parts = item.split(":")
        name = parts[0]
        paces = [float(x) for x in parts[1].split(",")] if len(parts) > 1 and parts[1] else [1.0]
        runners = [int(x) for x in parts[2].split(",")] if len(parts) > 2 else [None]
        for p in paces:
            for n in runners:
                jobs.append((name, p, n))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        futures = [ex.submit(measure, folder, n, all_designs[n], p, r, a.tries) for (n, p, r) in jobs]
        for f in futures:
            name, pace, runners, won, rate, window, family = f.result()
            print("%s %.2f %d %s %.0f %s | %s" % (name, pace, runners, "won" if won else "LOST", rate, window, family),
                  flush=True)


if __name__ == "__main__":
    main()
