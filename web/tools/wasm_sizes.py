#!/usr/bin/env python3
"""What the game's wasm holds: bytes per section, and the code section per library and module.

    web/tools/wasm_sizes.py build/web-obj/getaway.wasm [--top N]

Function names come from the symbol map the link writes beside the program (getaway.js.symbols,
"index:name"); each function's body is counted against the library or module its name says.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
            7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "data count"}

# The first rule a name matches names its owner (names are demangled where c++filt is installed).
OWNERS = [
    ("SQLite", r"^sqlite3|^_?sqlite|^pager|^btree|^vdbe|^yy|^fts|^rtree|^json|^unix|^memdb"),
    ("SDL2", r"^SDL_|^_?SDL|^Emscripten_|^EMSCRIPTENAUDIO|^SDL"),
    ("Bullet", r"^bt|^_Z\w*bt|^btAlign|(^| )bt[A-Z]"),
    ("FreeType", r"^FT_|^ft_|^tt_|^TT_|^cff_|^CFF_|^ps_|^PS_|^af_|^sfnt|^Gzip|^FTC|^pfr|^t1_|^T1_|^t42|^bdf|^pcf|^psh|^gray_|^ft[A-Z]|^tt[A-Z]|^woff"),
    ("HarfBuzz", r"^hb_|^_hb|(^| )OT::|(^| )AAT::|(^| )CFF::|(^| )hb_|^_Z\w*hb_|(^| )graph::"),
    ("FriBidi", r"^fribidi"),
    ("utf8proc", r"^utf8proc"),
    ("nlohmann-json", r"nlohmann::"),
    ("glm", r"glm::"),
    ("tinygltf", r"tinygltf::"),
    ("stb", r"^stbi|^stb_|^stbtt|^stbiw"),
    ("game", r"(^| )getaway::|(^| )game::"),
    ("engine", r"(^| )engine::"),
    ("C++ library", r"(^| )std::|^__cxa|^__cxx|^operator|^__dynamic_cast|^typeinfo|^vtable|(^| )__cxxabiv1|^__gxx|^_Unwind"),
    ("C library", r"^__|^_?[a-z0-9_]+$"),
]


def leb(data, pos):
    result = shift = 0
    while True:
        b = data[pos]
        pos += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return result, pos


def sections(data):
    pos = 8
    while pos < len(data):
        sid = data[pos]
        size, body = leb(data, pos + 1)
        name = SECTIONS.get(sid, str(sid))
        if sid == 0:
            n, p = leb(data, body)
            name = "custom " + data[p:p + n].decode(errors="replace")
        yield sid, name, body, size
        pos = body + size


def imported_functions(data, body):
    count, pos = leb(data, body)
    funcs = 0
    for _ in range(count):
        for _ in range(2):
            n, pos = leb(data, pos)
            pos += n
        kind = data[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(data, pos)
            funcs += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 2:
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 3:
            pos += 2
        else:
            raise ValueError("unknown import kind %d" % kind)
    return funcs


def demangle(names):
    tool = "c++filt"
    try:
        out = subprocess.run([tool], input="\n".join(names), capture_output=True, text=True, check=True).stdout
        lines = out.split("\n")
        if len(lines) >= len(names):
            return lines[:len(names)]
    except (OSError, subprocess.CalledProcessError):
        pass
    return names


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wasm")
    ap.add_argument("--symbols", help="the symbol map (default: <program>.js.symbols beside the wasm)")
    ap.add_argument("--top", type=int, default=0, help="also list the N largest functions")
    a = ap.parse_args()
    with open(a.wasm, "rb") as f:
        data = f.read()
    if data[:4] != b"\0asm":
        print("wasm_sizes: %s is not a wasm file" % a.wasm, file=sys.stderr)
        return 1
    symbols = a.symbols or os.path.splitext(a.wasm)[0] + ".js.symbols"
    names = {}
    if os.path.exists(symbols):
        with open(symbols) as f:
            for line in f:
                i, _, n = line.rstrip("\n").partition(":")
                if i.isdigit():
                    names[int(i)] = n
    else:
        print("wasm_sizes: no symbol map at %s: the code is not split by owner" % symbols, file=sys.stderr)

    print("%-24s %10s" % ("section", "bytes"))
    imports = 0
    bodies = []
    for sid, name, body, size in sections(data):
        print("%-24s %10d" % (name, size))
        if sid == 2:
            imports = imported_functions(data, body)
        if sid == 10:
            count, pos = leb(data, body)
            for i in range(count):
                n, p = leb(data, pos)
                bodies.append((imports + i, p + n - pos))
                pos = p + n
    print("%-24s %10d" % ("total", len(data)))
    if not names:
        return 0
    raw = [names.get(i, "") for i, _ in bodies]
    readable = demangle(raw)
    owners = collections.Counter()
    counts = collections.Counter()
    rules = [(o, re.compile(r)) for o, r in OWNERS]
    listed = []
    for (i, size), name in zip(bodies, readable):
        owner = next((o for o, r in rules if r.search(name)), "other")
        owners[owner] += size
        counts[owner] += 1
        listed.append((size, owner, name))
    total = sum(owners.values())
    print("\n%-24s %10s %8s %6s" % ("code by owner", "bytes", "share", "funcs"))
    for o, s in owners.most_common():
        print("%-24s %10d %7.1f%% %6d" % (o, s, 100.0 * s / total, counts[o]))
    if a.top:
        print("\nlargest functions")
        for size, owner, name in sorted(listed, reverse=True)[:a.top]:
            print("%8d  %-14s %s" % (size, owner, name[:110]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
