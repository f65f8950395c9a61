"""What the page shows, read back from its displayed canvas, and what korvane-replay draws for
the same keys, both as 200 rows of 640 "0" and "1" characters (1 a lit pixel), so a difference
shows as the rows it is in; and the grey pixels of a PNG such as the page's 4:3 screenshot."""
import struct
import zlib

from replay import replay

# Each program pixel is read at the middle of the area it covers on the displayed canvas; the
# canvas holds exactly the device pixels shown (its size is its displayed size times the ratio).
# Where the picture is stretched by less than two, the device pixel at a program pixel's middle
# can mix it nearly half and half with its neighbour (the window's scaling rule): such a pixel
# reads "?", which matches either.
READ_CANVAS = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const rows = [];
for (let y = 0; y < 200; ++y) {
  const line = Math.floor(((y + 0.5) * canvas.height) / 200) * canvas.width;
  let row = '';
  for (let x = 0; x < 640; ++x) {
    const at = (line + Math.floor(((x + 0.5) * canvas.width) / 640)) * 4;
    const level = (data[at] + data[at + 1] + data[at + 2]) / 3;
    row += level >= 144 ? '1' : level <= 111 ? '0' : '?';
  }
  rows.push(row);
}
return rows;"""


def displayed_picture(driver):
    """The page's displayed canvas reduced to the program's 640 x 200 pixels."""
    return driver.execute_script(READ_CANVAS)


def same_picture(displayed, expected):
    """The expected rows with "?" where the displayed ones cannot tell, for an assertEqual that
    shows the rows that differ; raises AssertionError when more than 1 % of pixels are unsure."""
    unsure = sum(row.count("?") for row in displayed)
    if unsure > 640 * 200 // 100:
        raise AssertionError(f"{unsure} pixels of the displayed picture are neither lit nor dark")
    return ["".join("?" if shown == "?" else wanted for shown, wanted in zip(shown_row, row))
            for shown_row, row in zip(displayed, expected)]


def replay_picture(script, folder):
    """korvane-replay's last screen for a key script (its own notation), run in folder."""
    data = replay(script, folder, "pbm")["pbm"]
    header = b"P4\n640 200\n"
    assert data.startswith(header), data[:20]
    bits = data[len(header):]
    return ["".join(format(byte, "08b") for byte in bits[row * 80:(row + 1) * 80])
            for row in range(200)]


def replay_rows(script, folder):
    """korvane-replay's last screen for a key script as a reader hears its rows: drawings (the
    braille cells) left out and blanks run together, as the accessibility tree gives text."""
    lines = replay(script, folder, "screen")["screen"].splitlines()
    return [" ".join("".join(" " if 0x2800 <= ord(c) <= 0x28FF else c for c in line).split())
            for line in lines]


def grey_png(data):
    """An 8-bit grey PNG's (width, height, chunk names, pixels: one byte each, row after row),
    decoded here so that two encoders' bytes are compared by what they show."""
    assert data.startswith(b"\x89PNG\r\n\x1a\n"), data[:8]
    at, names, packed = 8, [], b""
    while at < len(data):
        size, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        names.append(name.decode())
        if name == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 0, 0), (depth, colour, interlace)
        elif name == b"IDAT":
            packed += body
        at += 12 + size
    raw = zlib.decompress(packed)
    pixels = bytearray(width * height)
    above = bytearray(width)
    for y in range(height):
        kind = raw[y * (width + 1)]
        row = bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = above[x]
            corner = above[x - 1] if x else 0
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
        pixels[y * width:(y + 1) * width] = row
        above = row
    return width, height, names, bytes(pixels)
