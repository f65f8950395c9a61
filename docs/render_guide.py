#!/usr/bin/python3
"""Renders the user's guide (Markdown) into a standalone guide.html beside its pictures.

Usage: render_guide.py [--home URL] [--icon URL] SOURCE.md OUTDIR
Writes OUTDIR/guide.html, OUTDIR/guide.css and every picture the guide shows, at the same path
relative to OUTDIR as to the guide's folder. The page carries no script and no inline style, so it
works under the web page's content security policy and as a plain file in a package's doc folder.
--home adds a link back to that address (the web page's, when the guide is part of the site),
--icon names the page's icon.
"""
import argparse
import html
import html.parser
import os
import shutil
import sys

import markdown

STYLESHEET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "guide.css")
# The guide may show only its own pictures, and may be opened from a file.
POLICY = "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'"


class Pictures(html.parser.HTMLParser):
    """Collects the src of every <img> in a piece of HTML."""

    def __init__(self):
        super().__init__()
        self.sources = []

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.sources += [value for name, value in attrs if name == "src" and value]


def picture_path(source):
    """The relative path a picture's src names, or an error for one outside the guide's folder."""
    path = os.path.normpath(source)
    if "://" in source or source.startswith(("/", "data:")) or path.startswith(".."):
        raise ValueError(f"the picture {source!r} is not a file beside the guide")
    return path


def render(text, home=None, icon=None):
    """The whole guide.html for the Markdown text, and the pictures it shows (relative paths)."""
    # Column alignment as attributes: a style attribute would break the policy.
    converter = markdown.Markdown(extensions=["tables", "fenced_code", "toc", "sane_lists"],
                                  extension_configs={"tables": {"use_align_attribute": True}},
                                  output_format="html")
    body = converter.convert(text)
    title = next((item["name"] for item in converter.toc_tokens), "Guide")
    pictures = Pictures()
    pictures.feed(body)
    home_link = (f'<nav><a href="{html.escape(home)}">Back to the program</a></nav>\n'
                 if home else "")
    icon_link = f'<link rel="icon" href="{html.escape(icon)}">\n' if icon else ""
    page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<meta http-equiv=\"Content-Security-Policy\" content=\"{POLICY}\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{html.escape(title)}</title>\n"
            f"<link rel=\"stylesheet\" href=\"guide.css\">\n{icon_link}</head>\n<body>\n"
            f"{home_link}<main>\n{body}\n</main>\n</body>\n</html>\n")
    return page, [picture_path(source) for source in pictures.sources]


def write_guide(source, outdir, home=None, icon=None):
    """Renders SOURCE into OUTDIR with its stylesheet and pictures; raises OSError, ValueError."""
    with open(source, encoding="utf-8") as file:
        page, pictures = render(file.read(), home, icon)
    os.makedirs(outdir, exist_ok=True)
    here = os.path.dirname(os.path.abspath(source))
    for picture in pictures:
        target = os.path.join(outdir, picture)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(here, picture), target)
    shutil.copyfile(STYLESHEET, os.path.join(outdir, "guide.css"))
    with open(os.path.join(outdir, "guide.html"), "w", encoding="utf-8") as file:
        file.write(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--home", help="address of the page the guide links back to")
    parser.add_argument("--icon", help="address of the page's icon")
    parser.add_argument("source", help="the guide in Markdown")
    parser.add_argument("outdir", help="folder for guide.html, guide.css and the pictures")
    options = parser.parse_args()
    try:
        write_guide(options.source, options.outdir, options.home, options.icon)
    except (OSError, ValueError) as error:
        sys.exit(f"render_guide.py: {error}")


if __name__ == "__main__":
    main()
