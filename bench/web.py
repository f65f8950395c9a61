#!/usr/bin/python3
"""The page's budgets in a headless Chromium, served from 127.0.0.1 (build-web/site, built by
scripts/web): load to the title drawn, beside a plain page that draws one 640 x 200 canvas from a
small script (served the same way, measured alternately with fresh profiles); bytes on the wire
and decoded; CPU of the renderer while the program waits at the menu and mid-answer; JS heap plus
wasm memory after five design passes; and load to the title beside the plain page again on an
emulated phone with its CPU slowed four times, as a phone's is. Prints one line a figure for
bench/run's table:
label|target|unit|values of every run.
Usage: bench/web.py [--runs N] [--idle-seconds S]"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import SITE, Browser, Server  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

DESIGN_PASS = "2WOOFER\n0.4\n2\n30\nnny "  # item 2 drawn, and back to the menu
# The floor: one script that fills a 640 x 200 canvas and marks the moment, as the page's title.
PLAIN_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>plain</title></head>
<body><canvas id="screen" width="640" height="200"></canvas><script src="draw.js"></script></body>
</html>
"""
PLAIN_SCRIPT = """'use strict';
const context = document.getElementById('screen').getContext('2d');
const picture = context.createImageData(640, 200);
for (let i = 0; i < picture.data.length; i += 4) {
  const lit = (i / 4) % 7 === 0 ? 255 : 0;
  picture.data.set([lit, lit, lit, 255], i);
}
context.putImageData(picture, 0, 0);
performance.mark('drawn');
"""
# Bytes of the page and everything it loaded: as sent (compressed, headers included) and decoded.
BYTES = ("return performance.getEntriesByType('navigation').concat("
         "performance.getEntriesByType('resource')).reduce((n, e) => n + e.%s, 0)")


def renderer_cpu_ns(profile):
    """CPU time of every thread of the renderer processes of the browser using this profile, but
    for the one that draws the browser's own interface (--top-chrome-webui)."""
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read()  # Chromium's children rewrite theirs as one line
            if (b"--type=renderer" not in command or b"--top-chrome-webui" in command
                    or profile.encode() not in command):
                continue
            for thread in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{thread}/schedstat") as file:
                    total += int(file.read().split()[0])
        except OSError:
            continue  # a process that ended meanwhile
    return total


def idle_percent(browser, seconds):
    time.sleep(2)  # what the last keys set going has settled (and the browser's own tier-up)
    before = renderer_cpu_ns(browser.profile)
    time.sleep(seconds)
    return (renderer_cpu_ns(browser.profile) - before) / (seconds * 1e9) * 100


# A phone held upright, and its CPU: four times slower than the machine's.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_SLOWDOWN = 4


def as_a_phone(browser):
    """Has the browser's tab behave as a phone's until it is closed: its screen, touch and CPU."""
    driver = browser.driver
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 5})
    driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": PHONE_SLOWDOWN})


def plain_run(server, phone=False):
    """Load to the plain page's canvas drawn, in ms, with a fresh profile; as a phone when
    phone."""
    browser = Browser()
    try:
        if phone:
            as_a_phone(browser)
        browser.driver.get(server.address)
        browser.wait(lambda: browser.driver.execute_script(
            "return performance.getEntriesByName('drawn').length === 1"))
        return browser.driver.execute_script(
            "return performance.getEntriesByName('drawn')[0].startTime")
    finally:
        browser.quit()


# Run in the page before its own scripts: notes every WebAssembly memory the page instantiates,
# since the page keeps its program in a module of its own, out of reach of a later script.
NOTE_WASM_MEMORY = """
window.benchWasmMemories = [];
for (const name of ['instantiate', 'instantiateStreaming']) {
  const instantiate = WebAssembly[name];
  WebAssembly[name] = function (...args) {
    return instantiate.apply(this, args).then((result) => {
      const instance = result.instance || result;
      for (const value of Object.values(instance.exports)) {
        if (value instanceof WebAssembly.Memory) window.benchWasmMemories.push(value);
      }
      return result;
    });
  };
}
"""


def load_to_title_ms(browser, address):
    """Opens the page at address and waits until the program first waits for a key; the time from
    the start of the navigation to the title drawn (the page's own mark at its first picture), in
    ms."""
    browser.driver.get(address)
    browser.wait_for_state("key")
    return browser.driver.execute_script(
        "return performance.getEntriesByName('korvane-title')[0].startTime")


def phone_run(server):
    """Load to the title drawn, in ms, with a fresh profile, as a phone."""
    browser = Browser()
    try:
        as_a_phone(browser)
        return load_to_title_ms(browser, server.address)
    finally:
        browser.quit()


def one_run(server, idle_seconds):
    browser = Browser(["--enable-precise-memory-info"])
    try:
        driver = browser.driver
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": NOTE_WASM_MEMORY})
        title_ms = load_to_title_ms(browser, server.address)
        wire = driver.execute_script(BYTES % "transferSize")
        transfer = driver.execute_script(BYTES % "decodedBodySize")
        screen = driver.find_element(By.ID, "screen")
        # At the menu after a design pass with its graph, then in the middle of an answer.
        screen.send_keys(" " + DESIGN_PASS)
        browser.wait_for_state("key")
        menu = idle_percent(browser, idle_seconds)
        screen.send_keys("2WO")
        browser.wait_for_state("key")
        answer = idle_percent(browser, idle_seconds)
        screen.send_keys("OFER\n0.4\n2\n30\nnny " + DESIGN_PASS * 3)
        browser.wait_for_state("key")
        driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
        memory = driver.execute_script(
            "return performance.memory.usedJSHeapSize + window.benchWasmMemories.reduce("
            "(bytes, memory) => bytes + memory.buffer.byteLength, 0)")
        return {"title": title_ms, "wire": wire, "transfer": transfer, "menu": menu,
                "answer": answer,
                "memory": memory / 1024}
    finally:
        browser.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=10)
    options = parser.parse_args()
    plain_folder = tempfile.TemporaryDirectory(prefix="korvane-plain-page-")
    for name, text in (("index.html", PLAIN_PAGE), ("draw.js", PLAIN_SCRIPT)):
        with open(os.path.join(plain_folder.name, name), "w", encoding="utf-8") as file:
            file.write(text)
    # Served with the page's own headers, which serve_site.py takes from the folder.
    shutil.copy(os.path.join(SITE, "_headers"), plain_folder.name)
    server, plain_server = Server(), Server(plain_folder.name)
    runs = []
    try:
        # Alternately, so a busy moment of the machine weighs on both alike.
        for _ in range(options.runs):
            run = one_run(server, options.idle_seconds)
            run["plain"] = plain_run(plain_server)
            run["phone"] = phone_run(server)
            run["phone plain"] = plain_run(plain_server, phone=True)
            runs.append(run)
    finally:
        server.stop()
        plain_server.stop()
        plain_folder.cleanup()

    def median_ratio(title, plain):
        return (statistics.median(r[title] for r in runs) /
                statistics.median(r[plain] for r in runs))

    ratio, phone_ratio = median_ratio("title", "plain"), median_ratio("phone", "phone plain")
    for run in runs:
        run["ratio"] = ratio
        run["phone ratio"] = phone_ratio
    figures = [
        ("Page load to the title drawn (headless Chromium)", "< 300", "ms", "title"),
        ("Plain page drawing one 640x200 canvas, load to drawn", "", "ms", "plain"),
        ("Page title median / plain page median", "<= 2", "x", "ratio"),
        ("Page load to the title drawn, phone with its CPU slowed 4x", "", "ms", "phone"),
        ("Plain page, load to drawn, phone with its CPU slowed 4x", "", "ms", "phone plain"),
        ("Phone: page title median / plain page median", "<= 1.5", "x", "phone ratio"),
        ("Page first load on the wire from scripts/web", "< 153600", "B", "wire"),
        ("Page first load decoded", "< 614400", "B", "transfer"),
        ("Page renderer CPU waiting at the menu", "< 0.1", "% core", "menu"),
        ("Page renderer CPU waiting mid-answer", "< 0.1", "% core", "answer"),
        ("Page JS heap + wasm memory after five design passes", "< 24576", "KB", "memory"),
    ]
    for label, target, unit, key in figures:
        print(f"{label}|{target}|{unit}|{' '.join(f'{run[key]:.3f}' for run in runs)}")


if __name__ == "__main__":
    main()
