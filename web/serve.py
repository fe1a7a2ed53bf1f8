#!/usr/bin/env python3
"""Serves the staged page (build/web/) as a phone's browser wants it.

Files are sent as the build compressed them (name.br or name.gz beside name) with the matching
Content-Encoding, and with the right Content-Type (application/wasm lets the browser compile the
game while it streams in). The page, its service worker and its build list are always asked for
again; everything else may be cached, since a new build has a new service worker.
"""
import argparse
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".bundle": "application/octet-stream",
    ".ttf": "font/ttf",
    ".ttc": "font/collection",
    ".png": "image/png",
    ".css": "text/css",
}
ALWAYS_ASKED = {"index.html", "sw.js", "build.json", ""}


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                self.send_response(301)
                self.send_header("Location", self.path.split("?")[0] + "/")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        chosen, encoding = path, None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, enc
                break
        ext = os.path.splitext(path)[1]
        f = open(chosen, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        name = os.path.relpath(path, self.directory).replace(os.sep, "/")
        self.send_header("Cache-Control", "no-cache" if name in ALWAYS_ASKED or name.endswith(".html") else "max-age=60")
        self.end_headers()
        return f


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, handler, ipv6):
        if ipv6:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)


def lan_addresses():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent; this only picks the outgoing address
            return [s.getsockname()[0]]
    except OSError:
        return []


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default="build/web")
    ap.add_argument("--host", default="127.0.0.1", help="0.0.0.0 serves on every address (a phone on the LAN)")
    ap.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.root, "index.html")):
        print(f"serve: {a.root} holds no page (build it with scripts/web --no-serve)", file=sys.stderr)
        return 2

    def handler(*args, **kwargs):
        return Handler(*args, directory=os.path.abspath(a.root), **kwargs)

    server = Server((a.host, a.port), handler, ":" in a.host)
    server.verbose = a.verbose
    port = server.server_address[1]
    shown = a.host if a.host not in ("0.0.0.0", "::") else "127.0.0.1"
    print(f"http://{shown}:{port}/", flush=True)
    if a.host in ("0.0.0.0", "::"):
        for addr in lan_addresses():
            print(f"on the LAN: http://{addr}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
