#!/usr/bin/env python3
"""Measures levels of tools/make_levels.py against the player family, for choosing each level's
movers' pace (PACE) and runners (RUNNERS):

  python3 tools/tune_levels.py [--tries N] [--jobs J] LEVEL[:PACES[:RUNNERS]]...
  python3 tools/tune_levels.py --search [--tries N] [--jobs J] LEVEL...

LEVEL is a set and place ("easy/07"). Each is written to a scratch folder at the paces and runners
given (default: those of make_levels.py) and measured by `getaway_solve --report --tries N`
(default 60 a family member), J at a time (default 4). Prints one line each: the level, pace,
runners, the family's median win rate, each member's, and the level's target on the curve.
--search halves the pace range until the median lies within 3 points of the target (or six
measurements were made) and prints the pace it ends on. The player family is never changed here:
only the levels are.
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
ORDER = ["%s/%02d" % (s, p) for (s, p, _) in make_levels.shipped()]


def target(key):
    i = ORDER.index(key)
    return 95.0 + (25.0 - 95.0) * i / (len(ORDER) - 1)


def measure(folder, key, pace, runners, tries):
    specs = {("%s/%02d" % (s, p)): (s, p, spec) for (s, p, spec) in make_levels.shipped()}
    s, p, spec = specs[key]
    spec = dict(spec, pace=pace, runners=runners or spec["runners"])
    path = os.path.join(folder, "%s_%02d_%s_%s.json" % (s, p, pace, spec["runners"]))
    try:
        data = make_levels.build_level(s, p, spec)
    except make_levels.LevelError as e:
        return key, pace, spec["runners"], None, [], str(e)
    with open(path, "w") as f:
        json.dump(data, f)
    r = subprocess.run(["nice", "-n", "5", SOLVER, "--report", "--tries", str(tries), path], capture_output=True,
                       text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    m = re.search(r"family median (\d+)%, members([ \d]*)", r.stderr)
    if not m or ": won" not in r.stderr:
        return key, pace, spec["runners"], None, [], "not won"
    return key, pace, spec["runners"], float(m.group(1)), [int(x) for x in m.group(2).split()], ""


def search(folder, key, runners, tries, log):
    lo, hi = 0.15, 2.0
    pace = make_levels.PACE.get(key, 1.0)
    best = None
    for _ in range(6):
        res = measure(folder, key, round(pace, 3), runners, tries)
        log(res)
        rate = res[3]
        if rate is None:
            hi = pace
        else:
            if best is None or abs(rate - target(key)) < abs(best[3] - target(key)):
                best = res
            if abs(rate - target(key)) <= 3:
                break
            if rate < target(key):
                hi = pace
            else:
                lo = pace
        pace = (lo + hi) / 2
    return best


def show(res):
    key, pace, runners, rate, members, why = res
    if rate is None:
        return "%s %.3f %d LOST %s" % (key, pace, runners, why)
    return "%s %.3f %d %3.0f%% [%s] target %.0f%%" % (key, pace, runners, rate, " ".join("%3d" % m for m in members),
                                                     target(key))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tries", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--search", action="store_true")
    ap.add_argument("items", nargs="+")
    a = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="getaway-tune-")
    jobs = []
    for item in a.items:
        parts = item.split(":")
        paces = [float(x) for x in parts[1].split(",")] if len(parts) > 1 and parts[1] else [
            make_levels.PACE.get(parts[0], 1.0)]
        runners = [int(x) for x in parts[2].split(",")] if len(parts) > 2 else [None]
        for p in paces:
            for n in runners:
                jobs.append((parts[0], p, n))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        if a.search:
            futures = [ex.submit(search, folder, k, n, a.tries, lambda r: print("  " + show(r), flush=True))
                       for (k, _, n) in jobs]
            for f in futures:
                best = f.result()
                if best:
                    print("best " + show(best), flush=True)
        else:
            futures = [ex.submit(measure, folder, k, p, n, a.tries) for (k, p, n) in jobs]
            for f in futures:
                print(show(f.result()), flush=True)


if __name__ == "__main__":
    main()
