"""Drives the game's page in the two engines besides Chromium that players have, each
through its own driver: Firefox ESR over its built-in WebDriver BiDi socket, and
WebKitGTK (the engine of Safari) through WebKitWebDriver and its MiniBrowser, in an
Xvfb of its own. Both offer what krelweb.Browser offers the tests (evaluate, frame,
waits, held keys, clicks, screenshots), so one test body serves every engine.

Neither driver hands out the console as Chromium's does: the page is served with a
small script ahead of its own that keeps every error, and the levels a test asks for."""

import base64
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from krelweb import KEYS, LEVELS_SCRIPT, PageProbes, Server, WebSocket
from krelwin import HarnessFailure, _start_xvfb

FIREFOX = os.environ.get("KREL_FIREFOX", "/usr/bin/firefox-esr")
WEBKIT_DRIVER = os.environ.get("KREL_WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver")
MINIBROWSER = os.environ.get("KREL_MINIBROWSER",
                             "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
# How long a browser may take to start and answer its first call: a bound on the
# machine, not on the game, so it is generous.
BROWSER_START_SECONDS = 120

# The keys' WebDriver values (the standard's private-use code points for the named keys).
_KEY_VALUES = {"Enter": "\ue007", "Escape": "\ue00c", "Space": " ", "ArrowUp": "\ue013",
               "ArrowDown": "\ue015", "ArrowLeft": "\ue012", "ArrowRight": "\ue014",
               "KeyY": "y", "KeyN": "n", "F11": "\ue03b"}
assert set(_KEY_VALUES) == set(KEYS)

# Ahead of the page's scripts: errors kept in window.krelErrors (the drivers have no
# console of their own to read).
_KEEP_ERRORS = """<script>(() => {
  const errors = window.krelErrors = [];
  addEventListener('error', (e) => errors.push(e.message ||
      ('cannot load ' + (e.target && (e.target.src || e.target.href)))), true);
  addEventListener('unhandledrejection', (e) => errors.push('rejected: ' + e.reason));
  const error = console.error.bind(console);
  console.error = (...args) => { errors.push(args.join(' ')); error(...args); };
})();</script>"""


class PageServer(Server):
    """The page's folder as krelweb.Server serves it, with index.html carrying the head
    script above; levels is {file name: bytes}."""

    def __init__(self, folder, levels=None):
        self.copy = tempfile.mkdtemp(prefix="krel-site-")
        shutil.copytree(folder, self.copy, dirs_exist_ok=True)
        index = os.path.join(self.copy, "index.html")
        with open(index, encoding="utf-8") as f:
            page = f.read()
        head = _KEEP_ERRORS
        if levels:
            files = {name: base64.b64encode(data).decode() for name, data in levels.items()}
            head += f"<script>{LEVELS_SCRIPT % json.dumps(files)}</script>"
        page, found = re.subn(r"<script", lambda m: head + m.group(0), page, count=1)
        if not found:
            raise HarnessFailure("index.html has no script to go ahead of")
        with open(index, "w", encoding="utf-8") as f:
            f.write(page)
        super().__init__(self.copy)

    def stop(self):
        super().stop()
        shutil.rmtree(self.copy, True)


def _log_file(test, engine):
    """Where the browser's and the driver's own output goes: the tests' output folder."""
    folder = os.environ.get("KREL_E2E_OUT") or tempfile.gettempdir()
    os.makedirs(folder, exist_ok=True)
    return open(os.path.join(folder, f"{test}-{engine}.log"), "w")


class _Engine(PageProbes):
    """What both drivers share: the page's values as JSON, and the keys and pointer as
    WebDriver input actions (keys stay down from one call to the next)."""

    def evaluate(self, expression, await_promise=False):
        if await_promise:
            return json.loads(self._script(f"Promise.resolve({expression}).then("
                                           "(v) => JSON.stringify(v === undefined ? null : v))",
                                           True))
        return json.loads(self._script(
            f"(() => {{ const v = ({expression}); return JSON.stringify(v === undefined ? null : v); }})()",
            False))

    @property
    def errors(self):
        try:
            return self.evaluate("window.krelErrors || []")
        except HarnessFailure as e:
            return [f"the page could not be read: {e}"]

    def key(self, name, kind):
        self._actions([{"type": "key", "id": "keyboard",
                        "actions": [{"type": kind, "value": _KEY_VALUES[name]}]}])

    def click(self, point, count=1):
        steps = [{"type": "pointerMove", "x": round(point[0]), "y": round(point[1])}]
        for _ in range(count):
            steps += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self._actions([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                        "actions": steps}])


class Firefox(_Engine):
    """Headless Firefox ESR with a fresh profile and one tab, over WebDriver BiDi."""

    name_of_engine = "Firefox"

    def __init__(self, logs, name, viewport):
        self.logs, self.name = logs, re.sub(r"[^\w.-]+", "_", name)
        self.profile = tempfile.mkdtemp(prefix="krel-firefox-")
        # Nothing that reaches for the network: this machine's is closed.
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for pref, value in [("app.update.disabledForTesting", "true"),
                                ("browser.shell.checkDefaultBrowser", "false"),
                                ("datareporting.policy.dataSubmissionEnabled", "false"),
                                ("toolkit.telemetry.reportingpolicy.firstRun", "false"),
                                ("network.connectivity-service.enabled", "false"),
                                ("browser.safebrowsing.update.enabled", "false"),
                                ("media.autoplay.default", "1")]:
                f.write(f'user_pref("{pref}", {value});\n')
        self.log = _log_file(self.name, "firefox")
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT,
            env={**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"})
        self.socket = None
        self._next_id = 0
        try:
            self.socket = WebSocket(f"ws://127.0.0.1:{self._port()}/session")
            # Firefox answers a new session only once its first window is up, which on a
            # loaded machine takes far longer than any later call.
            self.socket.settimeout(BROWSER_START_SECONDS)
            try:
                self._call("session.new", capabilities={})
            except socket.timeout:
                raise HarnessFailure(
                    f"Firefox did not open a session within {BROWSER_START_SECONDS} s") from None
            self.socket.settimeout(30)
            self.context = self._call("browsingContext.getTree")["contexts"][0]["context"]
            self._call("browsingContext.setViewport", context=self.context,
                       viewport={"width": viewport[0], "height": viewport[1]})
        except BaseException:
            self.close()
            raise

    def _port(self):
        # Firefox writes the socket's port into the profile once it listens.
        path = os.path.join(self.profile, "WebDriverBiDiServer.json")
        end = time.monotonic() + BROWSER_START_SECONDS
        while time.monotonic() < end:
            if self.process.poll() is not None:
                break
            try:
                with open(path) as f:
                    return json.load(f)["ws_port"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        self.log.flush()
        with open(self.log.name) as f:
            raise HarnessFailure("Firefox did not open its WebDriver BiDi socket: " + f.read()[-2000:])

    def _call(self, method, **params):
        self._next_id += 1
        my_id = self._next_id
        self.socket.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == my_id:
                if message.get("type") == "error":
                    raise HarnessFailure(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})

    def _script(self, expression, await_promise):
        result = self._call("script.evaluate", expression=expression, awaitPromise=await_promise,
                            target={"context": self.context})
        if result.get("type") == "exception":
            raise HarnessFailure(f"{expression[:80]}: {result['exceptionDetails'].get('text')}")
        return result["result"]["value"]

    def _actions(self, actions):
        self._call("input.performActions", context=self.context, actions=actions)

    def navigate(self, url):
        self._call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def screenshot(self, path):
        png = self._call("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(png))
        return path

    def close(self):
        try:
            if self.socket:
                self.socket.close()
        finally:
            self.process.kill()
            self.process.wait()
            self.log.close()
            shutil.rmtree(self.profile, True)


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit(_Engine):
    """WebKitGTK's MiniBrowser in an Xvfb of its own, through WebKitWebDriver (the
    classic WebDriver protocol over http)."""

    name_of_engine = "WebKit"

    def __init__(self, logs, name, viewport):
        self.logs, self.name = logs, re.sub(r"[^\w.-]+", "_", name)
        self.xvfb = self.driver = self.session = None
        self.log = _log_file(self.name, "webkit")
        try:
            self.xvfb, display = _start_xvfb((max(viewport[0], 1024), max(viewport[1], 768)))
            # The driver's port is chosen here: it takes one and says nothing of it.
            for _ in range(3):
                self.url = f"http://127.0.0.1:{_free_port()}"
                self.driver = subprocess.Popen(
                    [WEBKIT_DRIVER, f"--port={self.url.rsplit(':', 1)[1]}"],
                    stdout=self.log, stderr=subprocess.STDOUT,
                    env={**os.environ, "DISPLAY": display})
                if self._driver_answers():
                    break
                self.driver.kill()
                self.driver.wait()
                self.driver = None
            if not self.driver:
                raise HarnessFailure("WebKitWebDriver did not start; see " + self.log.name)
            self.session = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}},
                timeout=BROWSER_START_SECONDS)["sessionId"]
            # The window's size is the page's and MiniBrowser's bar's together: grow the
            # window until the page has the asked size.
            width, height = viewport
            for _ in range(3):
                self._request("POST", self._path("window/rect"), {"width": width, "height": height})
                inner = self.evaluate("[innerWidth, innerHeight]")
                if inner == list(viewport):
                    break
                width += viewport[0] - inner[0]
                height += viewport[1] - inner[1]
        except BaseException:
            self.close()
            raise

    def _driver_answers(self):
        end = time.monotonic() + 20
        while time.monotonic() < end and self.driver.poll() is None:
            try:
                self._request("GET", "/status", timeout=2)
                return True
            except (OSError, HarnessFailure):
                time.sleep(0.1)
        return False

    def _path(self, what):
        return f"/session/{self.session}/{what}"

    def _request(self, method, path, body=None, timeout=60):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            raise HarnessFailure(f"{method} {path}: {e.read().decode(errors='replace')[:500]}")

    def _script(self, expression, await_promise):
        if await_promise:
            return self._request("POST", self._path("execute/async"), {
                "script": f"const done = arguments[0]; ({expression}).then(done, "
                          "(e) => done(JSON.stringify({krelError: String(e)})));", "args": []})
        return self._request("POST", self._path("execute/sync"),
                             {"script": f"return {expression};", "args": []})

    def _actions(self, actions):
        self._request("POST", self._path("actions"), {"actions": actions})

    def navigate(self, url):
        self._request("POST", self._path("url"), {"url": url})

    def screenshot(self, path):
        png = self._request("GET", self._path("screenshot"))
        with open(path, "wb") as f:
            f.write(base64.b64decode(png))
        return path

    def close(self):
        try:
            if self.session:
                try:
                    self._request("DELETE", self._path(""), timeout=10)
                except (OSError, HarnessFailure):
                    pass
        finally:
            for process in (self.driver, self.xvfb):
                if process:
                    process.kill()
                    process.wait()
            self.log.close()
