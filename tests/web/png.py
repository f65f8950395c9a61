"""A PNG read back for the page's tests: its header, its chunks' names and its rows unfiltered.
Only what korvane's pictures use: one channel of 1 or 8 bits a pixel, not interlaced."""
import struct
import zlib


def decode(png):
    """(width, height, bit depth, chunk names, rows): each row the bytes of one line of pixels."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", png[:8]
    at, names, packed = 8, [], b""
    while at < len(png):
        size, name = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + size]
        names.append(name.decode())
        if name == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth in (1, 8) and (colour, interlace) == (0, 0), (depth, colour, interlace)
        elif name == b"IDAT":
            packed += body
        at += 12 + size
    raw = zlib.decompress(packed)
    row_bytes = (width * depth + 7) // 8
    rows, above = [], bytes(row_bytes)
    for y in range(height):
        line = raw[y * (row_bytes + 1):(y + 1) * (row_bytes + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(row_bytes):
            left = row[x - 1] if x else 0
            up, corner = above[x], above[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                row[x] = (row[x] + near) & 0xFF
        rows.append(bytes(row))
        above = rows[-1]
    return width, height, depth, names, rows
