#!/usr/bin/python3
"""How long a driver-file save takes: in the page in a headless Chromium (build-web/site, built by
scripts/web), from the Enter that ends the file name to the program waiting at the menu again,
the file in the browser's storage; and in the native korvane-replay, a run with ten saves less
the same run without them, over ten. Prints one line a figure for bench/run's table:
label|target|unit|values of every save.
Usage: bench/web_save.py [--runs N] [--replay PATH]"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, Server  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

MEASURED = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nnn"

# Notes the time of each Enter and, at the next wait for a key, how long the program took.
TIMER = """
window.saveTimes = [];
let enter = 0;
document.addEventListener('keydown', (event) => {
  if (event.code === 'Enter') enter = performance.now();
}, true);
new MutationObserver(() => {
  if (document.body.dataset.state === 'key' && enter) {
    window.saveTimes.push(performance.now() - enter);
    enter = 0;
  }
}).observe(document.body, { attributes: true });
"""


def page_saves(runs):
    server = Server()
    browser = Browser()
    try:
        browser.driver.get(server.address)
        browser.wait_for_state("key")
        screen = browser.driver.find_element(By.ID, "screen")
        screen.send_keys(MEASURED)
        browser.wait_for_state("key")
        browser.driver.execute_script(TIMER)
        for run in range(runs):
            screen.send_keys(f"8TEST{run % 10}")
            browser.wait_for_state("key")
            screen.send_keys("\n")
            browser.wait(lambda: browser.driver.execute_script(
                "return window.saveTimes.length") == run + 1)
        return browser.driver.execute_script("return window.saveTimes")
    finally:
        browser.quit()
        server.stop()


def replay_ms(replay, keys, folder):
    script = os.path.join(folder, "keys")
    with open(script, "w", encoding="utf-8") as file:
        file.write(keys)
    start = time.perf_counter()
    subprocess.run([replay, "--keys", script], cwd=folder, check=True)
    return (time.perf_counter() - start) * 1000


def native_saves(replay, runs):
    """Per save, in each of runs pairs of runs: one with ten saves less one with none, over ten."""
    saves = "".join(f"8TEST{n}\n" for n in range(10))
    times = []
    with tempfile.TemporaryDirectory(prefix="korvane-save-bench-") as folder:
        for _ in range(runs):
            times.append((replay_ms(replay, MEASURED + saves, folder)
                          - replay_ms(replay, MEASURED, folder)) / 10)
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--replay", default=os.path.join(ROOT, "build", "app", "korvane-replay"))
    options = parser.parse_args()
    figures = [
        ("Page save, Enter to the menu with the file stored", "< 100", "ms",
         page_saves(options.runs)),
        ("Native save (korvane-replay), per save", "", "ms",
         native_saves(options.replay, options.runs)),
    ]
    for label, target, unit, times in figures:
        print(f"{label}|{target}|{unit}|{' '.join(f'{value:.3f}' for value in times)}")


if __name__ == "__main__":
    main()
