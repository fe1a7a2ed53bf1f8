#!/usr/bin/env python3
"""Stages the browser build into a folder any static server can serve.

What the menu needs (its scenes, templates, config, the English and German text tables and the UI
faces) is one bundle the page loads before the game starts; the levels, models and music loops
are a second bundle fetched once the menu is up; every other text table is a file of its own, which the page
fetches beside the menu's bundle when the browser asks for its language; every other face is a
file of its own, fetched when a text first needs it. Each bundle is a
little-endian u32 length, a JSON index {"files": [{"path", "offset", "size"}]} and the files'
bytes. Every file is also written gzip- and (where the brotli tool is installed) brotli-
compressed beside itself, for servers that send them as they are.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

from subset_faces import subset_faces

MENU_DATA = ["scenes", "templates", "config", "locale"]
# The text tables in the menu's bundle; the others are fetched as the browser's language asks.
MENU_LANGUAGES = ["en", "de"]
PLAY_DATA = ["levels", "models", "music"]
# The game's own web pages (its privacy policy): served beside the game's page, where the game's
# links open them.
PAGES_DATA = ["policy"]
# The faces of the UI: the first two of each chain (see engine/text/FontSet.cpp).
MENU_FACES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
COMPRESSED = (".js", ".wasm", ".bundle", ".ttf", ".ttc", ".html", ".json", ".webmanifest", ".css", ".svg")


def in_menu(dest):
    """Whether a file of MENU_DATA goes into the menu's bundle (all but the other languages' tables)."""
    if not dest.startswith("/assets/locale/"):
        return True
    return os.path.splitext(os.path.basename(dest))[0] in MENU_LANGUAGES


def files_under(root, folder):
    base = os.path.join(root, folder)
    out = []
    for dirpath, _, names in os.walk(base):
        for n in sorted(names):
            full = os.path.join(dirpath, n)
            out.append((full, "/assets/" + os.path.relpath(full, root).replace(os.sep, "/")))
    return sorted(out, key=lambda p: p[1])


def write_bundle(path, entries):
    index, blobs, offset = [], [], 0
    for src, dest in entries:
        with open(src, "rb") as f:
            data = f.read()
        index.append({"path": dest, "offset": offset, "size": len(data)})
        blobs.append(data)
        offset += len(data)
    head = json.dumps({"files": index}, separators=(",", ":")).encode()
    with open(path, "wb") as f:
        f.write(struct.pack("<I", len(head)))
        f.write(head)
        for b in blobs:
            f.write(b)


def compress(path, brotli, cache):
    """Writes path.gz and path.br; the same bytes are compressed once (kept in `cache`)."""
    with open(path, "rb") as f:
        data = f.read()
    key = os.path.join(cache, hashlib.sha256(data).hexdigest())
    if not os.path.exists(key + ".gz"):
        with open(key + ".gz.part", "wb") as f:
            f.write(gzip.compress(data, 9, mtime=0))
        os.replace(key + ".gz.part", key + ".gz")
    shutil.copy(key + ".gz", path + ".gz")
    if not brotli:
        return
    if not os.path.exists(key + ".br"):
        # The best quality takes a minute on the large faces; they get a quick one.
        quality = "11" if len(data) < (4 << 20) else "7"
        subprocess.run([brotli, "-f", "-q", quality, "-o", key + ".br.part", path], check=True)
        os.replace(key + ".br.part", key + ".br")
    shutil.copy(key + ".br", path + ".br")


def stage_floor(a):
    """The benchmark's empty page: its program and page, compressed as the game's are."""
    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    os.makedirs(a.out)
    for name in ["floor_empty_page.js", "floor_empty_page.wasm"]:
        shutil.copy(os.path.join(a.program, name), os.path.join(a.out, name))
    shutil.copy(os.path.join(a.page, "index.html"), os.path.join(a.out, "index.html"))
    cache = os.path.join(a.program, "compressed")
    os.makedirs(cache, exist_ok=True)
    for n in os.listdir(a.out):
        compress(os.path.join(a.out, n), shutil.which("brotli"), cache)
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--floor", action="store_true", help="stage the benchmark's empty page instead")
    ap.add_argument("--out", required=True)
    ap.add_argument("--program", required=True, help="the folder with getaway.js and getaway.wasm")
    ap.add_argument("--data")
    ap.add_argument("--fonts")
    ap.add_argument("--page", required=True)
    ap.add_argument("--icons", default="")
    ap.add_argument("--version", default="")
    a = ap.parse_args()
    if a.floor:
        return stage_floor(a)

    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "fonts"))
    for name in ["getaway.js", "getaway.wasm"]:
        shutil.copy(os.path.join(a.program, name), os.path.join(out, name))

    menu, tables = [], []
    for folder in MENU_DATA:
        for src, dest in files_under(a.data, folder):
            (menu if in_menu(dest) else tables).append((src, dest))
    # The UI faces keep the characters of the menu's own files: a language fetched later brings
    # its letters through the faces' rests, as a typed name does.
    cut = subset_faces(a.fonts, MENU_FACES, [src for src, _ in menu], os.path.join(a.program, "menu-faces"),
                       os.path.join(a.program, "compressed"))
    rests = []
    for face, (path, rest) in zip(MENU_FACES, cut):
        menu.append((path, "/fonts/" + face))
        if rest:
            shutil.copy(rest, os.path.join(out, "fonts", os.path.basename(rest)))
            rests.append(os.path.basename(rest))
    write_bundle(os.path.join(out, "menu.bundle"), menu)
    play = []
    for folder in PLAY_DATA:
        play += files_under(a.data, folder)
    write_bundle(os.path.join(out, "play.bundle"), play)
    languages = []
    if tables:
        os.makedirs(os.path.join(out, "locale"))
    for src, dest in tables:
        shutil.copy(src, os.path.join(out, "locale", os.path.basename(src)))
        languages.append(os.path.splitext(os.path.basename(src))[0])
    faces = sorted(n for n in os.listdir(a.fonts) if n not in MENU_FACES)
    for n in faces:
        shutil.copy(os.path.join(a.fonts, n), os.path.join(out, "fonts", n))

    pages = []
    for folder in PAGES_DATA:
        src = os.path.join(a.data, folder)
        if not os.path.isdir(src):
            continue
        os.makedirs(os.path.join(out, folder))
        for n in sorted(os.listdir(src)):
            shutil.copy(os.path.join(src, n), os.path.join(out, folder, n))
            pages.append(folder + "/" + n)

    icons = []
    if a.icons and os.path.isdir(a.icons):
        os.makedirs(os.path.join(out, "icons"))
        for n in sorted(os.listdir(a.icons)):
            if n.endswith(".png"):
                shutil.copy(os.path.join(a.icons, n), os.path.join(out, "icons", n))
                icons.append("icons/" + n)

    # The build's identity: every byte the page may load.
    digest = hashlib.sha256()
    built = (["getaway.js", "getaway.wasm", "menu.bundle", "play.bundle"] + ["fonts/" + n for n in faces + rests] +
             ["locale/" + l + ".json" for l in languages] + icons + pages)
    for rel in built:
        with open(os.path.join(out, rel), "rb") as f:
            digest.update(rel.encode() + b"\0" + f.read())
    for n in sorted(os.listdir(a.page)):
        with open(os.path.join(a.page, n), "rb") as f:
            digest.update(n.encode() + b"\0" + f.read())
    build_hash = digest.hexdigest()[:16]

    sizes = {rel: os.path.getsize(os.path.join(out, rel)) for rel in built}
    # The service worker keeps what a visit needs to play offline; faces are kept as they arrive.
    precache = ["./", "index.html", "page.js", "ui-tree.js", "manifest.webmanifest", "build.json",
                "getaway.js", "getaway.wasm", "menu.bundle", "play.bundle"] + icons + pages
    subst = {
        "@BUILD_HASH@": build_hash,
        "@VERSION@": a.version,
        "@PRECACHE@": json.dumps(precache),
        "@LANGUAGES@": json.dumps(languages),
        "@ICONS@": json.dumps([{"src": i, "sizes": os.path.basename(i)[:-4] + "x" + os.path.basename(i)[:-4],
                                "type": "image/png", "purpose": "any maskable"} for i in icons]),
    }
    for n in sorted(os.listdir(a.page)):
        with open(os.path.join(a.page, n), encoding="utf-8") as f:
            text = f.read()
        for k, v in subst.items():
            text = text.replace(k, v)
        with open(os.path.join(out, n), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(out, "build.json"), "w") as f:
        json.dump({"hash": build_hash, "version": a.version, "sizes": sizes}, f, indent=1)

    brotli = shutil.which("brotli")
    cache = os.path.join(a.program, "compressed")
    os.makedirs(cache, exist_ok=True)
    for dirpath, _, names in os.walk(out):
        for n in names:
            if n.endswith(COMPRESSED):
                compress(os.path.join(dirpath, n), brotli, cache)
    return 0


if __name__ == "__main__":
    sys.exit(main())
