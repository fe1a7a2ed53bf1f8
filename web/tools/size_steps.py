"""What each step of cutting the download saved: the files each step's build wrote, side by side.

    python3 web/tools/size_steps.py [--doc docs/web.md] "LABEL=FILE" ...

Each FILE (a wasm or a bundle, as a build wrote it) is weighed raw and as the page sends it
(brotli, as web/tools/stage.py writes it); each row says what it saved against the row before
of the same kind (the file's suffix). With --doc the table replaces the one between the
`<!-- size-steps -->` marks of that file.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys


def brotli_size(path):
    tool = shutil.which("brotli")
    if not tool:
        return None
    out = subprocess.run([tool, "-c", "-q", "11", path], capture_output=True, check=True).stdout
    return len(out)


def table(steps):
    rows = ["| step | file | raw bytes | brotli bytes | saved (brotli) |", "|---|---|---:|---:|---:|"]
    last = {}
    for label, path in steps:
        kind = os.path.splitext(path)[1]
        raw = os.path.getsize(path)
        br = brotli_size(path)
        saved = ""
        if kind in last and br is not None and last[kind] is not None:
            saved = "%d" % (last[kind] - br)
        last[kind] = br
        rows.append("| %s | %s | %d | %s | %s |" % (label, os.path.basename(path), raw, "-" if br is None else br, saved))
    return "\n".join(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--doc")
    ap.add_argument("steps", nargs="+", help="LABEL=FILE")
    a = ap.parse_args()
    steps = []
    for s in a.steps:
        label, sep, path = s.partition("=")
        if not sep or not os.path.isfile(path):
            print("size_steps: '%s' is not LABEL=FILE of a file" % s, file=sys.stderr)
            return 2
        steps.append((label, path))
    text = table(steps)
    print(text)
    if a.doc:
        with open(a.doc, encoding="utf-8") as f:
            doc = f.read()
        block = "<!-- size-steps -->\n" + text + "\n<!-- /size-steps -->"
        if "<!-- size-steps -->" not in doc:
            print("size_steps: %s has no <!-- size-steps --> marks" % a.doc, file=sys.stderr)
            return 1
        doc = re.sub(r"<!-- size-steps -->.*?<!-- /size-steps -->", lambda _: block, doc, flags=re.S)
        with open(a.doc, "w", encoding="utf-8") as f:
            f.write(doc)
    return 0


if __name__ == "__main__":
    sys.exit(main())
