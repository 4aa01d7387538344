#!/usr/bin/env python3
"""Writes the two check box strips of the location list as 16-colour BMP files.

Each strip is a row of three square cells, left to right: unchecked, checked,
indeterminate. checkbox-30996.bmp is the raised look (11x11 cells) that the
program draws; checkbox-30995.bmp is the flat look (13x13 cells), kept beside it
so both artworks live in one place. The colours are fixed on purpose: the boxes
must look the same whatever colour scheme the desktop uses.

The pictures are built here from their pixel rules instead of being drawn in
an editor, so a reviewer can read every pixel off this file and the output is
byte for byte reproducible. Standard library only:

    python3 res/make-checkbox-bitmaps.py [output-folder]

The output folder defaults to the folder of this script.
"""

import os
import struct
import sys

# The usual 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK = 0
LIGHT_GREY = 7
GREY = 8
WHITE = 15

# Tick of the raised look: row -> columns, counted from the cell's top-left.
TICK = {
    2: [8],
    3: [7, 8],
    4: [2, 6, 7, 8],
    5: [2, 3, 5, 6, 7],
    6: [2, 3, 4, 5, 6],
    7: [3, 4, 5],
    8: [4],
}


def framed_cell(size, frame, inside):
    """A size x size cell whose outermost pixel ring is frame, the rest inside."""
    return [[frame if x in (0, size - 1) or y in (0, size - 1) else inside
             for x in range(size)] for y in range(size)]


def raised_cells():
    unchecked = framed_cell(11, GREY, WHITE)
    checked = framed_cell(11, GREY, WHITE)
    indeterminate = framed_cell(11, GREY, LIGHT_GREY)
    for y, xs in TICK.items():
        for x in xs:
            checked[y][x] = BLACK
            indeterminate[y][x] = GREY
    return [unchecked, checked, indeterminate]


def flat_cells():
    unchecked = framed_cell(13, BLACK, WHITE)
    checked = framed_cell(13, BLACK, WHITE)
    for y in range(1, 12):
        checked[y][y] = BLACK
        checked[y][12 - y] = BLACK
    indeterminate = framed_cell(13, BLACK, WHITE)
    for y in range(1, 12):
        for x in range(1, 12):
            indeterminate[y][x] = BLACK if (x + y) % 2 == 0 else WHITE
    return [unchecked, checked, indeterminate]


def strip(cells):
    """Joins the cells left to right into rows of palette indexes."""
    return [sum((cell[y] for cell in cells), []) for y in range(len(cells[0]))]


def bmp_bytes(rows):
    """A bottom-up 4-bit BMP with the 16-colour palette; rows hold palette indexes."""
    height = len(rows)
    width = len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        packed = bytearray(stride)
        for x, index in enumerate(row):
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        pixels += packed
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    # 2835 pixels per metre is 72 dots per inch.
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0,
                              len(pixels), 2835, 2835, 16, 16)
    return file_header + info_header + palette + bytes(pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, cells in (("checkbox-30996.bmp", raised_cells()),
                        ("checkbox-30995.bmp", flat_cells())):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bmp_bytes(strip(cells)))


if __name__ == "__main__":
    main()
