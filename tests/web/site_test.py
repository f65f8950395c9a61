#!/usr/bin/python3
"""The page as a site: what scripts/web sends (compressed where the browser asks), the offline
copy the service worker keeps (on a host that redirects the page to its folder too), how a newer
build replaces it and how a build deployed by halves or broken never does, the manifest and its
icons, the guide under the page's policy, and the words the page says instead of running when
opened as a file or framed by another site."""
import functools
import gzip
import hashlib
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.request

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import ROOT, SITE, Browser, Server  # noqa: E402
from pictures import displayed_picture, replay_picture, same_picture  # noqa: E402

WEB = os.path.join(ROOT, "src", "platform", "web")
sys.path.insert(0, WEB)
from seal_site import site_files  # noqa: E402

SEAL = os.path.join(WEB, "seal_site.py")
WORKER = os.path.join(WEB, "service_worker.js")
NEW_TITLE = "KORVANE, the new build"


class PlainServer:
    """A static host that sends the files and nothing else: no policy, no frame rule."""

    def __init__(self, folder, handler_class=None):
        handler = functools.partial(handler_class or Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.origin = f"http://127.0.0.1:{self.server.server_port}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


class RedirectingIndex(Quiet):
    """A host that sends /index.html to its folder's address, as many do."""

    def send_head(self):
        if self.path.split("?")[0] == "/index.html":
            self.send_response(301)
            self.send_header("Location", "/")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return super().send_head()


def digests(site):
    """Every file of a site the page fetches, with the SHA-256 of its bytes."""
    result = {}
    for name in site_files(site):
        with open(os.path.join(site, name), "rb") as file:
            result[name] = hashlib.sha256(file.read()).hexdigest()
    return result


def edit(path, change):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    with open(path, "w", encoding="utf-8") as file:
        file.write(change(text))


def make_new_build(old, new):
    """A copy of the site OLD in NEW with its page's title and its program's script changed,
    sealed again as the build seals it."""
    shutil.copytree(old, new)
    edit(os.path.join(new, "index.html"),
         lambda text: text.replace("<title>KORVANE<", f"<title>{NEW_TITLE}<"))
    edit(os.path.join(new, "page.js"), lambda text: text + "\n// the new build\n")
    subprocess.run(["/usr/bin/python3", SEAL, WORKER, new], check=True)


def deploy(source, live, names=None):
    """Copies the files NAMES of the site SOURCE into the served folder LIVE, each with the
    compressed copies the server sends instead; by default every file, and those SOURCE lacks
    are removed from LIVE."""
    if names is None:
        names = sorted(set(site_files(source)) | set(site_files(live))) + ["sw.js"]
    for name in names:
        for suffix in ("", ".gz", ".br"):
            path, served = os.path.join(source, name + suffix), os.path.join(live, name + suffix)
            if os.path.exists(path):
                shutil.copy2(path, served)
            elif os.path.exists(served):
                os.remove(served)


def fetch(address, accept_encoding=None):
    request = urllib.request.Request(address)
    if accept_encoding is not None:
        request.add_header("Accept-Encoding", accept_encoding)
    with urllib.request.urlopen(request) as response:
        return response.headers, response.read()


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


class SiteTest(unittest.TestCase):
    def setUp(self):
        self.browser = Browser()
        self.driver = self.browser.driver
        self.servers = []
        self.as_file = False

    def tearDown(self):
        try:
            errors = [entry["message"] for entry in self.driver.get_log("browser")
                      if entry["level"] == "SEVERE" and not self.expected_error(entry)]
            self.assertEqual(errors, [])
        finally:
            self.browser.quit()
            for server in self.servers:
                server.stop()

    def expected_error(self, entry):
        # Opened as a file, the browser refuses the modules the page names before it stops.
        return self.as_file and ("blocked by CORS policy" in entry["message"]
                                 or "net::ERR_FAILED" in entry["message"])

    def serve(self, folder=SITE):
        server = Server(folder)
        self.servers.append(server)
        return server

    def fetched(self, name):
        return self.driver.execute_script(f"return await (await fetch('{name}')).text()")

    def cache_names(self):
        return self.driver.execute_script("return await caches.keys()")

    def visit(self, address):
        """Opens the page at ADDRESS and waits until its offline copy is kept."""
        self.driver.get(address)
        self.browser.wait_for_state("key")
        self.browser.wait(lambda: self.driver.execute_script(
            "return navigator.serviceWorker.controller !== null"))

    def served(self, site):
        """What the page gets when it fetches each file of SITE, as digests (see digests)."""
        return self.driver.execute_script("""
            const hex = (bytes) => Array.from(new Uint8Array(bytes),
                                              (byte) => byte.toString(16).padStart(2, '0'));
            const result = {};
            for (const name of arguments[0]) {
              const bytes = await (await fetch(name)).arrayBuffer();
              result[name] = hex(await crypto.subtle.digest('SHA-256', bytes)).join('');
            }
            return result;""", site_files(site))

    def update_waits(self):
        """Has the browser look for a new build now (as it does at each visit); once that
        build's install has ended, whether it waits to take over."""
        return self.driver.execute_script("""
            const registration = await navigator.serviceWorker.getRegistration();
            await registration.update().catch(() => {});
            const worker = registration.installing;
            if (worker && worker.state === 'installing') {
              await new Promise((resolve) => worker.addEventListener('statechange', resolve));
            }
            return registration.waiting !== null;""")

    def update_offered(self):
        return self.driver.find_element(By.ID, "update").is_displayed()

    def take_update(self):
        """Clicks Reload on the notice and waits until the new build runs."""
        self.driver.find_element(By.ID, "update-reload").click()
        self.browser.wait(lambda: self.driver.title == NEW_TITLE)
        self.browser.wait_for_state("key")

    def title_shown(self):
        """The page's displayed canvas, reduced to 640 x 200, is the title screen."""
        self.browser.wait_for_state("key")
        with tempfile.TemporaryDirectory() as folder:
            shown = displayed_picture(self.driver)
            self.assertEqual(shown, same_picture(shown, replay_picture("", folder)))
        self.assertTrue(self.driver.execute_script(
            "return performance.getEntriesByName('korvane-title').length === 1"))

    def test_compressed_files_are_sent_where_the_browser_accepts_them(self):
        server = self.serve()
        with open(os.path.join(SITE, "korvane.wasm"), "rb") as file:
            wasm = file.read()
        cases = [("br, gzip", "br"), ("gzip, deflate", "gzip"), ("gzip;q=0, br", "br"),
                 ("br;q=0, gzip;q=0.5", "gzip"), ("identity", None), ("", None),
                 ("br;q=0, gzip;q=0", None), (None, None)]
        for accept, coding in cases:
            with self.subTest(accept=accept):
                headers, body = fetch(server.address + "korvane.wasm", accept)
                self.assertEqual(headers["Content-Encoding"], coding)
                self.assertEqual(headers["Content-Type"], "application/wasm")
                self.assertEqual(headers["Vary"], "Accept-Encoding")
                self.assertIn("frame-ancestors 'none'", headers["Content-Security-Policy"])
                self.assertEqual(int(headers["Content-Length"]), len(body))
                if coding == "br":
                    body = subprocess.run(["brotli", "-d", "-c"], input=body, check=True,
                                          capture_output=True).stdout
                elif coding == "gzip":
                    body = gzip.decompress(body)
                self.assertEqual(body, wasm)
        # The address of the folder itself is its index.html, compressed too.
        headers, body = fetch(server.address, "gzip")
        self.assertEqual((headers["Content-Encoding"], headers["Content-Type"]),
                         ("gzip", "text/html"))
        with open(os.path.join(SITE, "index.html"), "rb") as file:
            self.assertEqual(gzip.decompress(body), file.read())

    def test_the_manifest_names_the_program_and_its_icons(self):
        server = self.serve()
        self.driver.get(server.address)
        self.browser.wait_for_state("key")
        manifest = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["short_name"], data["display"]),
                         ("korvane", "korvane", "standalone"))
        sizes = {}
        for icon in data["icons"]:
            _, image = fetch(server.address + icon["src"])
            sizes[icon["sizes"]] = png_size(image)
        self.assertEqual(sizes, {"192x192": (192, 192), "512x512": (512, 512)})

    def test_after_one_visit_the_page_starts_without_its_server(self):
        server = self.serve()
        self.driver.get(server.address)
        self.browser.wait_for_state("key")
        self.browser.wait(lambda: self.driver.execute_script(
            "return navigator.serviceWorker.controller !== null"))
        server.stop()
        self.servers.remove(server)
        with self.assertRaises(OSError):
            fetch(server.address)
        self.driver.refresh()
        self.title_shown()
        self.driver.find_element(By.ID, "screen").send_keys(" 5")
        self.browser.wait_for_state("key")

    def test_a_new_build_is_offered_and_taken_on_reload(self):
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            shutil.copytree(SITE, site)
            server = self.serve(site)
            self.driver.get(server.address)
            self.browser.wait_for_state("key")
            self.browser.wait(lambda: self.driver.execute_script(
                "return navigator.serviceWorker.controller !== null"))
            old = self.driver.execute_script("return (await caches.keys()).join()")
            with open(os.path.join(site, "page.css"), encoding="utf-8") as file:
                old_css = file.read()
            # A new build: one file changed, the site sealed again.
            with open(os.path.join(site, "page.css"), "a", encoding="utf-8") as file:
                file.write("/* a new build */\n")
            subprocess.run(["/usr/bin/python3", SEAL, WORKER, site], check=True)
            self.driver.refresh()
            self.browser.wait_for_state("key")
            notice = self.driver.find_element(By.ID, "update")
            self.browser.wait(notice.is_displayed)
            self.assertEqual(notice.text, "A new version is ready.\nReload")
            # The old build still runs until the user chooses.
            self.assertEqual(self.fetched("page.css"), old_css)
            self.driver.find_element(By.ID, "update-reload").click()
            # The old build's copy goes once no page runs it.
            self.browser.wait(lambda: len(names := self.cache_names()) == 1 and names != [old])
            self.browser.wait_for_state("key")
            self.assertFalse(self.driver.find_element(By.ID, "update").is_displayed())
            self.assertEqual(self.fetched("page.css"), old_css + "/* a new build */\n")

    def test_each_tab_runs_the_build_it_started_on_until_it_reloads(self):
        with tempfile.TemporaryDirectory() as folder:
            live, new = os.path.join(folder, "live"), os.path.join(folder, "new")
            shutil.copytree(SITE, live)
            make_new_build(SITE, new)
            server = self.serve(live)
            self.visit(server.address)
            first = self.driver.current_window_handle
            self.driver.switch_to.new_window("window")
            self.driver.get(server.address)
            self.browser.wait_for_state("key")
            second = self.driver.current_window_handle
            # This tab in the middle of an answer, marked so that a reload would show.
            self.driver.find_element(By.ID, "screen").send_keys(" 2WOO")
            self.browser.wait_for_state("key")
            self.driver.execute_script(
                "window.startedOn = navigator.serviceWorker.controller")
            deploy(new, live)
            self.assertTrue(self.update_waits())
            for window in (second, first):
                self.driver.switch_to.window(window)
                self.browser.wait(self.update_offered)
            self.take_update()
            self.assertEqual(self.served(new), digests(new))
            # The other tab runs on, every file still its own build's, until it reloads too:
            # the new build took it over without reloading it, its answer as it was.
            self.driver.switch_to.window(second)
            self.browser.wait(lambda: self.driver.execute_script(
                "return navigator.serviceWorker.controller !== window.startedOn"))
            self.assertEqual(self.driver.title, "KORVANE")
            self.assertIn("? WOO", self.driver.find_element(By.ID, "screen-text").get_attribute(
                "textContent"))
            self.assertEqual(self.served(SITE), digests(SITE))
            self.driver.find_element(By.ID, "screen").send_keys("FER\n")
            self.browser.wait_for_state("key")
            self.take_update()
            self.assertEqual(self.served(new), digests(new))
            # With no tab on it, the old build's copy goes.
            self.browser.wait(lambda: len(self.cache_names()) == 1)

    def test_a_build_deployed_in_two_halves_is_offered_once_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            live, new = os.path.join(folder, "live"), os.path.join(folder, "new")
            shutil.copytree(SITE, live)
            make_new_build(SITE, new)
            self.visit(self.serve(live).address)
            # The new sw.js first: the old files it would fetch are not its build's.
            deploy(new, live, ["sw.js"])
            self.assertFalse(self.update_waits())
            self.driver.refresh()
            self.browser.wait_for_state("key")
            self.assertFalse(self.update_offered())
            self.assertEqual(self.served(SITE), digests(SITE))
            # Then the rest: the next visit finds the whole build and offers it.
            deploy(new, live)
            self.driver.refresh()
            self.browser.wait_for_state("key")
            self.browser.wait(self.update_offered)
            self.take_update()
            self.assertEqual(self.served(new), digests(new))

    def test_a_build_with_a_file_missing_or_not_its_own_is_never_taken(self):
        def remove_program(site):
            os.remove(os.path.join(site, "korvane.wasm"))

        def change_style(site):  # after sealing, so its digest is not the one in sw.js
            edit(os.path.join(site, "page.css"), lambda text: text + "/* changed */\n")
            for suffix in (".gz", ".br"):
                os.remove(os.path.join(site, "page.css" + suffix))

        with tempfile.TemporaryDirectory() as folder:
            live = os.path.join(folder, "live")
            shutil.copytree(SITE, live)
            server = self.serve(live)
            self.visit(server.address)
            for fault in (remove_program, change_style):
                with self.subTest(fault=fault.__name__):
                    new = os.path.join(folder, fault.__name__)
                    make_new_build(SITE, new)
                    fault(new)
                    deploy(new, live)
                    self.assertFalse(self.update_waits())
                    self.driver.refresh()
                    self.browser.wait_for_state("key")
                    self.assertFalse(self.update_offered())
                    self.assertEqual(self.served(SITE), digests(SITE))
            # And it still starts without its server, as the old build.
            server.stop()
            self.servers.remove(server)
            self.driver.refresh()
            self.title_shown()
            self.assertEqual(self.served(SITE), digests(SITE))

    def test_a_host_that_redirects_the_page_to_its_folder_serves_it_at_every_visit(self):
        host = PlainServer(SITE, RedirectingIndex)
        self.servers.append(host)
        self.visit(host.origin + "/")
        for address in ("/", "/index.html"):
            with self.subTest(address=address):
                self.driver.get(host.origin + address)
                self.browser.wait_for_state("key")
                self.driver.refresh()
                self.browser.wait_for_state("key")
                self.assertEqual(self.served(SITE), digests(SITE))

    def test_every_module_is_fetched_at_once(self):
        # The policy's meta tag stops the browser looking ahead: a module the head does not name
        # would be fetched only once the one importing it had arrived. The build bundles the
        # page's modules into one, so the site holds no other.
        server = self.serve()
        self.driver.get(server.address)
        self.browser.wait_for_state("key")
        named = self.driver.execute_script(
            "return [...document.querySelectorAll('link[rel=modulepreload], script[type=module]')]"
            ".map((element) => (element.href || element.src).split('/').pop())")
        modules = [name for name in os.listdir(SITE) if name.endswith(".js")
                   and name not in ("guard.js", "sw.js")]
        self.assertEqual(sorted(named), sorted(modules))

    def test_the_guide_shows_its_pictures_under_the_pages_policy(self):
        server = self.serve()
        self.driver.get(server.address)
        self.browser.wait_for_state("key")
        links = [link.get_attribute("href")
                 for link in self.driver.find_elements(By.CSS_SELECTOR, "a[href$='guide.html']")]
        self.assertEqual(links, [server.address + "guide.html"] * 2)  # the panel, "How to use"
        self.driver.get(server.address + "guide.html")
        self.browser.wait(lambda: self.driver.execute_script(
            "return [...document.images].every((image) => image.complete)"))
        widths = self.driver.execute_script(
            "return [...document.images].map((image) => image.naturalWidth)")
        self.assertEqual(widths, [640, 640, 640])
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "korvane user's guide")
        self.assertEqual(self.driver.execute_script(
            "return getComputedStyle(document.body).fontFamily"), "sans-serif")

    def test_the_guides_pictures_show_at_4_3_in_a_wide_and_a_narrow_window(self):
        server = self.serve()
        for width in (1280, 400):
            with self.subTest(width=width):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 800, "deviceScaleFactor": 1, "mobile": False})
                self.driver.get(server.address + "guide.html")
                self.browser.wait(lambda: self.driver.execute_script(
                    "return [...document.images].every((image) => image.complete)"))
                boxes = self.driver.execute_script(
                    "return [...document.images].map((image) => {"
                    "  const box = image.getBoundingClientRect();"
                    "  return [box.width, box.height]; })")
                self.assertEqual(len(boxes), 3)
                for shown_width, shown_height in boxes:
                    self.assertLessEqual(shown_width, min(640, width))
                    self.assertAlmostEqual(shown_width / shown_height, 4 / 3, delta=0.01)

    def test_opened_as_a_file_the_page_says_it_must_be_served(self):
        self.as_file = True
        self.driver.get("file://" + os.path.join(SITE, "index.html"))
        self.browser.wait(lambda: self.browser.state() == "refused")
        text = self.driver.find_element(By.TAG_NAME, "body").text
        self.assertIn("The page must be served by a web server.", text)
        self.assertIn("run scripts/web and open the address it prints", text)
        self.assertEqual(self.driver.find_elements(By.ID, "screen"), [])

    def test_framed_by_another_site_the_page_refuses_to_run(self):
        host = PlainServer(SITE)  # a static host sends no frame rule
        self.servers.append(host)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as file:
                file.write(f'<!DOCTYPE html><link rel="icon" href="{host.origin}/favicon.svg">'
                           f'<iframe src="{host.origin}/"></iframe>')
            other = PlainServer(folder)
            self.servers.append(other)
            self.driver.get(other.origin + "/")
            self.driver.switch_to.frame(self.driver.find_element(By.TAG_NAME, "iframe"))
            self.browser.wait(lambda: self.browser.state() == "refused")
            self.assertEqual(self.driver.find_element(By.TAG_NAME, "body").text,
                             "korvane does not run inside another site's page.\n"
                             "Open korvane on its own")
            self.assertEqual(self.driver.execute_script(
                "return performance.getEntriesByName('korvane-title').length"), 0)
            link = self.driver.find_element(By.TAG_NAME, "a")
            self.assertEqual((link.get_attribute("href"), link.get_attribute("target")),
                             (host.origin + "/", "_top"))
            self.driver.switch_to.default_content()
        # Served on its own by the same host, it runs.
        self.driver.get(host.origin + "/")
        self.title_shown()


if __name__ == "__main__":
    unittest.main(verbosity=2)
