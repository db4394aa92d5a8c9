#!/usr/bin/env python3
"""Cuts DejaVu Sans and the CJK fallback to the glyphs the game shows, for the browser build.
Usage: web_fonts.py OUT_DIR SOURCE_DIR. The glyphs: every non-ASCII character in the game's
sources (the eight languages' tables, the UI) plus ASCII, Latin and Cyrillic, which a player may
type. Anything else is drawn as the font's missing-glyph box, never a failure."""
import os
import sys

from fontTools import subset

FONTS = {
    "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DroidSansFallbackFull.ttf": "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
}
RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x400, 0x4FF), (0x2000, 0x206F), (0x20A0, 0x20BF), (0x2190, 0x21FF),
          (0x25A0, 0x25FF), (0x3000, 0x303F), (0xFF00, 0xFFEF)]


def source_characters(root):
    chars = set()
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7E)
    return chars


def main():
    out, src = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    codepoints = {ord(c) for c in source_characters(src)}
    for lo, hi in RANGES:
        codepoints.update(range(lo, hi + 1))
    options = subset.Options()
    options.notdef_outline = True  # a character outside the cut shows as a box
    options.layout_features = ["*"]
    options.hinting = False
    for name, path in FONTS.items():
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=codepoints)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out, name), options)
        print(f"web_fonts: {name}: {os.path.getsize(path)} -> {os.path.getsize(os.path.join(out, name))} bytes")


if __name__ == "__main__":
    main()
