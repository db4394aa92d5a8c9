#!/usr/bin/env python3
"""Assembles the browser build's site. Usage: web_site.py BUILD_DIR SITE_SOURCES OUT_DIR.
The program (kart.js, kart.wasm, kart.data), the page's script and the icons get a hash of their
content in their names; index.html, manifest.webmanifest and sw.js keep theirs and name the
others. Each compressible file gets a .gz beside it (and a .br where python has brotli), which
the server sends when the browser accepts it."""
import gzip
import hashlib
import json
import os
import shutil
import struct
import sys
import zlib

COMPRESSIBLE = (".js", ".wasm", ".data", ".html", ".webmanifest", ".svg", ".json")


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:12]


def png(size):
    """The icon: a tyre on the game's orange, drawn here so that no picture file is needed."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (size / 2)
            if d < 0.22:
                px = (0xD8, 0xD8, 0xD8)
            elif d < 0.30:
                px = (0x55, 0x55, 0x55)
            elif d < 0.62:
                px = (0x22, 0x22, 0x22)
            else:
                px = (0xF2, 0x8C, 0x1C)
            row += bytes(px)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    build, sources, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):  # earlier builds' files: the worker's list names only this one's
        path = os.path.join(out, name)
        if os.path.isfile(path) or os.path.islink(path):
            os.remove(path)
    files = {}

    def put(logical, data, hashed=True):
        stem, ext = os.path.splitext(logical)
        name = f"{stem}.{content_hash(data)}{ext}" if hashed else logical
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        files[logical] = name
        return name

    for logical in ("kart.wasm", "kart.data", "kart.js"):
        with open(os.path.join(build, logical), "rb") as f:
            put(logical, f.read())
    with open(os.path.join(sources, "kart_page.js"), "rb") as f:
        put("kart_page.js", f.read())
    for size in (192, 512):
        put(f"icon-{size}.png", png(size))

    manifest = {
        "name": "Kart", "short_name": "Kart", "start_url": "./", "scope": "./", "display": "fullscreen",
        "orientation": "landscape", "background_color": "#000000", "theme_color": "#000000",
        "icons": [{"src": files[f"icon-{s}.png"], "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any maskable"}
                  for s in (192, 512)],
    }
    put("manifest.webmanifest", json.dumps(manifest, indent=1).encode(), hashed=False)

    with open(os.path.join(sources, "index.html"), encoding="utf-8") as f:
        page = f.read()
    locate = {k: v for k, v in files.items() if k in ("kart.wasm", "kart.data")}
    page = (page.replace("@KART_FILES@", json.dumps(locate)).replace("@KART_PAGE_JS@", files["kart_page.js"])
            .replace("@KART_JS@", files["kart.js"]).replace("@KART_ICON@", files["icon-192.png"]))
    put("index.html", page.encode(), hashed=False)

    cached = ["./"] + sorted(v for k, v in files.items() if k != "index.html")
    version = content_hash("".join(cached).encode())
    with open(os.path.join(sources, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@KART_VERSION@", version).replace("@KART_CACHED@", json.dumps(cached))
    put("sw.js", worker.encode(), hashed=False)

    try:
        import brotli  # noqa: F401 (only where Debian's python3-brotli is installed)
    except ImportError:
        brotli = None
    total = 0
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            data = f.read()
        total += len(data)
        if name.endswith(COMPRESSIBLE):
            with open(path + ".gz", "wb") as f:
                f.write(gzip.compress(data, 9, mtime=0))
            if brotli:
                with open(path + ".br", "wb") as f:
                    f.write(brotli.compress(data))
    print(f"web_site: {len(files)} files, {total} bytes before compression, in {out}")


if __name__ == "__main__":
    main()
