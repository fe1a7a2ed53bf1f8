"""The UI faces cut down for the menu's bundle.

The two UI faces are ~700 KB each, most of it scripts a menu never draws. The menu's copy keeps
the Latin, Greek and Cyrillic letters most names are typed in (KEPT_RANGES) and every character
of the game's own texts. Everything else of these faces (the rest of those scripts, symbols, box
drawing, scripts such as Armenian and Georgian) goes into a face of its own, the face's rest (`rest_name`), which the
engine's chain holds right after the UI face and the page fetches when a name first needs it
(so such a name is drawn as on the desktop); anything else falls through to the later faces,
fetched the same way. Cut with Debian's hb-subset; when it is missing the faces go whole, and no
rest is written, saying so.

The copies leave out the faces' hinting programs (a sixth of DejaVu Sans, compressed): the
engine asks FreeType for light hinting, which then comes from its auto-hinter; on a phone's
dense screen the two are hard to tell apart.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys

# Basic Latin, Latin-1 and Latin Extended-A (with Romanian's comma-below letters), the Greek and
# the Russian Cyrillic letters, the general punctuation, the currency signs, the replacement mark:
# what most names are typed in. The rest of the faces (Vietnamese, polytonic Greek, the rest of
# Cyrillic, phonetic letters, combining marks, symbols, other scripts) is a fetch away.
KEPT_RANGES = [(0x0020, 0x017F), (0x0218, 0x021B), (0x0370, 0x03FF), (0x0400, 0x045F), (0x2000, 0x206F),
               (0x20A0, 0x20CF), (0xFFFD, 0xFFFD)]


def _cmap_of_face(data, base):
    """The code points of the sfnt at `base` in `data` (cmap formats 4 and 12)."""
    num_tables = struct.unpack_from(">H", data, base + 4)[0]
    cmap = None
    for i in range(num_tables):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, base + 12 + 16 * i)
        if tag == b"cmap":
            cmap = offset
    points = set()
    if cmap is None:
        return points
    count = struct.unpack_from(">H", data, cmap + 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        if platform not in (0, 3):
            continue
        sub = cmap + offset
        fmt = struct.unpack_from(">H", data, sub)[0]
        if fmt == 4:
            segs = struct.unpack_from(">H", data, sub + 6)[0] // 2
            ends = struct.unpack_from(">%dH" % segs, data, sub + 14)
            starts = struct.unpack_from(">%dH" % segs, data, sub + 16 + 2 * segs)
            for s, e in zip(starts, ends):
                if s != 0xFFFF:
                    points.update(range(s, e + 1))
        elif fmt == 12:
            groups = struct.unpack_from(">I", data, sub + 12)[0]
            for g in range(groups):
                s, e, _ = struct.unpack_from(">III", data, sub + 16 + 12 * g)
                points.update(range(s, e + 1))
    return points


def code_points(path):
    """Every code point a font file maps (a collection's faces together)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] == b"ttcf":
        n = struct.unpack_from(">I", data, 8)[0]
        bases = struct.unpack_from(">%dI" % n, data, 12)
    else:
        bases = [0]
    points = set()
    for b in bases:
        points |= _cmap_of_face(data, b)
    return points


def text_points(files):
    """Every character in the given text files of the game (scenes, tables, templates)."""
    points = set()
    for path in files:
        try:
            with open(path, encoding="utf-8") as f:
                points.update(ord(c) for c in f.read())
        except (UnicodeDecodeError, OSError):
            pass
    return {p for p in points if p >= 0x20}


def rest_name(face):
    """The file of a UI face's rest: "DejaVuSans.ttf" -> "DejaVuSans-Rest.ttf" (engine/text/FontSet.cpp)."""
    stem, ext = os.path.splitext(face)
    return stem + "-Rest" + ext


def _cut(tool, src, points, options, cache, dest):
    spec = ",".join("%X" % p for p in sorted(points))
    with open(src, "rb") as f:
        key = hashlib.sha256(f.read() + spec.encode() + " ".join(options).encode()).hexdigest()
    cached = os.path.join(cache, key + ".subset")
    if not os.path.exists(cached):
        subprocess.run([tool, "--unicodes=" + spec, *options, "--output-file=" + cached + ".part", src], check=True)
        os.replace(cached + ".part", cached)
    shutil.copy(cached, dest)


def subset_faces(fonts, faces, text_files, out, cache):
    """Writes each of `faces` (cut down to KEPT_RANGES and the characters of `text_files`) and its
    rest into `out`; returns [(menu copy, rest or None)]."""
    os.makedirs(out, exist_ok=True)
    os.makedirs(cache, exist_ok=True)
    tool = shutil.which("hb-subset")
    if not tool:
        print("stage: hb-subset is missing (libharfbuzz-bin); the UI faces go whole", file=sys.stderr)
    wanted = text_points(text_files)
    for lo, hi in KEPT_RANGES:
        wanted.update(range(lo, hi + 1))
    paths = []
    for face in faces:
        src = os.path.join(fonts, face)
        dest = os.path.join(out, face)
        if not tool:
            shutil.copy(src, dest)
            paths.append((dest, None))
            continue
        own = code_points(src)
        # All the rest, also what later faces have: the chain reaches the rest first, as the
        # desktop reaches the whole face first.
        rest = own - wanted
        _cut(tool, src, own & wanted, ["--no-hinting"], cache, dest)
        rest_dest = os.path.join(out, rest_name(face))
        # The rest keeps its hinting: it is fetched on its own, and the auto-hinter knows little
        # of the scripts in it.
        _cut(tool, src, rest, [], cache, rest_dest)
        paths.append((dest, rest_dest))
    return paths
