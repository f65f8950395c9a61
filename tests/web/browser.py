"""The page served from 127.0.0.1 in a headless Chromium without network, for the page's tests and
its benchmark: a server of its own, a fresh browser profile, and every request the page makes."""
import json
import os
import shutil
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = os.path.join(ROOT, "build-web", "site")
SERVER = os.path.join(ROOT, "src", "platform", "web", "serve_site.py")


class Server:
    """The page's server (src/platform/web/serve_site.py) on a free port of 127.0.0.1, serving
    the built site or a folder."""

    def __init__(self, folder=SITE):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", SERVER, "--port", "0", folder], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        self.address = line.split()[-1]
        self.origin = self.address.rstrip("/")

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class Browser:
    """A headless Chromium with a fresh profile, or with a copy of the user folder of a profile
    that a browser has left (user); downloads land in self.downloads."""

    def __init__(self, extra_arguments=(), user=None):
        self.profile = tempfile.mkdtemp(prefix="korvane-chromium-")
        if user is not None:
            shutil.copytree(user, os.path.join(self.profile, "user"), symlinks=True)
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + os.path.join(self.profile, "user"),
                     # No name resolves but the page's own address: there is no network.
                     "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
                     "--window-size=1280,800", *extra_arguments]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        for argument in arguments:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        self.requests = []

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def requested(self):
        """Every URL the browser has requested so far."""
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.requests.append(message["params"]["request"]["url"])
        return self.requests

    def wait(self, condition, timeout=20):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
            lambda driver: condition())

    def state(self):
        return self.driver.execute_script("return document.body.dataset.state")

    def wait_for_state(self, state, timeout=20):
        self.wait(lambda: self.state() == state, timeout)

    def downloaded(self, name, timeout=20):
        """The bytes of a finished download."""
        path = os.path.join(self.downloads, name)
        self.wait(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"),
                  timeout)
        with open(path, "rb") as file:
            return file.read()
