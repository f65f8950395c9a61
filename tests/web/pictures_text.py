"""The text of a screen picture: the one-bit 640 x 200 PNG that korvane-replay --image and the
page's screenshots write, read back as 25 rows of 80 characters through a table of glyphs learned
from a picture whose text is known."""
import png

WIDTH, HEIGHT = 640, 200


def bits_of_png(picture):
    """The picture's rows of 80 bytes, lit pixels set."""
    width, height, depth, _, rows = png.decode(picture)
    assert (width, height, depth) == (WIDTH, HEIGHT, 1), (width, height, depth)
    return rows


def cells(picture):
    """Each cell's 8 bytes, row by row (25 rows of 80)."""
    rows = bits_of_png(picture)
    return [[bytes(rows[r * 8 + y][c] for y in range(8)) for c in range(80)] for r in range(25)]


def learn(glyphs, picture, text_rows):
    """Adds the glyph of every cell of the picture to glyphs, as the character the text shows."""
    for picture_row, text in zip(cells(picture), text_rows):
        for glyph, character in zip(picture_row, text):
            glyphs[glyph] = character


def text_of(picture, glyphs):
    """The picture's 25 rows as text; a cell of no known glyph is shown as a NUL."""
    return ["".join(glyphs.get(glyph, "\0") for glyph in row) for row in cells(picture)]
