#!/usr/bin/python3
"""The page's driver-file disk beside the native one: listing a folder of 5,000 driver files, a
save, and the page's start with 5,000 files stored against an empty storage. The page runs in a
headless Chromium (build-web/site, built by scripts/web), the native disk is korvane-replay's in
a folder of real files. Each start is a browser of its own on a copy of a profile whose storage
the page made and the bench filled, the page's service worker and every cached copy removed, so
that the page comes over the wire as on a first visit. Prints one line a figure for bench/run's
table: label|target|unit|values of every run; the page's targets are reckoned from the native
medians.
Usage: bench/web_disk.py [--runs N] [--starts N] [--replay PATH]"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import web  # noqa: E402
from browser import Browser, Server  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

MEASURED = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nnn"
WOOFER = b"WOOFER\r\n 32.5 \r\n .35 \r\n 4.2 \r\n"  # a driver file of 30 bytes
NAMES = [f"D{n:04}.DRI" for n in range(5000)]
LISTINGS = 10  # a run of korvane-replay

# Notes the time of each press of the key of that code and, at the next wait for a key, how long
# the program took.
TIMER = """
window.benchTimes = [];
let pressed = 0;
document.addEventListener('keydown', (event) => {
  if (event.code === '%s') pressed = performance.now();
}, true);
new MutationObserver(() => {
  if (document.body.dataset.state === 'key' && pressed) {
    window.benchTimes.push(performance.now() - pressed);
    pressed = 0;
  }
}).observe(document.body, { attributes: true });
"""

# Puts the driver files (names, each with the same bytes) straight into the page's storage, which
# the page has made; answers why not where it cannot.
STORE = """
const [names, bytes, done] = arguments;
const request = indexedDB.open('korvane');
request.onupgradeneeded = () => request.transaction.abort();
request.onerror = () => done(String(request.error));
request.onsuccess = () => {
  const db = request.result;
  const transaction = db.transaction('drivers', 'readwrite');
  for (const name of names) transaction.objectStore('drivers').put(new Uint8Array(bytes), name);
  transaction.oncomplete = () => {
    db.close();
    done(null);
  };
  transaction.onabort = () => done(String(transaction.error));
};
"""

# Once the page's service worker is there (registered at the page's load), unregisters it and
# removes what it copied into Cache Storage.
FORGET_OFFLINE_COPY = """
const done = arguments[0];
(async () => {
  await (await navigator.serviceWorker.ready).unregister();
  for (const key of await caches.keys()) await caches.delete(key);
})().then(done);
"""

# The page and what it loaded came over the wire, no service worker or cache between (the page's
# own service worker, registered at load, takes the page over later).
FROM_THE_WIRE = """
const entries = performance.getEntriesByType('navigation').concat(performance
    .getEntriesByType('resource').filter((e) => /[/](page[.]js|korvane[.]wasm)$/.test(e.name)));
return entries.length === 3 && entries.every((e) => e.workerStart === 0 && e.transferSize > 0);
"""


def measured_time(browser, count):
    """The count-th time the timer (TIMER) took, once it has."""
    browser.wait(lambda: browser.driver.execute_script(
        "return window.benchTimes.length") == count)
    return browser.driver.execute_script("return window.benchTimes")[-1]


def screen_rows(browser):
    """The screen's 25 rows as the page gives them to screen readers."""
    return browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('#screen-text div'), (e) => e.textContent)")


def wait_for_menu(browser):
    """Waits until the program waits for a key at the menu."""
    browser.wait(lambda: browser.state() == "key"
                 and "ENTER SELECTION (1-9)" in "".join(screen_rows(browser)))


def stored_profile(server, names):
    """The user folder of a browser profile whose storage holds the driver files of those names
    (the page's database made by the page itself), with no service worker, no copy of the page
    in Cache Storage and nothing in the HTTP cache, as the browser left it on quitting."""
    browser = Browser()
    driver = browser.driver
    try:
        driver.get(server.address)
        browser.wait_for_state("key")
        refused = driver.execute_async_script(STORE, names, list(WOOFER))
        if refused is not None:
            raise RuntimeError(f"the driver files could not be stored: {refused}")
        driver.execute_async_script(FORGET_OFFLINE_COPY)
        driver.get("about:blank")
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
    except BaseException:
        browser.quit()
        raise
    # The browser writes its storage out as it quits; its profile is copied only then.
    driver.quit()
    folder = tempfile.mkdtemp(prefix="korvane-stored-profile-")
    try:
        shutil.copytree(os.path.join(browser.profile, "user"), os.path.join(folder, "user"),
                        symlinks=True)
    finally:
        shutil.rmtree(browser.profile, ignore_errors=True)
    return folder


def start_ms(server, profile):
    """Load to the title drawn (bench/web.py's figure) in a browser on a copy of profile."""
    browser = Browser(user=os.path.join(profile, "user"))
    try:
        title = web.load_to_title_ms(browser, server.address)
        if not browser.driver.execute_script(FROM_THE_WIRE):
            raise RuntimeError("the page came from a cache or a service worker")
        return title
    finally:
        browser.quit()


def page_listings(server, profile, runs):
    """In the page with the files of profile stored, from the key 7 at the menu to the program
    waiting for the name of the file to load; after each, one file is loaded."""
    browser = Browser(user=os.path.join(profile, "user"))
    try:
        browser.driver.get(server.address)
        browser.wait_for_state("key")
        screen = browser.driver.find_element(By.ID, "screen")
        screen.send_keys(" ")
        wait_for_menu(browser)
        browser.driver.execute_script(TIMER % "Digit7")
        times = []
        for run in range(runs):
            screen.send_keys("7")
            times.append(measured_time(browser, run + 1))
            rows = screen_rows(browser)
            question = rows.index("ENTER FILENAME YOU WISH TO LOAD (NO EXT.)")
            if rows[question - 5].split()[-2:] != ["D4999", ".DRI"]:
                raise RuntimeError(f"the listing ends otherwise: {rows[question - 5]!r}")
            screen.send_keys("D0001\n")
            wait_for_menu(browser)
        return times
    finally:
        browser.quit()


def page_saves(server, runs):
    """In the page with an empty storage, from the Enter that ends item 8's file name to the
    program waiting at the menu again, the file by then in the browser's storage."""
    browser = Browser()
    try:
        browser.driver.get(server.address)
        browser.wait_for_state("key")
        screen = browser.driver.find_element(By.ID, "screen")
        screen.send_keys(MEASURED)
        browser.wait_for_state("key")
        browser.driver.execute_script(TIMER % "Enter")
        times = []
        for run in range(runs):
            name = f"TEST{run % 10}"
            screen.send_keys("8" + name)
            # The Enter only once the program waits with the whole name typed after its "? ".
            browser.wait(lambda: browser.state() == "key"
                         and f"? {name}" in (row.strip() for row in screen_rows(browser)))
            screen.send_keys("\n")
            times.append(measured_time(browser, run + 1))
        return times
    finally:
        browser.quit()


def page_figures(runs, starts):
    """The page's listings, saves and starts (with 5,000 files, then with none)."""
    server = Server()
    profiles = []
    try:
        profiles = [stored_profile(server, NAMES), stored_profile(server, [])]
        listings = page_listings(server, profiles[0], runs)
        saves = page_saves(server, runs)
        starts_of = ([], [])
        # Alternately, each first in turn, so a busy moment of the machine weighs on both alike.
        for run in range(starts):
            for which in ((0, 1) if run % 2 == 0 else (1, 0)):
                starts_of[which].append(start_ms(server, profiles[which]))
        return listings, saves, starts_of[0], starts_of[1]
    finally:
        server.stop()
        for profile in profiles:
            shutil.rmtree(profile, ignore_errors=True)


def replay_ms(replay, keys, folder):
    """How long korvane-replay takes in folder on the keys, in ms."""
    script = folder + ".keys"
    with open(script, "w", encoding="utf-8") as file:
        file.write(keys)
    start = time.perf_counter()
    subprocess.run([replay, "--keys", script], cwd=folder, check=True)
    return (time.perf_counter() - start) * 1000


def native_saves(replay, runs):
    """Per save, in each of runs pairs of runs: one with ten saves less one with none, over ten."""
    saves = "".join(f"8TEST{n}\n" for n in range(10))
    times = []
    with tempfile.TemporaryDirectory(prefix="korvane-save-bench-") as work:
        folder = os.path.join(work, "drivers")
        os.mkdir(folder)
        for _ in range(runs):
            times.append((replay_ms(replay, MEASURED + saves, folder)
                          - replay_ms(replay, MEASURED, folder)) / 10)
    return times


def native_listings(replay, runs):
    """Per listing of a folder of the 5,000 files, in each of runs pairs of runs: one with ten
    listings (each followed by loading one of the files) less one with none, over ten."""
    listings = " " + "7D0001\n" * LISTINGS
    times = []
    with tempfile.TemporaryDirectory(prefix="korvane-list-bench-") as work:
        folder = os.path.join(work, "drivers")
        os.mkdir(folder)
        for name in NAMES:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(WOOFER)
        for _ in range(runs):
            times.append((replay_ms(replay, listings, folder) - replay_ms(replay, " ", folder))
                         / LISTINGS)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20, help="listings and saves of each")
    parser.add_argument("--starts", type=int, default=20, help="page starts of each storage")
    parser.add_argument("--replay", default=os.path.join(ROOT, "build", "app", "korvane-replay"))
    options = parser.parse_args()
    native_listing = native_listings(options.replay, options.runs)
    native_save = native_saves(options.replay, options.runs)
    listings, saves, full, empty = page_figures(options.runs, options.starts)
    listing_bound = 3 * statistics.median(native_listing) + 20
    save_bound = 3 * statistics.median(native_save) + 5
    ratio = statistics.median(full) / statistics.median(empty)
    figures = [
        ("Native listing of 5,000 driver files (korvane-replay), per listing", "", "ms",
         native_listing),
        ("Page listing of 5,000 driver files, key 7 to the name asked (3 x native + 20 ms)",
         f"< {listing_bound:.3f}", "ms", listings),
        ("Native save (korvane-replay), per save", "", "ms", native_save),
        ("Page save, Enter to the menu with the file stored (3 x native + 5 ms)",
         f"< {save_bound:.3f}", "ms", saves),
        ("Page load to the title drawn, 5,000 driver files stored", "", "ms", full),
        ("Page load to the title drawn, storage empty", "", "ms", empty),
        ("Page title median, 5,000 files / storage empty", "<= 1.15", "x", [ratio] * len(full)),
    ]
    for label, target, unit, times in figures:
        print(f"{label}|{target}|{unit}|{' '.join(f'{value:.3f}' for value in times)}")


if __name__ == "__main__":
    main()
