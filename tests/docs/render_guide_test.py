#!/usr/bin/python3
"""docs/render_guide.py: a small guide comes out as a page with its headings, picture and links,
nothing the page's policy refuses, and a picture from outside the guide's folder is refused; the
real guide renders with every picture it shows. Usage: render_guide_test.py RENDERER GUIDE.md"""
import html.parser
import os
import subprocess
import sys
import tempfile
import unittest

RENDERER, GUIDE = sys.argv[1], sys.argv[2]
SAMPLE = """# Sample guide

Some text with [a link](https://example.org/) and `code`.

## Second part

<img src="images/dot.png" width="2" height="1" alt="A dot">

| Left | Right |
|:-----|------:|
| 1    | 2     |
"""


class Page(html.parser.HTMLParser):
    """The tags, attributes and texts of a page, in order."""

    def __init__(self):
        super().__init__()
        self.tags, self.texts = [], {}
        self.open = None

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))
        self.open = tag

    def handle_data(self, data):
        if self.open and data.strip():
            self.texts.setdefault(self.open, []).append(data.strip())

    def attrs(self, tag):
        return [attrs for name, attrs in self.tags if name == tag]


def render(folder, source_text, *options):
    source = os.path.join(folder, "src", "guide.md")
    os.makedirs(os.path.dirname(source), exist_ok=True)
    with open(source, "w", encoding="utf-8") as file:
        file.write(source_text)
    return subprocess.run([RENDERER, *options, source, os.path.join(folder, "out")],
                          capture_output=True, text=True, check=False)


def read_page(folder):
    page = Page()
    with open(os.path.join(folder, "out", "guide.html"), encoding="utf-8") as file:
        text = file.read()
    page.feed(text)
    return page, text


class RenderGuide(unittest.TestCase):
    def test_sample_guide(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "src", "images"))
            picture = b"\x89PNG\r\n\x1a\n a picture's bytes"
            with open(os.path.join(folder, "src", "images", "dot.png"), "wb") as file:
                file.write(picture)
            result = render(folder, SAMPLE, "--home", "index.html")
            self.assertEqual(result.returncode, 0, result.stderr)
            page, text = read_page(folder)
            self.assertEqual(page.texts["title"], ["Sample guide"])
            self.assertEqual(page.texts["h1"], ["Sample guide"])
            self.assertEqual(page.texts["h2"], ["Second part"])
            self.assertEqual([a["href"] for a in page.attrs("a")],
                             ["index.html", "https://example.org/"])
            self.assertEqual(page.attrs("img"), [{"src": "images/dot.png", "width": "2",
                                                  "height": "1", "alt": "A dot"}])
            self.assertEqual([cell.get("align") for cell in page.attrs("td")], ["left", "right"])
            with open(os.path.join(folder, "out", "images", "dot.png"), "rb") as file:
                self.assertEqual(file.read(), picture)
            self.assertTrue(os.path.isfile(os.path.join(folder, "out", "guide.css")))
            self.assertEqual([attrs["href"] for attrs in page.attrs("link")], ["guide.css"])
            # Nothing a policy without inline scripts and styles refuses.
            self.assertNotIn("<script", text)
            self.assertNotIn("<style", text)
            self.assertFalse([attrs for _, attrs in page.tags if "style" in attrs])

    def test_picture_outside_the_guide_is_refused(self):
        for source in ["../secret.png", "/etc/passwd", "https://example.org/x.png"]:
            with self.subTest(source=source), tempfile.TemporaryDirectory() as folder:
                result = render(folder, f'<img src="{source}" alt="x">\n')
                self.assertEqual(result.returncode, 1)
                self.assertIn("is not a file beside the guide", result.stderr)
                self.assertFalse(os.path.exists(os.path.join(folder, "out", "guide.html")))

    def test_the_real_guide(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([RENDERER, GUIDE, folder], capture_output=True, text=True,
                                    check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            page = Page()
            with open(os.path.join(folder, "guide.html"), encoding="utf-8") as file:
                page.feed(file.read())
            self.assertEqual(page.texts["h1"], ["korvane user's guide"])
            self.assertIn("Units", page.texts["h2"])
            pictures = [attrs["src"] for attrs in page.attrs("img")]
            self.assertGreaterEqual(len(pictures), 3)
            for src in pictures:
                self.assertTrue(os.path.isfile(os.path.join(folder, src)), src)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
