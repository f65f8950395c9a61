#!/usr/bin/python3
"""What the page shows, looked at: the displayed canvas read back and reduced to the program's
640 x 200 pixels against korvane-replay's picture for the same keys, at several window sizes;
every printable character typed by real key events; a whole design by touch taps in a phone's
emulation; and the screen's rows as the browser's accessibility tree gives them to a reader."""
import base64
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_case import PageCase  # noqa: E402
from pictures import displayed_picture, replay_picture, replay_rows, same_picture  # noqa: E402
from replay import replay, typed  # noqa: E402

TITLE = ""
ANSWER = " 2WOO"  # a text screen, an answer half typed with its input mark
GRAPH = " 3WOOFER\n0.4\n2\n30\n1.5\n32\n"  # item 3's response graph
PRINTABLE = "".join(chr(code) for code in range(32, 127))
# Taps, and the device keyboard for the name: item 2 designed and drawn.
# A digit taken back with Bksp, an answer erased with Esc.
TAPS = ["<Enter>", "2", "Keyboard", "<Enter>", "9", "<Bksp>", ".", "4", "<Enter>", "7", "7",
        "<Esc>", "2", "<Enter>", "3", "0", "<Enter>", "N", "N", "Y"]
TAPPED_NAME = "WOOFER"
# The displayed canvas's grey levels (its red, which green and blue equal), base64, with its size.
READ_LEVELS = """
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const levels = new Uint8Array(canvas.width * canvas.height);
let grey = true;
for (let i = 0; i < levels.length; ++i) {
  levels[i] = data[i * 4];
  grey = grey && data[i * 4 + 1] === levels[i] && data[i * 4 + 2] === levels[i] &&
         data[i * 4 + 3] === 255;
}
let text = '';
for (let i = 0; i < levels.length; i += 8192) {
  text += String.fromCharCode(...levels.subarray(i, i + 8192));
}
return [canvas.width, canvas.height, grey, btoa(text)];"""
TAPPED = "<Enter>2WOOFER<Enter>9<Bksp>.4<Enter>77<Esc>2<Enter>30<Enter>NNY"
DESIGN = " 2WOOFER\n0.4\n2\n30\nnny "  # item 2 drawn, and back to the menu
# Keeps every text the screen's live region is given, in window.said.
LOG_NEWS = """
window.said = [];
const news = document.getElementById('screen-news');
new MutationObserver(() => window.said.push(news.textContent)).observe(
    news, { childList: true, characterData: true, subtree: true });"""
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_ON_ITS_SIDE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}


class LookTest(PageCase):
    opens_page = False  # most tests size the page first
    notes_allowed = False  # nothing here is stored

    def assert_shows(self, key_script):
        shown = displayed_picture(self.driver)
        self.assertEqual(shown, same_picture(shown, replay_picture(key_script, self.folder.name)))

    def picture_box(self):
        return self.driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight];")

    def test_the_displayed_screen_is_the_programs_picture_at_any_size(self):
        # Page sizes and pixel ratios, and the least share of the page's area the picture takes
        # (on a portrait page the panel is below, out of the first view).
        sizes = [(1280, 800, 1, 0.40), (800, 600, 1, 0.40), (1024, 768, 2, 0.40),
                 (700, 900, 1, 0.40), (1920, 1080, 1, 0.40)]
        for width, height, ratio, share in sizes:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
            for keys in (TITLE, ANSWER, GRAPH):
                with self.subTest(size=(width, height, ratio), keys=keys):
                    self.open()
                    self.type(keys)
                    self.assert_shows(typed(keys))
                    _, _, shown_width, shown_height, page_width, page_height = self.picture_box()
                    self.assertGreaterEqual(shown_width * shown_height,
                                            share * page_width * page_height)
                    self.assertAlmostEqual(shown_width / shown_height, 4 / 3, delta=0.01)

    def test_the_displayed_canvas_is_the_windows_scaling_of_the_picture(self):
        # A whole multiple down, a stretch by less than two across, a fractional pixel ratio.
        for width, height, ratio in [(800, 600, 1), (1280, 800, 1), (1024, 768, 1.5)]:
            with self.subTest(size=(width, height, ratio)):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": ratio,
                    "mobile": False})
                self.open()
                self.type(GRAPH)
                shown_width, shown_height, grey, levels = self.driver.execute_script(READ_LEVELS)
                self.assertTrue(grey)
                expected = replay(typed(GRAPH), self.folder.name, "pgm",
                                  size=(shown_width, shown_height))["pgm"]
                header = f"P5\n{shown_width} {shown_height}\n255\n".encode()
                self.assertEqual(expected[:len(header)], header)
                shown = base64.b64decode(levels)
                wrong = sum(a != b for a, b in zip(shown, expected[len(header):]))
                self.assertEqual(len(shown), shown_width * shown_height)
                self.assertEqual(wrong, 0, f"{wrong} pixels differ at {shown_width} x "
                                 f"{shown_height}")

    def character_cell(self):
        _, _, width, height, _, _ = self.picture_box()
        return width / 80, height / 25

    def test_on_a_landscape_phone_fill_gives_a_larger_cell_and_is_remembered(self):
        self.on_a_touch_screen(PHONE_ON_ITS_SIDE)
        fill = self.driver.find_element(By.ID, "fill")
        self.assertEqual(fill.get_attribute("aria-pressed"), "false")
        fitted = self.character_cell()
        self.driver.execute_script("arguments[0].click()", fill)
        self.browser.wait(lambda: self.character_cell() != fitted)
        filled = self.character_cell()
        # Larger than the 4:3 fit beside the key strip, itself larger than the picture above it.
        self.assertGreater(filled[0] * filled[1], 1.1 * fitted[0] * fitted[1])
        self.assertGreaterEqual(filled[0], fitted[0])
        self.assertGreaterEqual(filled[1], fitted[1])
        self.type(GRAPH)
        self.assert_shows(typed(GRAPH))
        # This device keeps the choice.
        self.open()
        self.assertEqual(self.driver.find_element(By.ID, "fill").get_attribute("aria-pressed"),
                         "true")
        # The same fill, to the pixel or two the stage's edge may take on a fresh start.
        for now, then in zip(self.character_cell(), filled):
            self.assertAlmostEqual(now, then, delta=0.01 * then)

    def test_every_printable_character_types_what_the_runner_shows(self):
        self.open()
        self.type(" 2" + PRINTABLE)  # all of them fit on the name's line, shown before Enter
        self.assert_shows(typed(" 2" + PRINTABLE))

    def tap(self, element):
        box = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", element)
        point = {"x": box[0], "y": box[1], "id": 1}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": [point]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})

    def test_a_whole_design_by_touch_taps_on_a_phone(self):
        self.on_a_touch_screen(PHONE)
        strip = self.driver.find_element(By.ID, "touch-keys")
        self.assertTrue(strip.is_displayed())
        _, top, width, height, page_width, _ = self.picture_box()
        self.assertGreaterEqual(width, 0.9 * page_width)
        # The strip lies wholly below the picture.
        self.assertGreaterEqual(strip.rect["y"], top + height - 0.5)
        keys = {element.get_attribute("data-key"): element
                for element in strip.find_elements(By.CSS_SELECTOR, "[data-key]")}
        self.assertEqual(sorted(keys), sorted(list("0123456789.-EYN") +
                                              ["<Enter>", "<Bksp>", "<Esc>"]))
        for name in TAPS:
            if name == "Keyboard":
                self.tap(self.driver.find_element(By.ID, "device-keyboard"))
                self.browser.wait(lambda: self.driver.execute_script(
                    "return document.activeElement.id === 'typing'"))
                # What a device keyboard does: text inserted into the focused field.
                self.driver.execute_cdp_cmd("Input.insertText", {"text": TAPPED_NAME})
            else:
                self.tap(keys[name])
            self.browser.wait_for_state("key")
        self.assert_shows(TAPPED)

    def on_a_touch_screen(self, metrics):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})
        self.open()

    def test_a_phone_on_its_side_has_its_keys_beside_a_picture_of_its_whole_height(self):
        self.on_a_touch_screen(PHONE_ON_ITS_SIDE)
        left, top, width, height, page_width, page_height = self.picture_box()
        # A character cell of 6.5 CSS pixels across, where the keys under the picture left 4.75.
        self.assertGreaterEqual(width / 80, 6.5)
        self.assertAlmostEqual(height, page_height, delta=1)
        strip = self.driver.find_element(By.ID, "touch-keys").rect
        self.assertGreaterEqual(strip["x"], left + width - 0.5)
        self.assertLessEqual(strip["x"] + strip["width"], page_width + 0.5)
        for key in self.driver.find_elements(By.CSS_SELECTOR, "#touch-keys button"):
            self.assertLessEqual(key.rect["y"] + key.rect["height"], page_height + 0.5, key.text)
        link = self.driver.find_element(By.ID, "to-panel")
        self.assertTrue(link.is_displayed())
        self.assertLessEqual(link.rect["y"] + link.rect["height"], page_height + 0.5)

    def test_a_printed_report_holds_the_report_alone(self):
        self.on_a_touch_screen(PHONE)
        self.type(" 2WOOFER\n0.4\n2\n30\nnyn")  # printed, not drawn
        self.click_in_list("reports", "REPORT01.TXT", "Print")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        shown = self.driver.execute_script(
            "return Array.from(document.body.querySelectorAll('*'), (e) => e)"
            ".filter((e) => e.getClientRects().length > 0)"
            ".map((e) => e.id || e.tagName)")
        self.assertEqual(shown, ["print-area"])

    def test_a_tap_on_the_picture_is_enter_where_any_key_will_do(self):
        self.on_a_touch_screen(PHONE)
        screen = self.driver.find_element(By.ID, "screen")
        keys = {element.get_attribute("data-key"): element for element in
                self.driver.find_elements(By.CSS_SELECTOR, "#touch-keys [data-key]")}
        # At the title, at a question (where it types nothing), at the graph.
        for name in ["picture", "2", "picture", "Keyboard", "<Enter>", ".", "4", "<Enter>", "2",
                     "<Enter>", "3", "0", "<Enter>", "N", "N", "Y", "picture", "5", "picture"]:
            if name == "Keyboard":
                self.tap(self.driver.find_element(By.ID, "device-keyboard"))
                self.driver.execute_cdp_cmd("Input.insertText", {"text": TAPPED_NAME})
            else:
                self.tap(screen if name == "picture" else keys[name])
            self.browser.wait_for_state("key")
        # Item 5's "hit any key" screen left by the last tap, back at the menu.
        self.assert_shows("<Enter>2WOOFER<Enter>.4<Enter>2<Enter>30<Enter>NNY<Enter>5<Enter>")

    def test_the_device_keyboard_leaves_the_row_typed_on_in_view(self):
        self.on_a_touch_screen(PHONE_ON_ITS_SIDE)
        self.type(" 2WOOFER\n0.4\n2\n")  # the fourth question, on row 14 of 25
        self.tap(self.driver.find_element(By.ID, "device-keyboard"))
        self.browser.wait(lambda: self.driver.execute_script(
            "return document.activeElement.id === 'typing'"))
        # What the device keyboard does to the page: the part of it in view (the visual
        # viewport) shrinks, here to its upper half, which row 14 lies below.
        self.driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 2})
        in_view = (
            "const picture = document.getElementById('screen').getBoundingClientRect();"
            "const top = picture.top + picture.height * 13 / 25;"
            "const view = visualViewport;"
            "return view.scale === 2 && top >= view.offsetTop - 0.5 &&"
            " top + picture.height / 25 <= view.offsetTop + view.height + 0.5;")
        self.browser.wait(lambda: self.driver.execute_script(in_view))
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "30"})
        self.browser.wait_for_state("key")
        self.assert_shows(" 2WOOFER\n0.4\n2\n30")

    def test_in_a_small_window_the_panel_comes_into_view_by_its_link_and_by_tab(self):
        heading = ("const r = document.querySelector('#panel h2').getBoundingClientRect();"
                   "return [r.top, r.bottom];")
        for width, height in ((1024, 600), (800, 600)):
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            for way in ("link", "Tab"):
                with self.subTest(size=(width, height), way=way):
                    self.open()
                    self.assertGreaterEqual(self.driver.execute_script(heading)[0], height)
                    if way == "link":
                        self.driver.find_element(By.ID, "to-panel").click()
                    else:  # past the link, to the panel's first button
                        self.driver.find_element(By.ID, "screen").send_keys(Keys.TAB + Keys.TAB)
                        self.assertEqual(
                            self.driver.switch_to.active_element.get_attribute("id"), "fullscreen")
                    top, bottom = self.driver.execute_script(heading)
                    self.assertGreaterEqual(top, 0)
                    self.assertLessEqual(bottom, height)

    def test_a_tap_types_on_touching_without_waiting_for_the_release(self):
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})
        self.open()
        key = self.driver.find_element(By.CSS_SELECTOR, "#touch-keys [data-key='<Enter>']")
        box = key.rect
        point = {"x": box["x"] + box["width"] / 2, "y": box["y"] + box["height"] / 2, "id": 1}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": [point]})
        self.browser.wait(lambda: "ENTER SELECTION (1-9)" in self.driver.find_element(
            By.ID, "screen-text").get_attribute("textContent"))
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})
        self.browser.wait_for_state("key")
        self.assert_shows("<Enter>")

    def test_a_whole_design_announces_each_question_once(self):
        self.open()
        self.driver.execute_script(LOG_NEWS)
        for key in DESIGN:
            self.type(key)
        said = [line for text in self.driver.execute_script("return window.said")
                for line in text.split("\n")]
        screens = replay(typed(DESIGN), self.folder.name, "screens")["screens"].split("\n")
        questions = {row.strip() for row in screens
                     if row.startswith("ENTER ") or row.rstrip().endswith("(Y/N)")}
        self.assertEqual(len(questions), 7, questions)
        for question in questions:
            self.assertEqual(said.count(question), 1, (question, said))
        # No answer is read out as it is typed.
        self.assertEqual([line for line in said if line.startswith("? ")], [])

    def accessible_texts(self):
        """The names of the text in the accessibility tree, in order."""
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        return [node["name"]["value"] for node in tree["nodes"]
                if node.get("role", {}).get("value") == "StaticText" and node.get("name")]

    def screen_rows(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#screen-text div'),"
            " (e) => e.textContent)")

    def test_screen_readers_get_the_rows_and_the_graph_in_words(self):
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        self.open()
        for keys in (" ", " 2WOOFER\n", GRAPH):
            with self.subTest(keys=keys):
                if keys == GRAPH:
                    self.open()
                self.type(keys)
                rows = [row for row in replay_rows(typed(keys), self.folder.name) if row]
                texts = self.accessible_texts()
                # Every row the runner reads, in order, among the page's texts.
                at = 0
                for row in rows:
                    self.assertIn(row, texts[at:], texts)
                    at = texts.index(row, at) + 1
        described = self.driver.find_element(By.ID, "screen-graph").get_attribute("textContent")
        self.assertIn(described, self.accessible_texts())
        self.assertTrue(described.startswith(
            "Graph of the predicted bass response of WOOFER: level in dB from +10 to -40 upward, "
            "against frequency from 20 to 200 hertz across. VB= 1.50 FT^3 FB=32.0 HZ. Level at "),
            described)
        self.assertIn("Rises through -10 dB at 25 hertz and through -3 dB at 33 hertz.", described)
        news = self.driver.find_element(By.ID, "screen-news")
        self.assertEqual(news.get_attribute("aria-live"), "polite")
        self.assertTrue(news.get_attribute("textContent").startswith(
            "Graph of the predicted bass response of WOOFER"))
        # A key typed into an answer announces nothing: the reader echoes the key itself. The
        # Enter that ends the answer announces the rows that came with it and no other row,
        # never blank ones alone.
        self.open()
        news = self.driver.find_element(By.ID, "screen-news")  # the reloaded page's
        self.type(" 2WOO")
        said = news.get_attribute("textContent")
        self.type("F")
        self.assertEqual(news.get_attribute("textContent"), said)
        before = self.screen_rows()
        self.type("\n")
        came = [row.strip() for row, old in zip(self.screen_rows(), before)
                if row != old and row.strip()]
        self.assertNotEqual(came, [])
        self.assertEqual(news.get_attribute("textContent"), "\n".join(came))
        # Every control has a name a reader can say.
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        unnamed = [node["role"]["value"] for node in tree["nodes"]
                   if node.get("role", {}).get("value") in ("button", "textbox", "canvas")
                   and not node.get("name", {}).get("value")]
        self.assertEqual(unnamed, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
