#!/usr/bin/env python3
"""Draws the library's small interface images (plain PNG, RGBA, no dependencies).

Run from this folder; it rewrites images/*.png.
"""
import math
import os
import struct
import zlib

GREY = (200, 200, 200)
DARK = (90, 90, 90)
WHITE = (240, 240, 240)
ORANGE = (247, 147, 30)
RED = (195, 75, 75)
GREEN = (91, 156, 91)
BLUE = (51, 103, 169)


def write_png(path, w, h, pixels):
    raw = b''.join(b'\x00' + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def render(size, layers):
    """layers: list of (colour, inside(x, y) -> bool) painted in order, 4x4 supersampled."""
    w, h = size
    px = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for colour, inside in layers:
                n = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                            n += 1
                cov = n / 16.0
                if cov == 0:
                    continue
                # "over" compositing in straight alpha
                na = cov + a * (1 - cov)
                r = (colour[0] * cov + r * a * (1 - cov)) / na
                g = (colour[1] * cov + g * a * (1 - cov)) / na
                b = (colour[2] * cov + b * a * (1 - cov)) / na
                a = na
            i = (y * w + x) * 4
            px[i:i + 4] = [int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))]
    return px


def circle(cx, cy, rad):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def poly(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def line(xa, ya, xb, yb, width):
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def tri_right(x0, y0, x1, y1):
    return poly([(x0, y0), (x1, (y0 + y1) / 2), (x0, y1)])


def tri_left(x0, y0, x1, y1):
    return poly([(x1, y0), (x0, (y0 + y1) / 2), (x1, y1)])


S = 16
images = {
    'SearchFieldCancel.png': ((14, 14), [(GREY, circle(7, 7, 6.5)),
                                         (DARK, union(line(4.5, 4.5, 9.5, 9.5, 1.6), line(9.5, 4.5, 4.5, 9.5, 1.6)))]),
    'HSplit.png': ((S, S), [(GREY, union(rect(1, 2, 15, 7), rect(1, 9, 15, 14)))]),
    'VSplit.png': ((S, S), [(GREY, union(rect(1, 2, 7, 14), rect(9, 2, 15, 14)))]),
    'PanelMenu.png': ((S, S), [(GREY, union(rect(2, 3, 14, 4.5), rect(2, 7, 14, 8.5), rect(2, 11, 14, 12.5)))]),
    'TCPlayForwardActive.png': ((S, S), [(ORANGE, tri_right(4, 2, 13, 14))]),
    'TCPlayForward.png': ((S, S), [(GREY, tri_right(4, 2, 13, 14))]),
    'TCPlayBackwardActive.png': ((S, S), [(ORANGE, tri_left(3, 2, 12, 14))]),
    'TCPlayBackward.png': ((S, S), [(GREY, tri_left(3, 2, 12, 14))]),
    'ColorSwatches.png': ((S, S), [(RED, rect(1, 1, 7, 7)), (GREEN, rect(9, 1, 15, 7)),
                                   (BLUE, rect(1, 9, 7, 15)), (ORANGE, rect(9, 9, 15, 15))]),
    'Warning.png': ((S, S), [(ORANGE, poly([(8, 1), (15, 15), (1, 15)])),
                             (DARK, union(rect(7.2, 5, 8.8, 10.5), rect(7.2, 12, 8.8, 13.5)))]),
    'TCKeyForward.png': ((S, S), [(GREY, union(poly([(8, 3), (13, 8), (8, 13), (3, 8)]), tri_right(13, 5, 16, 11)))]),
    'TCKeyBackward.png': ((S, S), [(GREY, union(poly([(8, 3), (13, 8), (8, 13), (3, 8)]), tri_left(0, 5, 3, 11)))]),
    'FontFileNameToggle.png': ((S, S), [(GREY, union(rect(3, 1, 11, 15), tri_right(11, 1, 14, 4))), (DARK, rect(5, 6, 11, 7))]),
    'PlayStop.png': ((S, S), [(GREY, rect(3, 3, 13, 13))]),
    'TCStop.png': ((S, S), [(GREY, rect(4, 4, 12, 12))]),
    'ArrowWhiteRight.png': ((S, S), [(WHITE, tri_right(5, 3, 12, 13))]),
    'ArrowWhiteLeft.png': ((S, S), [(WHITE, tri_left(4, 3, 11, 13))]),
    'PlayBounce.png': ((S, S), [(GREY, union(tri_right(9, 4, 15, 12), tri_left(1, 4, 7, 12)))]),
    'PlayRepeat.png': ((S, S), [(GREY, union(ring(8, 8, 4, 6), tri_right(11, 1, 15, 7)))]),
    'PlayContinue.png': ((S, S), [(GREY, union(tri_right(2, 3, 9, 13), tri_right(8, 3, 15, 13)))]),
    'FrameSkipForwards.png': ((S, S), [(GREY, union(tri_right(2, 3, 11, 13), rect(11, 3, 13, 13)))]),
    'FrameSkipBackwards.png': ((S, S), [(GREY, union(tri_left(5, 3, 14, 13), rect(3, 3, 5, 13)))]),
    'FontOpenType.png': ((S, S), [(GREY, ring(8, 8, 3, 6))]),
    'FontTrueType.png': ((S, S), [(GREY, union(rect(2, 2, 14, 4), rect(7, 2, 9, 14)))]),
    'TabClose.png': ((S, S), [(GREY, union(line(4, 4, 12, 12, 1.8), line(12, 4, 4, 12, 1.8)))]),
    'TabCloseDown.png': ((S, S), [(GREY, circle(8, 8, 7)), (DARK, union(line(4.5, 4.5, 11.5, 11.5, 1.8), line(11.5, 4.5, 4.5, 11.5, 1.8)))]),
    'Unlock.png': ((S, S), [(GREY, union(rect(3, 8, 13, 15), ring(11, 5, 2.2, 3.6)))]),
    'Lock.png': ((S, S), [(GREY, union(rect(3, 8, 13, 15), ring(8, 6, 2.2, 3.6)))]),
    'ColorWheel.png': ((S, S), [(RED, lambda x, y: circle(8, 8, 7)(x, y) and x >= 8 and y < 8),
                                (GREEN, lambda x, y: circle(8, 8, 7)(x, y) and x >= 8 and y >= 8),
                                (BLUE, lambda x, y: circle(8, 8, 7)(x, y) and x < 8 and y >= 8),
                                (ORANGE, lambda x, y: circle(8, 8, 7)(x, y) and x < 8 and y < 8)]),
    'TCStart.png': ((S, S), [(GREY, union(rect(2, 3, 4, 13), tri_left(4, 3, 13, 13)))]),
    'TCEnd.png': ((S, S), [(GREY, union(rect(12, 3, 14, 13), tri_right(3, 3, 12, 13)))]),
    'TCFrameForward.png': ((S, S), [(GREY, union(tri_right(3, 3, 10, 13), rect(11, 3, 13, 13)))]),
    'TCFrameBackward.png': ((S, S), [(GREY, union(tri_left(6, 3, 13, 13), rect(3, 3, 5, 13)))]),
    'TCIntervalForward.png': ((S, S), [(GREY, union(tri_right(1, 3, 8, 13), tri_right(7, 3, 14, 13), rect(14, 3, 15, 13)))]),
    'TCIntervalBackward.png': ((S, S), [(GREY, union(tri_left(2, 3, 9, 13), tri_left(8, 3, 15, 13), rect(1, 3, 2, 13)))]),
    'TBColorSampleTool.png': ((S, S), [(GREY, union(line(3, 13, 10, 6, 2.5), circle(11.5, 4.5, 3)))]),
    'TextEditorUnderline.png': ((S, S), [(GREY, union(line(5, 2, 5, 9, 1.8), line(11, 2, 11, 9, 1.8), ring(8, 9, 2.1, 3.9), rect(3, 13, 13, 14.5)))]),
    'TextEditorBold.png': ((S, S), [(GREY, union(rect(4, 2, 6.5, 14), ring(8, 5, 1.6, 3.4), ring(8.5, 10.8, 1.6, 3.4), rect(4, 2, 8, 3.4), rect(4, 12.6, 8.5, 14)))]),
    'TextEditorItalic.png': ((S, S), [(GREY, union(line(10, 2, 6, 14, 1.8), rect(7, 2, 13, 3.2), rect(3, 12.8, 9, 14)))]),
    'TextEditorLeft.png': ((S, S), [(GREY, union(rect(2, 3, 14, 4.2), rect(2, 6, 10, 7.2), rect(2, 9, 14, 10.2), rect(2, 12, 10, 13.2)))]),
    'TextEditorRight.png': ((S, S), [(GREY, union(rect(2, 3, 14, 4.2), rect(6, 6, 14, 7.2), rect(2, 9, 14, 10.2), rect(6, 12, 14, 13.2)))]),
    'TextEditorCentre.png': ((S, S), [(GREY, union(rect(2, 3, 14, 4.2), rect(4, 6, 12, 7.2), rect(2, 9, 14, 10.2), rect(4, 12, 12, 13.2)))]),
    'TextEditorJustify.png': ((S, S), [(GREY, union(rect(2, 3, 14, 4.2), rect(2, 6, 14, 7.2), rect(2, 9, 14, 10.2), rect(2, 12, 14, 13.2)))]),
}

if __name__ == '__main__':
    os.makedirs('images', exist_ok=True)
    for name, ((w, h), layers) in sorted(images.items()):
        write_png(os.path.join('images', name), w, h, render((w, h), layers))
