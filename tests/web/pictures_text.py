"""The text of a screen picture: the one-bit 640 x 200 PNG that korvane-replay --image and the
page's screenshots write, read back as 25 rows of 80 characters through a table of glyphs learned
from a picture whose text is known."""
import struct
import zlib

WIDTH, HEIGHT, ROW_BYTES = 640, 200, 80


def bits_of_png(png):
    """The picture's rows of 80 bytes, lit pixels set."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            assert struct.unpack(">IIBB", body[:10]) == (WIDTH, HEIGHT, 1, 0), body
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    raw = zlib.decompress(data)
    rows, previous = [], bytes(ROW_BYTES)
    for y in range(HEIGHT):
        line = raw[y * (ROW_BYTES + 1):(y + 1) * (ROW_BYTES + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(ROW_BYTES):
            left = row[x - 1] if x else 0
            up, corner = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(row))
        previous = rows[-1]
    return rows


def cells(png):
    """Each cell's 8 bytes, row by row (25 rows of 80)."""
    rows = bits_of_png(png)
    return [[bytes(rows[r * 8 + y][c] for y in range(8)) for c in range(80)] for r in range(25)]


def learn(glyphs, png, text_rows):
    """Adds the glyph of every cell of the picture to glyphs, as the character the text shows."""
    for picture_row, text in zip(cells(png), text_rows):
        for glyph, character in zip(picture_row, text):
            glyphs[glyph] = character


def text_of(png, glyphs):
    """The picture's 25 rows as text; a cell of no known glyph is shown as a NUL."""
    return ["".join(glyphs.get(glyph, "\0") for glyph in row) for row in cells(png)]
