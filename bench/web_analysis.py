#!/usr/bin/python3
"""The page's Analysis section redrawn in a headless Chromium (build-web/site, built by
scripts/web): after a design whose driver has every curve (item 1's measurement, a cone, Xmax and
a port), a change of a figure runs what a new design runs (the program's analysis, the figures,
plots and tables rebuilt) and the timing takes in the browser's style and layout of the result;
alone and with four designs pinned beside the latest. Prints one line a figure for bench/run's
table: label|target|unit|values.
Usage: bench/web_analysis.py [--runs N]"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Server  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

DESIGN = " 1TEST\n6\n30\n36\n22\n41\n1\n45\nnn2\n\n\n\nnny"  # item 1's driver in item 2's box
FIGURES = {"cone": "6.5", "xmax": "4", "portDiameter": "3"}
# One redraw: the power changed (so each run is a new analysis), then the layout asked for.
REDRAW = """
const field = document.querySelector('#analysis-inputs [name="drive"]');
const start = performance.now();
field.value = String(arguments[0]);
field.dispatchEvent(new Event('input', { bubbles: true }));
document.getElementById('analysis-plots').getBoundingClientRect();
return performance.now() - start;
"""


def redraws(driver, runs, first):
    return [driver.execute_script(REDRAW, first + run) for run in range(runs)]


def measure(runs):
    server = Server()
    browser = Browser()
    try:
        driver = browser.driver
        driver.get(server.address)
        browser.wait_for_state("key")
        driver.find_element(By.ID, "screen").send_keys(DESIGN)
        browser.wait_for_state("key")
        for name, value in FIGURES.items():
            driver.find_element(By.CSS_SELECTOR,
                                f"#analysis-inputs [name='{name}']").send_keys(value)
        redraws(driver, 5, 100)  # the browser's compilers warmed up
        alone = redraws(driver, runs, 1)
        pin = driver.find_element(By.ID, "analysis-pin")
        for power in (2, 4, 8, 16):
            driver.execute_script(REDRAW, power)
            pin.click()
        pinned = redraws(driver, runs, 1)
        assert len(driver.find_elements(By.CSS_SELECTOR, "#analysis-pins li")) == 4
        return alone, pinned
    finally:
        browser.quit()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20, help="redraws of each")
    options = parser.parse_args()
    alone, pinned = measure(options.runs)
    for label, times in (("Page analysis redrawn after a design, its plots laid out", alone),
                         ("Page analysis redrawn with four designs pinned", pinned)):
        print(f"{label}|< 16|ms|{' '.join(f'{value:.3f}' for value in times)}")
    print(f"median {statistics.median(alone):.2f} ms alone, {statistics.median(pinned):.2f} ms "
          "with four pinned", file=sys.stderr)


if __name__ == "__main__":
    main()
