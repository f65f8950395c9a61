#!/usr/bin/python3
"""The page's storage in a real headless Chromium: every save is in the browser's storage when
the program goes on, tabs of one address share one folder, a save storage refuses is the full-disk
error korvane-replay shows for a full disk and changes nothing, and reports, deletes and imported
names hold across reloads. Storage is read back after reloads, from fresh tabs, and directly."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures_text  # noqa: E402
from page_case import PageCase  # noqa: E402
from replay import replay, typed  # noqa: E402

WOOFER = b"WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"
VENTED = " 2WOOFER\n0.4\n2\n30\nnyy"  # item 2, printed, its graph waiting for a key
# Every printable character, typed at item 8's prompt in two halves: the glyphs of the font.
PRINTABLE = "".join(chr(c) for c in range(33, 127))


def measure(driver):
    """Item 1's worked example for a driver of that name, from the menu."""
    return f"1{driver}\n6\n30\n36\n22\n41\n1\n45\nnn"


def save(name):
    return f"8{name}\n"


def native_files(keys):
    """The driver files korvane-replay leaves in an empty folder after the typed keys."""
    with tempfile.TemporaryDirectory(prefix="korvane-storage-test-") as folder:
        replay(typed(keys), folder)
        return files_in(folder)


def native_screens(keys, folder):
    """Runs korvane-replay in folder on the typed keys; its --screens entries as (header, 25
    rows)."""
    lines = replay(typed(keys), folder, "screens")["screens"].split("\n")
    return [(lines[i], lines[i + 1:i + 26]) for i in range(0, len(lines) - 1, 26)]


def glyph_table():
    """The font's glyphs as korvane-replay draws them, from pictures of screens whose text the
    runner gives too."""
    glyphs = {}
    with tempfile.TemporaryDirectory(prefix="korvane-glyphs-") as folder:
        for half in (PRINTABLE[:47], PRINTABLE[47:]):
            shown = replay(typed(" 8" + half), folder, "png", "screen")
            pictures_text.learn(glyphs, shown["png"], shown["screen"].split("\n"))
    return glyphs


def last_screen(entries):
    """The rows of the error's pause when the keys ended in one, else of the last wait, as
    korvane-replay --screens gave them, each cell that holds no glyph a blank and the free-space
    figure masked: the page's screen-reader rows."""
    pauses = [rows for header, rows in entries if header.startswith("--- pause")]
    rows = pauses[-1] if pauses else entries[-1][1]
    return masked(["".join(c if c < "\u0080" else " " for c in row).rstrip() for row in rows])


def cells(row):
    """The 18-character cells of a row of the driver-file listing."""
    return [row[at:at + 18].rstrip() for at in range(0, len(row), 18)]


def files_in(folder):
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as file:
            files[name] = file.read()
    return files


def masked(rows):
    """The rows with the free-space figure of a file listing left out: the page's is the
    browser's, the runner's the machine's."""
    return [("N Bytes free" if row.strip().endswith("Bytes free") else row.rstrip())
            for row in rows]


class StorageTest(PageCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.glyphs = glyph_table()

    def stored(self):
        """What the page's storage holds: driver file name to bytes, read from IndexedDB."""
        entries = self.driver.execute_async_script("""
            const done = arguments[0];
            const request = indexedDB.open('korvane');
            // Where the page has made no database yet (storage cleared), none is made here.
            request.onupgradeneeded = () => request.transaction.abort();
            request.onerror = () => done([]);
            request.onsuccess = () => {
              const db = request.result;
              const transaction = db.transaction('drivers');
              const store = transaction.objectStore('drivers');
              const keys = store.getAllKeys();
              const values = store.getAll();
              transaction.oncomplete = () => {
                db.close();
                done(keys.result.map((name, i) => [name, Array.from(values.result[i])]));
              };
            };""")
        return {name: bytes(content) for name, content in entries}

    def set_quota(self, size=None):
        command = {"origin": self.server.origin}
        if size is not None:
            command["quotaSize"] = size
        self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", command)

    def fresh_tab_files(self):
        """The driver files a tab opened now lists, and their exported bytes as storage holds
        them; the tab is closed again."""
        back = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        try:
            self.open()
            return self.list_texts("files"), self.stored()
        finally:
            self.driver.close()
            self.driver.switch_to.window(back)

    def press(self, key, code):
        """A key pressed and released, sent to the page at once (no element looked up first)."""
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "code": key, "key": key, "windowsVirtualKeyCode": code})

    def screen_text(self):
        """The text of the page's screenshot, SCREEN01.PNG of a page just opened, taken away."""
        png = self.browser.downloaded("SCREEN01.PNG")
        os.remove(os.path.join(self.browser.downloads, "SCREEN01.PNG"))
        return pictures_text.text_of(png, self.glyphs)

    def assert_no_temporary_file(self):
        """No save's temporary file ever reaches storage."""
        self.assertEqual([name for name in self.stored() if name.startswith(".korvane-")], [])

    def test_a_save_followed_at_once_by_item_9_is_stored(self):
        keys = " " + measure("TEST") + save("TEST")
        self.driver.find_element(By.ID, "screen").send_keys(keys + "9")
        self.browser.wait_for_state("ended")
        self.open()
        self.assertEqual(self.list_texts("files"), ["TEST.DRI"])
        self.assertEqual(self.stored(), native_files(keys))

    def test_two_tabs_keep_each_others_saves(self):
        first = self.driver.current_window_handle
        self.type(" ")
        self.driver.switch_to.new_window("tab")
        second = self.driver.current_window_handle
        self.open()
        self.type(" ")
        expected = {}
        for tab, driver in ((first, "AAA"), (second, "BBB"), (first, "CCC")):
            self.driver.switch_to.window(tab)
            self.type(measure(driver) + save(driver))
            expected.update(native_files(" " + measure(driver) + save(driver)))
            # The other tab's list follows without a reload.
            self.driver.switch_to.window(second if tab == first else first)
            self.browser.wait(lambda: self.list_texts("files") == sorted(expected))
            self.assertEqual(self.fresh_tab_files(), (sorted(expected), expected))

    def test_two_tabs_with_one_file_loaded_keep_both_saves(self):
        self.import_files({"X.DRI": WOOFER})
        first = self.driver.current_window_handle
        self.type(" 7X\n")
        self.driver.switch_to.new_window("tab")
        second = self.driver.current_window_handle
        self.open()
        self.type(" 7X\n")
        self.driver.switch_to.window(first)
        self.type(measure("NEWX") + save("X"))
        self.driver.switch_to.window(second)
        self.type(measure("Y") + save("Y"))
        expected = {"X.DRI": native_files(" " + measure("NEWX") + save("X"))["X.DRI"],
                    "Y.DRI": native_files(" " + measure("Y") + save("Y"))["Y.DRI"]}
        self.assertEqual(self.fresh_tab_files(), (["X.DRI", "Y.DRI"], expected))
        # What the second tab loads now is the first tab's save.
        self.type(" 7X\n")
        self.click_in_list("files", "X.DRI", "Export")
        self.assertEqual(self.browser.downloaded("X.DRI"), expected["X.DRI"])

    def full_disk_screen(self, keys):
        """The screen korvane-replay shows in its pause after the keys, in a folder on a full
        tmpfs; skips the test where no tmpfs can be mounted."""
        work = tempfile.mkdtemp(prefix="korvane-full-disk-")
        self.addCleanup(os.rmdir, work)
        point = os.path.join(work, "disk")
        os.mkdir(point)
        self.addCleanup(os.rmdir, point)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4k", "korvane-test", point],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs for a full disk: " + mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", point], check=True)
        filler = os.open(os.path.join(point, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while os.write(filler, b"x" * 512) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(filler)
        entries = native_screens(keys, point)
        pauses = [rows for header, rows in entries if header.startswith("--- pause")]
        self.assertEqual(len(pauses), 1, "the native save did not fail once")
        self.assertTrue(any("DISK IS FULL!!" in row for row in pauses[0]), pauses[0])
        return masked(pauses[0])

    def test_at_every_quota_a_save_is_stored_or_the_full_disk_error(self):
        keys = " " + measure("TEST") + save("TEST")
        full = self.full_disk_screen(keys)
        saved = native_files(keys)
        outcomes = set()
        # The quota from well below what the page uses with an empty folder to well above that
        # and a saved file (about 0.5 kB of the browser's storage), in steps smaller than a file.
        for above_usage in range(-600, 1000, 80):
            with self.subTest(above_usage=above_usage):
                self.driver.get("about:blank")
                self.driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                            {"origin": self.server.origin, "storageTypes": "all"})
                self.set_quota()
                self.open()
                # The page opens its storage and keeps its offline copy once the title is on
                # show: what it uses with an empty folder is known once its database and that
                # copy are there.
                self.browser.wait(lambda: "korvane" in self.databases() and
                                  self.driver.execute_script(
                                      "return navigator.serviceWorker.controller !== null"))
                usage = self.driver.execute_async_script(
                    "navigator.storage.estimate().then((e) => arguments[0](e.usage))")
                self.set_quota(max(1, usage + above_usage))
                self.driver.find_element(By.ID, "screen").send_keys(keys)
                self.browser.wait(lambda: self.browser.state() in ("pause", "key"))
                refused = self.browser.state() == "pause"
                if refused:
                    self.press_print_screen()
                    self.assertEqual(masked(self.screen_text()), full)
                self.open()  # a reload, mid-pause where the save was refused
                self.assertEqual(self.stored(), {} if refused else saved)
                self.assertEqual(self.list_texts("files"), [] if refused else ["TEST.DRI"])
                outcomes.add(refused)
        self.set_quota()
        self.assertEqual(outcomes, {True, False}, "the sweep does not reach where saves part")

    def test_after_a_refused_save_a_lifted_quota_stores_the_next(self):
        keys = measure("TEST") + save("TEST")
        self.type(" ")
        self.set_quota(1)
        self.driver.find_element(By.ID, "screen").send_keys(keys)
        self.browser.wait_for_state("pause")
        self.browser.wait_for_state("key", timeout=30)
        self.assertEqual(self.stored(), {})
        self.set_quota()
        self.type(keys)
        self.open()
        self.assertEqual(self.list_texts("files"), ["TEST.DRI"])
        self.assertEqual(self.stored(), native_files(" " + keys))

    def test_a_reload_during_a_save_keeps_the_old_file_or_the_new_one_whole(self):
        old = native_files(" " + measure("OLD") + save("TEST"))
        new = native_files(" " + measure("NEW") + save("TEST"))
        outcomes = set()
        for delay_ms in (0, 1, 4, 16, 64, 256):
            with self.subTest(delay_ms=delay_ms):
                self.type(" " + measure("OLD") + save("TEST") + measure("NEW") + "8TEST")
                self.driver.execute_script(
                    "window.reloadAsked = true; setTimeout(() => location.reload(), arguments[0])",
                    delay_ms)
                self.press("Enter", 13)
                self.browser.wait(lambda: self.driver.execute_script(
                    "return !window.reloadAsked && document.body.dataset.state === 'key'"))
                stored = self.stored()
                self.assertIn(stored, (old, new))
                self.assertEqual(self.list_texts("files"), ["TEST.DRI"])
                outcomes.add(stored == new)
        self.assertIn(True, outcomes)

    def test_printed_reports_are_kept_newest_first_and_deleted(self):
        self.type(VENTED)
        self.type(VENTED)
        self.open()
        self.assertEqual(self.list_texts("reports"), ["REPORT02.TXT", "REPORT01.TXT"])
        self.click_in_list("reports", "REPORT01.TXT", "Download")
        self.assertEqual(self.browser.downloaded("REPORT01.TXT"),
                         replay(typed(VENTED), self.folder.name, "printer")["printer"])
        self.click_in_list("reports", "REPORT02.TXT", "Delete")
        self.browser.wait(lambda: self.list_texts("reports") == ["REPORT01.TXT"])
        self.open()
        self.assertEqual(self.list_texts("reports"), ["REPORT01.TXT"])
        self.type(VENTED)  # numbering goes on past the deleted one
        self.browser.wait(lambda: self.list_texts("reports") == ["REPORT03.TXT", "REPORT01.TXT"])
        self.driver.find_element(By.ID, "delete-reports").click()
        self.driver.switch_to.alert.dismiss()
        self.assertEqual(self.list_texts("reports"), ["REPORT03.TXT", "REPORT01.TXT"])
        self.driver.find_element(By.ID, "delete-reports").click()
        self.driver.switch_to.alert.accept()
        self.browser.wait(lambda: self.list_texts("reports") == [])
        self.open()
        self.assertEqual(self.list_texts("reports"), [])

    def test_a_deleted_driver_file_is_gone_from_the_folder(self):
        self.import_files({"WOOFER.DRI": WOOFER, "X.DRI": WOOFER})
        self.click_in_list("files", "X.DRI", "Delete")
        self.driver.switch_to.alert.dismiss()
        self.assertEqual(self.list_texts("files"), ["WOOFER.DRI", "X.DRI"])
        self.click_in_list("files", "X.DRI", "Delete")
        self.driver.switch_to.alert.accept()
        self.browser.wait(lambda: self.list_texts("files") == ["WOOFER.DRI"])
        self.open()
        self.assertEqual(self.stored(), {"WOOFER.DRI": WOOFER})
        # Item 7 lists the folder as korvane-replay lists one holding WOOFER.DRI alone.
        self.type(" 7")
        self.press_print_screen()
        with tempfile.TemporaryDirectory(prefix="korvane-storage-test-") as folder:
            with open(os.path.join(folder, "WOOFER.DRI"), "wb") as file:
                file.write(WOOFER)
            entries = native_screens(" 7", folder)
        self.assertEqual(masked(self.screen_text()), masked(entries[-1][1]))

    def test_only_names_the_program_could_save_are_imported(self):
        refused = ["right\u202eIRD.exe", "tab\there.DRI", "caf\u00e9.DRI", "back\\slash.DRI"]
        taken = ["__proto__", "constructor.DRI", "hasOwnProperty", "WOOFER.DRI", ".hidden.DRI"]
        paths = []
        for name in refused + taken:
            path = os.path.join(self.folder.name, name)
            with open(path, "wb") as file:
                file.write(WOOFER + name.encode())
            paths.append(path)
        self.driver.find_element(By.ID, "import").send_keys("\n".join(paths))
        messages = []
        for _ in refused:
            WebDriverWait(self.driver, 20).until(lambda driver: self.alert_present())
            messages.append(self.driver.switch_to.alert.text)
            self.driver.switch_to.alert.accept()
        # Each named as a quoted string with its characters outside printable ASCII escaped.
        for name, message in zip(refused, messages):
            self.assertTrue(message.startswith(json.dumps(name) + " is not imported: "), message)
        self.browser.wait(lambda: self.list_texts("files") == sorted(taken))
        self.open()
        self.assertEqual(self.list_texts("files"), sorted(taken))
        self.assertEqual(self.stored(), {name: WOOFER + name.encode() for name in taken})
        for name in ("__proto__", "constructor.DRI"):
            self.click_in_list("files", name, "Export")
            self.assertEqual(self.browser.downloaded(name), WOOFER + name.encode())

    def test_an_import_over_a_file_asks_before_replacing_it(self):
        self.import_files({"WOOFER.DRI": WOOFER})
        changed = WOOFER.replace(b"32.5", b"40.0")
        for answer, expected in (("dismiss", WOOFER), ("accept", changed)):
            path = os.path.join(self.folder.name, "WOOFER.DRI")
            with open(path, "wb") as file:
                file.write(changed)
            self.driver.find_element(By.ID, "import").send_keys(path)
            WebDriverWait(self.driver, 20).until(lambda driver: self.alert_present())
            self.assertEqual(self.driver.switch_to.alert.text,
                             "WOOFER.DRI is here already. Replace it?")
            getattr(self.driver.switch_to.alert, answer)()
            self.browser.wait(lambda: self.stored() == {"WOOFER.DRI": expected})

    def page_rows(self):
        """The screen's 25 rows as the page gives them to screen readers."""
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#screen-text div'),"
            " (e) => e.textContent)")

    def wait_for_rows(self, expected, unordered_row=None):
        """Waits until the page shows the rows (free space masked; the cells of one row of the
        listing in any order); asserts them when it does not."""
        def shown():
            rows = masked(self.page_rows())
            if unordered_row is not None:
                rows[unordered_row] = sorted(cells(rows[unordered_row]))
            return rows
        if unordered_row is not None:
            expected = list(expected)
            expected[unordered_row] = sorted(cells(expected[unordered_row]))
        try:
            self.browser.wait(lambda: shown() == expected)
        except TimeoutException:
            self.assertEqual(shown(), expected)

    def fresh_storage(self):
        self.driver.get("about:blank")
        self.driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                    {"origin": self.server.origin, "storageTypes": "all"})
        self.open()

    def test_every_typed_name_is_kept_and_loadable_or_refused_as_natively(self):
        # The page's folder has no folders: a name with a folder part names a missing one, where
        # korvane-replay may find the machine's own (/tmp, the parent folder). Beside it, what
        # korvane-replay shows in an empty folder, and leaves there.
        missing = "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 76"
        cases = [
            ("/tmp/X", {}, missing),
            ("../X", {}, missing),
            ("SUB/X", {}, None),
            ("/drivers/../X", {}, None),
            (".HID", {}, None),
            ("N" * 251, {}, None),  # 255 bytes with ".DRI", as long as a file system allows
            ("N" * 252, {}, None),
            ("woofer", {"woofer.dri": WOOFER}, None),  # beside a file of the name in small letters
        ]
        for typed_name, fixture, page_only in cases:
            with self.subTest(typed=typed_name[:20]):
                self.fresh_storage()
                if fixture:
                    self.import_files(fixture)
                keys = " " + measure("KEPT") + save(typed_name)
                with tempfile.TemporaryDirectory(prefix="korvane-names-") as folder:
                    for name, content in fixture.items():
                        with open(os.path.join(folder, name), "wb") as file:
                            file.write(content)
                    after_save = last_screen(native_screens(keys, folder))
                    saved = {} if page_only else files_in(folder)
                    after_load = last_screen(native_screens(" 7", folder))
                self.driver.find_element(By.ID, "screen").send_keys(keys)
                if page_only:
                    self.browser.wait_for_state("pause")
                    self.assertIn(page_only, self.page_rows())
                    self.assertEqual(self.stored(), {})
                else:
                    self.wait_for_rows(after_save)
                    # Nothing reported saved is missing, after a reload too, and the listing is
                    # korvane-replay's.
                    self.assertEqual(self.stored(), saved)
                    self.open()
                    self.assertEqual(self.stored(), saved)
                    self.driver.find_element(By.ID, "screen").send_keys(" 7")
                    if len(saved) > 1:
                        # The folder's own order of several names is the file system's.
                        self.wait_for_rows(after_load, unordered_row=4)
                    else:
                        self.wait_for_rows(after_load)

    def test_a_file_saved_under_a_hidden_name_loads_by_its_name(self):
        self.import_files({"WOOFER.DRI": WOOFER})
        self.type(" " + measure("HIDDEN") + save(".hid") + "7WOOFER\n7.HID\n" + save("COPY"))
        self.assertEqual(self.stored()["COPY.DRI"], self.stored()[".HID.DRI"])
        self.assertTrue(self.stored()["COPY.DRI"].startswith(b"HIDDEN\r\n"))

    def test_storage_cleared_under_a_running_tab_then_a_save_is_stored(self):
        self.import_files({"WOOFER.DRI": WOOFER})
        self.type(" ")
        self.driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                    {"origin": self.server.origin, "storageTypes": "all"})
        self.browser.wait(lambda: self.list_texts("files") == [])
        keys = measure("TEST") + save("TEST")
        self.type(keys)
        self.assertEqual(self.stored(), native_files(" " + keys))
        self.browser.wait(lambda: self.list_texts("files") == ["TEST.DRI"])
        self.open()
        self.assertEqual(self.list_texts("files"), ["TEST.DRI"])

    def test_keys_typed_before_storage_answers_list_what_it_holds(self):
        self.import_files({"WOOFER.DRI": WOOFER})
        # Another tab holds the database open and asks for a newer version of it: every tab's
        # next opening of it waits behind that request until the first connection closes.
        holder = self.driver.current_window_handle
        self.driver.execute_async_script("""
            const done = arguments[0];
            const held = indexedDB.open('korvane');
            held.onsuccess = () => {
              window.held = held.result;
              const newer = indexedDB.open('korvane', held.result.version + 1);
              newer.onupgradeneeded = () => newer.transaction.abort();  // none is made
              newer.onerror = () => {};
              newer.onblocked = () => done();
            };""")
        self.driver.switch_to.new_window("tab")
        self.open()
        self.driver.find_element(By.ID, "screen").send_keys(" 7")
        self.browser.wait_for_state("busy")
        self.driver.switch_to.window(holder)
        self.driver.execute_script("window.held.close()")
        self.driver.switch_to.window(self.driver.window_handles[-1])
        self.browser.wait_for_state("key")
        with tempfile.TemporaryDirectory(prefix="korvane-storage-test-") as folder:
            with open(os.path.join(folder, "WOOFER.DRI"), "wb") as file:
                file.write(WOOFER)
            entries = native_screens(" 7", folder)
        self.assertEqual(masked(self.page_rows()), last_screen(entries))

    def test_five_thousand_files_are_listed_and_one_loads(self):
        names = [f"D{n:04}.DRI" for n in range(5000)]
        self.driver.execute_async_script("""
            const [names, woofer, done] = arguments;
            const request = indexedDB.open('korvane');
            request.onsuccess = () => {
              const db = request.result;
              const transaction = db.transaction('drivers', 'readwrite');
              for (const name of names) {
                transaction.objectStore('drivers').put(new Uint8Array(woofer), name);
              }
              transaction.oncomplete = () => {
                db.close();
                done();
              };
            };""", names, list(WOOFER))
        self.open()
        self.type(" 7")
        rows = self.page_rows()
        # The last row of cells, the free space, three empty rows, the question.
        question = rows.index("ENTER FILENAME YOU WISH TO LOAD (NO EXT.)")
        self.assertEqual(rows[question - 5].split(),
                         [part for n in range(4996, 5000) for part in (f"D{n}", ".DRI")])
        self.assertTrue(rows[question - 4].endswith(" Bytes free"), rows[question - 4])
        self.type("d4321\n" + save("COPY"))
        self.assertEqual(self.stored()["COPY.DRI"], WOOFER)
        self.browser.wait(lambda: len(self.list_texts("files")) == 5001)

    def test_screenshots_number_on_across_reloads(self):
        self.press_print_screen()
        self.browser.downloaded("SCREEN01.PNG")
        self.open()
        self.press_print_screen()
        self.browser.downloaded("SCREEN02.PNG")
        self.assertEqual(sorted(os.listdir(self.browser.downloads)),
                         ["SCREEN01.PNG", "SCREEN02.PNG"])

    def test_the_files_an_earlier_page_kept_are_taken_over(self):
        # The earlier page kept the whole folder in emscripten's IDBFS database "/drivers".
        self.driver.execute_async_script("""
            const [woofer, done] = arguments;
            const request = indexedDB.open('/drivers', 21);
            request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
            request.onsuccess = () => {
              const db = request.result;
              const transaction = db.transaction('FILE_DATA', 'readwrite');
              const store = transaction.objectStore('FILE_DATA');
              store.put({timestamp: new Date(), mode: 0o40777}, '/drivers');
              for (const name of ['OLD.DRI', '.korvane-0a1b2c.tmp', 'tab\there.DRI']) {
                store.put({timestamp: new Date(), mode: 0o100666,
                           contents: new Uint8Array(woofer)}, '/drivers/' + name);
              }
              transaction.oncomplete = () => {
                db.close();
                done();
              };
            };""", list(WOOFER))
        self.open()
        # Every file but a save's temporary file, whatever its name.
        self.browser.wait(lambda: self.list_texts("files") == ["OLD.DRI", "tab\there.DRI"])
        self.assertEqual(self.stored(), {"OLD.DRI": WOOFER, "tab\there.DRI": WOOFER})
        self.browser.wait(lambda: self.databases() == ["korvane"])

    def test_an_earlier_page_saving_during_the_take_over_loses_nothing(self):
        # A tab of the earlier page holds its folder open, and saves into it while this page has
        # taken over what it held at start.
        earlier_tab = self.driver.current_window_handle
        self.driver.execute_async_script("""
            const [woofer, done] = arguments;
            const request = indexedDB.open('/drivers', 21);
            request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
            request.onsuccess = () => {
              window.earlier = request.result;
              window.saveEarlier = (name, text, timestamp) => new Promise((saved) => {
                const transaction = window.earlier.transaction('FILE_DATA', 'readwrite');
                transaction.objectStore('FILE_DATA').put(
                  {timestamp: new Date(timestamp), mode: 0o100666,
                   contents: new TextEncoder().encode(text)}, '/drivers/' + name);
                transaction.oncomplete = saved;
              });
              window.saveEarlier('OLD.DRI', 'OLD\\r\\n', Date.now() - 60000).then(done);
            };""", list(WOOFER))
        self.driver.switch_to.new_window("tab")
        self.open()
        self.browser.wait(lambda: self.list_texts("files") == ["OLD.DRI"])
        self.type(" " + measure("MINE") + save("MINE"))
        mine = self.stored()["MINE.DRI"]
        page_tab = self.driver.current_window_handle
        self.driver.switch_to.window(earlier_tab)
        self.driver.execute_async_script("""
            const done = arguments[0];
            window.saveEarlier('OLD.DRI', 'CHANGED\\r\\n', Date.now())
              .then(() => window.saveEarlier('NEW.DRI', 'NEW\\r\\n', Date.now()))
              .then(() => window.saveEarlier('MINE.DRI', 'STALE\\r\\n', Date.now() - 60000))
              .then(done);""")
        self.assertEqual(self.databases(), ["/drivers", "korvane"])
        # The earlier tab closes: what it saved since is taken over, newer over older, and its
        # folder deleted.
        self.driver.execute_script("window.earlier.close()")
        self.driver.switch_to.window(page_tab)
        self.browser.wait(lambda: self.list_texts("files") == ["MINE.DRI", "NEW.DRI", "OLD.DRI"])
        self.assertEqual(self.stored(), {"MINE.DRI": mine, "NEW.DRI": b"NEW\r\n",
                                         "OLD.DRI": b"CHANGED\r\n"})
        self.browser.wait(lambda: self.databases() == ["korvane"])

    def databases(self):
        return self.driver.execute_async_script(
            "indexedDB.databases().then((all) => arguments[0](all.map((d) => d.name).sort()))")

    def alert_present(self):
        try:
            self.driver.switch_to.alert.text
            return True
        except Exception:  # no alert yet
            return False

    def tearDown(self):
        try:
            self.assert_no_temporary_file()
        finally:
            super().tearDown()


if __name__ == "__main__":
    unittest.main(verbosity=2)
