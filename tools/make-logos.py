#!/usr/bin/env python3
"""Draws the editor's two logos (RGBA PNG) into plugin/web/: the product logo, 488 x 85, and the
maker logo, 526 x 135. Dark ink on transparency, so the page can invert them for its dark mode.

    python3 tools/make-logos.py
"""
import math
import os
import struct
import zlib

# A 5 x 7 pixel alphabet: the lo-fi converter stage, in letters.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
}

INK = (24, 24, 28)
SUPERSAMPLE = 4


class Canvas:
    """Coverage canvas drawn at SUPERSAMPLE times the size and averaged down (anti-aliasing)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.w, self.h = width * SUPERSAMPLE, height * SUPERSAMPLE
        self.cov = bytearray(self.w * self.h)

    def rect(self, x0, y0, x1, y1):
        s = SUPERSAMPLE
        for y in range(max(0, int(y0 * s)), min(self.h, int(y1 * s))):
            row = y * self.w
            for x in range(max(0, int(x0 * s)), min(self.w, int(x1 * s))):
                self.cov[row + x] = 1

    def disc(self, cx, cy, r):
        s = SUPERSAMPLE
        for y in range(max(0, int((cy - r) * s)), min(self.h, int((cy + r) * s) + 1)):
            for x in range(max(0, int((cx - r) * s)), min(self.w, int((cx + r) * s) + 1)):
                if (x / s - cx) ** 2 + (y / s - cy) ** 2 <= r * r:
                    self.cov[y * self.w + x] = 1

    def text(self, word, x, y, cell, gap):
        """Pixel letters whose cells are squares of `cell` with `gap` between them."""
        for letter in word:
            for row, bits in enumerate(GLYPHS[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        px, py = x + col * cell, y + row * cell
                        self.rect(px + gap / 2, py + gap / 2, px + cell - gap / 2, py + cell - gap / 2)
            x += 6 * cell
        return x

    def png(self):
        s = SUPERSAMPLE
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)  # filter: none
            for x in range(self.width):
                total = 0
                for sy in range(s):
                    row = (y * s + sy) * self.w + x * s
                    total += sum(self.cov[row:row + s])
                raw.extend((*INK, round(255 * total / (s * s))))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def product_logo():
    c = Canvas(488, 85)
    # A decaying train of echoes, then the name.
    for i in range(9):
        height = 64 * math.exp(-i / 3.2)
        c.rect(4 + i * 9, 74 - height, 10 + i * 9, 74)
    c.rect(4, 77, 84, 80)
    c.text("BRENVALE", 104, 16, 7.6, 1.4)
    return c


def maker_logo():
    c = Canvas(526, 135)
    # A ring of dots around a solid centre, the studio's mark.
    for i in range(12):
        a = 2 * math.pi * i / 12
        c.disc(66 + 46 * math.cos(a), 67 + 46 * math.sin(a), 7 if i % 3 else 10)
    c.disc(66, 67, 22)
    c.text("TALLMOR", 142, 35, 9.2, 1.8)
    return c


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plugin", "web")
    for name, canvas in (("logo-brenvale.png", product_logo()), ("logo-tallmor.png", maker_logo())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()
