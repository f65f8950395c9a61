"""What the page shows, read back from its displayed canvas, and what korvane-replay draws for
the same keys, both as 200 rows of 640 "0" and "1" characters (1 a lit pixel), so a difference
shows as the rows it is in; and the grey pixels of a PNG such as the page's 4:3 screenshot."""

import png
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
    width, height, depth, names, rows = png.decode(data)
    assert depth == 8, depth
    return width, height, names, b"".join(rows)
