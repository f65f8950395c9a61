"""What the page's tests share: a test case with a fresh headless Chromium on the page, real key
presses, and the page's lists read back."""
import os
import tempfile
import unittest

from selenium.webdriver.common.by import By

from browser import Browser, Server

MEASURED = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nnn"  # item 1's worked example, not printed


class PageCase(unittest.TestCase):
    """A fresh browser on the page for each test, and what the page's tests ask of it. Asserts
    after each test that no request left the page's origin and nothing went wrong on the page."""

    # The page is opened before each test; a case whose tests set the browser up first opens it.
    opens_page = True
    # The page's own notes ("korvane: ...") of a store the browser refused are no fault; where
    # the tests never make the browser refuse one, any note is.
    notes_allowed = True

    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.browser = Browser()
        self.driver = self.browser.driver
        self.folder = tempfile.TemporaryDirectory(prefix="korvane-page-test-")
        self.browser.requested()  # the browser's own start page is not the page's doing
        self.browser.requests.clear()
        self.refusals_expected = False
        if self.opens_page:
            self.open()

    def tearDown(self):
        try:
            # No request ever leaves the page's own origin.
            for url in self.browser.requested():
                self.assertTrue(url.startswith(self.server.origin + "/") or url.startswith("blob:"),
                                url)
            # Nothing went wrong on the page (a policy violation, a missing file, a script
            # error).
            errors = [entry["message"] for entry in self.driver.get_log("browser")
                      if entry["level"] == "SEVERE"
                      and not (self.notes_allowed and "korvane:" in entry["message"])
                      and not (self.refusals_expected and entry["source"] == "security")]
            self.assertEqual(errors, [])
        finally:
            self.browser.quit()
            self.folder.cleanup()

    def open(self):
        self.driver.get(self.server.address)
        self.browser.wait_for_state("key")

    def type(self, keys):
        """Real key presses on the page, then waits until the program wants the next one; no
        keys leave the page as it is."""
        if keys:
            self.driver.find_element(By.ID, "screen").send_keys(keys)
            self.browser.wait_for_state("key")

    def press_print_screen(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "code": "PrintScreen", "key": "PrintScreen",
                "windowsVirtualKeyCode": 44})

    def list_texts(self, list_id):
        """The names a list of the page shows, read at one moment."""
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0]), (e) => e.textContent)",
            f"#{list_id} li .name")

    def click_in_list(self, list_id, name, action):
        for item in self.driver.find_elements(By.CSS_SELECTOR, f"#{list_id} li"):
            if item.find_element(By.CLASS_NAME, "name").text == name:
                item.find_element(By.XPATH, f".//button[text()='{action}']").click()
                return
        self.fail(f"{name} is not listed in {list_id}: {self.list_texts(list_id)}")

    def import_files(self, files):
        paths = []
        for name, content in files.items():
            path = os.path.join(self.folder.name, name)
            with open(path, "wb") as file:
                file.write(content)
            paths.append(path)
        self.driver.find_element(By.ID, "import").send_keys("\n".join(paths))
        self.browser.wait(lambda: all(name in self.list_texts("files") for name in files))
