#!/usr/bin/python3
"""The page in a real headless Chromium, served from 127.0.0.1 with no network: real key events
type into it, and what it shows, prints and saves is compared with what the native
korvane-replay gives for the same keys."""
import os
import sys
import unittest
import urllib.request

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_case import MEASURED, PageCase  # noqa: E402
from pictures import grey_png  # noqa: E402
from replay import replay, typed  # noqa: E402

WOOFER = b"WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"
HOSTILE = "<img src=x onerror=alert(1)>"
VENTED = " 2WOOFER\n0.4\n2\n30\nnyy"  # item 2, printed and drawn
# A file loaded, and item 2 through its defaults: the figures on screen come from the file.
LOAD_AND_DESIGN = " 7%s\n2\n\n\n\n"
# What a reader says of the focused element: its name in the accessibility tree; None for the
# page itself, which the focus passes between the last control and the first.
FOCUSED_NAME = """
const focused = arguments[0].nodes.find((node) => node.role.value !== 'RootWebArea' &&
    (node.properties || []).some((property) => property.name === 'focused' &&
                                 property.value.value));
return focused ? focused.name.value : null;"""
# Every control of the page, as the focus reaches them from the screen, with a driver file and a
# report listed.
# With a vented design on show, so the Analysis section's controls are there too.
CONTROLS = ["Full screen", "Save screen", "Save 4:3 picture", "Touch keys", "Fill",
            "User's guide", "Export WOOFER.DRI", "Delete WOOFER.DRI", "Export X.DRI",
            "Delete X.DRI", "Import .DRI files", "View REPORT01.TXT", "Print REPORT01.TXT",
            "Download REPORT01.TXT", "Delete REPORT01.TXT", "Delete all", "Units", "RE ohms", "Qes",
            "Drive W", "Drive in", "Cone by its", "Cone", "Xmax mm", "Diameter in", "Ports",
            "Air speed limit ft/s", "Level in dB from 10 Hz to 1 kHz; its table follows",
            "Level as a table", "Phase in degrees from 10 Hz to 1 kHz; its table follows",
            "Phase as a table", "Group delay in ms from 10 Hz to 1 kHz; its table follows",
            "Group delay as a table", "Pin this design", ".FRD", ".ZMA", ".CSV", ".SVG",
            "How to use"]


class PageTest(PageCase):
    def test_a_typed_vented_design_draws_prints_and_saves_its_screen(self):
        self.type(VENTED)
        expected = replay(typed(VENTED), self.folder.name, "png", "printer")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])
        self.driver.find_element(By.ID, "save-screen").click()
        self.assertEqual(self.browser.downloaded("SCREEN02.PNG"), expected["png"])
        self.assertEqual(self.list_texts("reports"), ["REPORT01.TXT"])
        self.click_in_list("reports", "REPORT01.TXT", "Download")
        self.assertEqual(self.browser.downloaded("REPORT01.TXT"), expected["printer"])
        # The canvas holds exactly the device pixels it shows (the look tests read them).
        height, shown = self.driver.execute_script(
            "const c = document.getElementById('screen');"
            "return [c.height, c.getBoundingClientRect().height * devicePixelRatio];")
        self.assertAlmostEqual(shown, height, delta=0.01)

    def test_the_4_3_picture_is_the_windows_scaled_picture_beside_the_exact_screen(self):
        self.type(VENTED)
        self.driver.find_element(By.ID, "save-picture").click()
        width, height, chunks, pixels = grey_png(self.browser.downloaded("SCREEN01-4X3.PNG"))
        # The screen at 4:3 in square pixels: no pixel shape for a viewer to honour or ignore.
        self.assertEqual((width, height), (1280, 960))
        self.assertNotIn("pHYs", chunks)
        scaled = replay(typed(VENTED), self.folder.name, "pgm", "printer",
                        size=(1280, 960))["pgm"]
        header = b"P5\n1280 960\n255\n"
        self.assertEqual(scaled[:len(header)], header)
        self.assertTrue(pixels == scaled[len(header):])
        self.driver.find_element(By.ID, "save-screen").click()
        self.assertEqual(self.browser.downloaded("SCREEN02.PNG"),
                         replay(typed(VENTED), self.folder.name, "png", "printer")["png"])

    def test_editing_keys_and_the_keypad_type_what_the_key_script_names(self):
        # Each key as the browser delivers it, beside its name in korvane-replay's key script.
        keys = [(" ", " "), (Keys.NUMPAD2, "2"), ("WOX", "WOX"), (Keys.BACKSPACE, "<Bksp>"),
                ("ODX", "ODX"), (Keys.LEFT, "<Left>"), (Keys.F1, "<F1>"), (Keys.HOME, "<Home>"),
                ("FER", "FER"), (Keys.ENTER, "\n"), ("9", "9"),
                (Keys.ESCAPE, "<Esc>"), (".4", ".4")]
        self.type("".join(typed for typed, _ in keys))
        expected = replay("".join(named for _, named in keys), self.folder.name, "png")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])

    def focus_walk(self, backward):
        """The names of the controls the focus visits from the screen, Tab after Tab (Shift+Tab
        when backward), until it is on the screen again."""
        walk = []
        for _ in range(3 * len(CONTROLS)):
            chain = ActionChains(self.driver)
            if backward:
                chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
            else:
                chain.send_keys(Keys.TAB)
            chain.perform()
            name = self.driver.execute_script(
                FOCUSED_NAME, self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {}))
            if name == "korvane screen":
                return walk
            if name is not None:
                walk.append(name)
        self.fail(f"the focus never came back to the screen: {walk}")

    def test_tab_and_shift_tab_reach_every_control_and_come_back_to_the_screen(self):
        self.import_files({"WOOFER.DRI": WOOFER, "X.DRI": WOOFER})
        self.type(VENTED)  # a report printed, the graph waiting for a key
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        self.driver.find_element(By.ID, "screen").click()
        self.assertEqual(self.focus_walk(backward=False), CONTROLS)
        self.assertEqual(self.focus_walk(backward=True), CONTROLS[::-1])
        # None of it reached the program, and the keys reach it again.
        self.type("5")
        expected = replay(typed(VENTED + "5"), self.folder.name, "png", "printer")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])

    def test_a_panel_button_keeps_the_focus_and_says_what_it_did(self):
        self.import_files({"WOOFER.DRI": WOOFER, "X.DRI": WOOFER})
        news = self.driver.find_element(By.ID, "panel-news")
        self.assertEqual(news.get_attribute("role"), "status")
        self.assertEqual(news.get_attribute("textContent"), "WOOFER.DRI, X.DRI imported")
        self.type(MEASURED + "8TEST\n")
        self.browser.wait(lambda: news.get_attribute("textContent") == "TEST.DRI saved")
        self.type(VENTED)
        self.browser.wait(lambda: news.get_attribute("textContent")
                          == "REPORT01.TXT printed, listed under Printed reports")
        for button in (self.driver.find_element(By.ID, "touch-toggle"),
                       self.driver.find_element(By.ID, "save-screen")):
            button.click()
            self.assertEqual(self.driver.switch_to.active_element, button)
        self.click_in_list("files", "TEST.DRI", "Export")
        self.assertEqual(self.driver.switch_to.active_element.accessible_name, "Export TEST.DRI")
        self.click_in_list("files", "TEST.DRI", "Delete")
        self.driver.switch_to.alert.accept()
        self.browser.wait(lambda: news.get_attribute("textContent") == "TEST.DRI deleted")
        self.click_in_list("reports", "REPORT01.TXT", "Delete")
        self.browser.wait(lambda: news.get_attribute("textContent") == "REPORT01.TXT deleted")

    def test_a_saved_driver_is_listed_and_loaded_after_a_reload(self):
        self.type(MEASURED + "8TEST\n")
        self.browser.wait(lambda: self.list_texts("files") == ["TEST.DRI"])
        self.open()  # a reload starts from the title, with the file kept
        self.assertEqual(self.list_texts("files"), ["TEST.DRI"])
        self.type(LOAD_AND_DESIGN % "TEST")
        replay(typed(MEASURED + "8TEST\n"), self.folder.name)
        expected = replay(typed(LOAD_AND_DESIGN % "TEST"), self.folder.name, "png")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])
        self.click_in_list("files", "TEST.DRI", "Export")
        with open(os.path.join(self.folder.name, "TEST.DRI"), "rb") as file:
            self.assertEqual(self.browser.downloaded("TEST.DRI"), file.read())

    def test_an_imported_file_exports_byte_for_byte_and_loads(self):
        self.import_files({"WOOFER.DRI": WOOFER})
        self.click_in_list("files", "WOOFER.DRI", "Export")
        self.assertEqual(self.browser.downloaded("WOOFER.DRI"), WOOFER)
        self.type(LOAD_AND_DESIGN % "WOOFER")
        with open(os.path.join(self.folder.name, "WOOFER.DRI"), "wb") as file:
            file.write(WOOFER)
        expected = replay(typed(LOAD_AND_DESIGN % "WOOFER"), self.folder.name, "png")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])

    def test_a_hostile_file_name_shows_and_prints_as_text(self):
        content = HOSTILE.encode() + b"\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"
        self.import_files({HOSTILE + ".DRI": content})
        keys = " 7" + HOSTILE + "\n2\n\n\n\nnyn"
        self.type(keys)
        with open(os.path.join(self.folder.name, HOSTILE + ".DRI"), "wb") as file:
            file.write(content)
        expected = replay(typed(keys), self.folder.name, "printer")
        self.click_in_list("reports", "REPORT01.TXT", "View")
        shown = self.driver.find_element(By.ID, "report-view").get_attribute("textContent")
        self.assertEqual(shown, expected["printer"].decode("latin-1").replace("\r\n", "\n"))
        self.click_in_list("reports", "REPORT01.TXT", "Print")
        printed = self.driver.find_element(By.ID, "print-area").get_attribute("textContent")
        self.assertEqual(printed, shown)
        self.assertIn(HOSTILE, printed)
        self.assertEqual(self.driver.find_elements(By.TAG_NAME, "img"), [])
        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text

    def test_a_save_the_storage_refuses_is_reported_and_stores_nothing(self):
        self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                    {"origin": self.server.origin, "quotaSize": 1})
        # A save that goes through returns to the menu at once; this one ends in the error
        # trap's pause ("DISK IS FULL!!").
        self.driver.find_element(By.ID, "screen").send_keys(MEASURED + "8TEST\n")
        self.browser.wait_for_state("pause")
        self.browser.wait_for_state("key", timeout=30)
        self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                    {"origin": self.server.origin})
        self.open()
        self.assertEqual(self.list_texts("files"), [])

    def test_a_key_typed_during_the_error_pause_is_kept(self):
        self.driver.find_element(By.ID, "screen").send_keys(" 7NOSUCH\n")
        self.browser.wait_for_state("pause")
        self.type("5")
        expected = replay(typed(" 7NOSUCH\n5"), self.folder.name, "png")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])

    def test_item_9_ends_the_program_and_the_page_starts_it_again(self):
        self.driver.find_element(By.ID, "screen").send_keys(" 9")
        self.browser.wait_for_state("ended")
        self.assertTrue(self.driver.find_element(By.ID, "ended").is_displayed())
        self.driver.find_element(By.ID, "restart").click()
        self.browser.wait_for_state("key")
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"),
                         replay("", self.folder.name, "png")["png"])

    def test_the_policy_allows_only_the_pages_own_scripts(self):
        with urllib.request.urlopen(self.server.address) as response:
            header = response.headers["Content-Security-Policy"]
            page = response.read().decode()
        for policy in (header, page):
            self.assertIn("script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'", policy)
        # In force in the browser: markup that slipped into the page could not run.
        blocked = self.driver.execute_async_script("""
            const done = arguments[0];
            const refused = [];
            document.addEventListener('securitypolicyviolation',
                                      (event) => refused.push(event.effectiveDirective));
            const handler = document.createElement('div');
            handler.setAttribute('onclick', "document.title = 'ran'");
            document.body.append(handler);
            handler.click();
            const script = document.createElement('script');
            script.textContent = "document.title = 'ran'";
            document.body.append(script);
            setTimeout(() => done([document.title, refused]), 0);""")
        # Each refused twice: by the served header and by the page's meta tag.
        self.assertEqual([blocked[0], sorted(set(blocked[1]))],
                         ["KORVANE", ["script-src-attr", "script-src-elem"]])
        self.refusals_expected = True

    def test_waiting_at_the_menu_costs_no_cpu(self):
        self.type(" ")
        self.driver.execute_cdp_cmd("Performance.enable", {})

        def busy_seconds():
            metrics = self.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        before = busy_seconds()
        # Five seconds pass in the page, on one timer of the test's own.
        self.driver.set_script_timeout(30)
        self.driver.execute_async_script("setTimeout(arguments[0], 5000)")
        # A wait that polled would keep the page busy for most of the five seconds; a fifth of
        # them leaves room for a machine busy with other work.
        self.assertLess(busy_seconds() - before, 1.0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
