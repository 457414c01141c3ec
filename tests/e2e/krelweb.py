"""Drives the game's page in headless Chromium over the DevTools protocol: a server for
the page's folder, key presses and touches as the browser's own input, the frame's
pixels read from the canvas (the same 800 x 600 the desktop game draws, so the desktop
harness's probes apply), screenshots of the whole page, and every console error kept.
The web tests and the web benchmark run the page through it."""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

from krelwin import HEIGHT, WIDTH, HarnessFailure

# The page is served as `make web-run` serves it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                "scripts"))
import serve_web  # noqa: E402

CHROMIUM = os.environ.get("KREL_CHROMIUM", "/usr/bin/chromium")
# How long a page may take from its address to the game's first menu frame. The start's
# budget is the bench's (bench/web.py); here the bound is the machine's, which may be
# loaded many times over, so it is generous.
START_SECONDS = 60
# Headless, and nothing that reaches for the network: this machine's closed network
# refuses those connections, and they would only add noise to the console and the CPU
# figures.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync",
                  "--disable-default-apps", "--mute-audio"]
# DevTools' names for the keys the tests press: code, key, Windows virtual key code.
KEYS = {"Enter": ("Enter", "Enter", 13), "Escape": ("Escape", "Escape", 27),
        "Space": ("Space", " ", 32), "ArrowUp": ("ArrowUp", "ArrowUp", 38),
        "ArrowDown": ("ArrowDown", "ArrowDown", 40), "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37),
        "ArrowRight": ("ArrowRight", "ArrowRight", 39), "KeyY": ("KeyY", "y", 89),
        "KeyN": ("KeyN", "n", 78), "F11": ("F11", "F11", 122)}


# Levels for a test, put into the page's file system before the game starts: the
# working folder the game reads its levels from becomes one of the test's own.
LEVELS_SCRIPT = """(() => {
  const levels = %s;
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      // The game's script assigns its Module again: the levels go in once.
      if (m.krelTestLevels) return;
      m.krelTestLevels = true;
      m.preRun = [...(m.preRun || []), () => {
        FS.mkdir('/test-levels');
        for (const [name, data] of Object.entries(levels))
          FS.writeFile('/test-levels/' + name, Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
        FS.chdir('/test-levels');
      }];
    },
  });
})();"""


class WebSocket:
    """The little of a websocket client (RFC 6455) that the DevTools socket needs: text
    messages each way, the client's masked."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {parts.path} HTTP/1.1\r\nHost: {parts.netloc}\r\n"
                           "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise HarnessFailure("the DevTools socket closed during the handshake")
            reply += chunk
        head, self.buffer = reply.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise HarnessFailure(f"DevTools refused the socket: {head[:200]!r}")

    def settimeout(self, seconds):
        self.sock.settimeout(seconds)

    def send(self, text):
        data = text.encode()
        n = len(data)
        head = bytes([0x81])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        self.sock.sendall(head + mask + masked)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(max(65536, n - len(self.buffer)))
            if not chunk:
                raise HarnessFailure("the DevTools socket closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def recv(self):
        """The next whole text message; pings are answered, fragments joined."""
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = first & 0x0F
            if opcode == 0x9:  # ping
                self.sock.sendall(bytes([0x8A, 0x80 | len(payload)]) + b"\0\0\0\0" + payload)
                continue
            if opcode == 0x8:
                raise HarnessFailure("the DevTools socket closed")
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class Server:
    """The page's folder over http on a free port of this machine; stop() takes it away
    (the network gone, for the offline test). handler is serve_web's, or a test's own
    kind of it."""

    def __init__(self, folder, handler=serve_web.Handler):
        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class Meter:
    """What a host has sent, over every connection, and how a test makes it fail: past
    `cut_after` bytes it drops each connection in the middle of its file and refuses
    new ones; `missing` names files it answers with 404. A host gone quiet: past
    `quiet_after` bytes it sends nothing more, and it holds the files `held` names
    unanswered, until `answer()`; `last_sent` is the clock (time.monotonic) of its last
    byte."""

    def __init__(self):
        self.lock = threading.Lock()
        self.sent = 0
        self.cut_after = None
        self.missing = set()
        self.quiet_after = None
        self.held = set()
        self.last_sent = time.monotonic()
        self.answering = threading.Event()

    def answer(self):
        self.quiet_after, self.held = None, set()
        self.answering.set()

    def wait_until_answering(self):
        # Bounded, so a test that forgets to answer cannot keep its server's threads.
        self.answering.wait(120)

    def down(self):
        return self.cut_after is not None and self.sent >= self.cut_after


class _MeteredFile:
    def __init__(self, wfile, meter):
        self.wfile, self.meter = wfile, meter

    def write(self, data):
        with self.meter.lock:
            room = len(data)
            if self.meter.cut_after is not None:
                room = max(0, min(room, self.meter.cut_after - self.meter.sent))
            quiet = self.meter.quiet_after
            if quiet is not None:
                room = max(0, min(room, quiet - self.meter.sent))
            self.meter.sent += room
        if room:
            self.wfile.write(data[:room])
            self.wfile.flush()
            self.meter.last_sent = time.monotonic()
        if room < len(data) and quiet is not None:
            self.meter.wait_until_answering()
            return self.write(data[room:]) + room
        if room < len(data):
            raise ConnectionResetError("the host went down")
        return len(data)

    def __getattr__(self, name):
        return getattr(self.wfile, name)


def metered_handler(meter, gzip_encoded=False):
    """serve_web's handler, counting and failing as meter says; with gzip_encoded, a host
    that labels the gzip copies as gzip-encoded, so the browser unpacks them itself."""

    class Handler(serve_web.Handler):
        def setup(self):
            super().setup()
            self.wfile = _MeteredFile(self.wfile, meter)

        def handle_one_request(self):
            if meter.down():
                self.close_connection = True
                return
            super().handle_one_request()

        def send_head(self):
            name = os.path.basename(self.path.split("?")[0]) or "index.html"
            if name in meter.held:
                meter.wait_until_answering()
            if name in meter.missing:
                self.send_error(404)
                return None
            return super().send_head()

        def send_header(self, keyword, value):
            super().send_header(keyword, value)
            if gzip_encoded and keyword.lower() == "content-type" and self.path.endswith(".gz"):
                super().send_header("Content-Encoding", "gzip")

        def handle(self):
            try:
                super().handle()
            except ConnectionError:
                pass

    return Handler


class Frame:
    """The canvas's pixels: pixel(x, y) on the game's 800 x 600 frame."""

    def __init__(self, rgba):
        self.rgba = rgba

    def pixel(self, x, y):
        o = (y * WIDTH + x) * 4
        return self.rgba[o], self.rgba[o + 1], self.rgba[o + 2]

    def save_png(self, path):
        subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "-depth", "8", "rgba:-", path],
                       input=self.rgba, check=True)
        return path


# Reads the canvas where SDL puts its frame, in chunks (a string argument list has
# limits).
_READ_FRAME = """(() => {
  const c = document.getElementById('canvas');
  if (!c || c.width !== %d || c.height !== %d) return null;
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return btoa(s);
})()""" % (WIDTH, HEIGHT)


class PageProbes:
    """What a test asks of a page in any engine, built on the engine's own evaluate,
    screenshot, key and click."""

    def frame(self):
        data = self.evaluate(_READ_FRAME)
        return Frame(base64.b64decode(data)) if data else None

    def wait_for(self, probe, what, timeout=20.0, poll=0.03):
        """Polls probe(frame) until it gives something true, and returns that; on time
        out keeps a screenshot and says what the page showed."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = probe()
            if result:
                return result
            time.sleep(poll)
        path = self.screenshot(os.path.join(self.logs, f"{self.name}.png"))
        state = self.evaluate("JSON.stringify({ended: document.body.className, "
                              "scrollY, w: innerWidth, h: innerHeight})")
        raise HarnessFailure(f"timed out waiting for {what}; page {state}; screenshot at "
                             f"{path}; console errors {self.errors}")

    def frame_showing(self, test):
        """The frame if test(frame) holds, else None."""
        f = self.frame()
        return f if f and test(f) else None

    def wait_frame(self, test, what, timeout=20.0):
        return self.wait_for(lambda: self.frame_showing(test), what, timeout)

    def hold_until(self, name, probe, what, timeout=20.0):
        """Holds a key until probe() sees what it does, and returns that. The game reads
        held keys once a tick, and a browser on a busy machine may run no tick during a
        short press: a press of a fixed time can be lost."""
        self.key(name, "keyDown")
        try:
            return self.wait_for(probe, what, timeout)
        finally:
            self.key(name, "keyUp")

    def hold_until_frame(self, name, test, what, timeout=20.0):
        """Holds a key until the frame passes test, and returns that frame."""
        return self.hold_until(name, lambda: self.frame_showing(test), what, timeout)

    def press(self, name):
        self.key(name, "keyDown")
        self.key(name, "keyUp")

    def double_click(self, point):
        self.click(point, count=2)

    def canvas_rect(self):
        """Where the canvas shows on the page: (left, top, width, height)."""
        return tuple(self.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()"))


class Browser(PageProbes):
    """One headless Chromium with a fresh profile and one page, spoken to over its
    DevTools socket. Console errors and uncaught exceptions are kept in `errors`."""

    def __init__(self, logs, name, viewport=(WIDTH, HEIGHT)):
        self.logs, self.name = logs, re.sub(r"[^\w.-]+", "_", name)
        self.profile = tempfile.mkdtemp(prefix="krel-chromium-")
        self.errors, self.events = [], []
        self._next_id = 0
        self.process = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", f"--window-size={viewport[0]},{viewport[1]}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.stderr = []
        self.socket = None
        try:
            port = self._devtools_port()
            threading.Thread(target=self._drain, daemon=True).start()
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
            self.socket = WebSocket(pages[0]["webSocketDebuggerUrl"])
            for domain in ("Page", "Runtime", "Log"):
                self.call(f"{domain}.enable")
            self.set_viewport(*viewport)
        except BaseException:
            # No browser left behind by a start that failed half way.
            self.close()
            raise

    def _devtools_port(self):
        end = time.monotonic() + 30
        while time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line:
                break
            self.stderr.append(line)
            m = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
            if m:
                return int(m.group(1))
        raise HarnessFailure("Chromium did not start: " + "".join(self.stderr)[-2000:])

    def _drain(self):
        for line in self.process.stderr:
            self.stderr.append(line)

    def close(self):
        try:
            if self.socket:
                self.socket.close()
        finally:
            self.process.kill()
            self.process.wait()
            self.process.stderr.close()
            shutil.rmtree(self.profile, True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The protocol: one call at a time, events kept as they pass.
    def call(self, method, **params):
        self._next_id += 1
        my_id = self._next_id
        self.socket.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise HarnessFailure(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                        for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append(details.get("exception", {}).get("description")
                               or details.get("text", "exception"))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"] + " " + params["entry"].get("url", ""))
        self.events.append(message)

    def pump(self):
        """Takes in the events that came while nothing was asked."""
        self.socket.settimeout(0.001)
        try:
            while True:
                self._note(json.loads(self.socket.recv()))
        except (socket.timeout, BlockingIOError):
            pass
        finally:
            self.socket.settimeout(30)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise HarnessFailure(f"{expression[:80]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def set_viewport(self, width, height, mobile=False, scale=1):
        self.viewport = (width, height)
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def emulate_network(self, latency_ms, bytes_per_second):
        """A network of that latency and throughput, and no HTTP cache: each visit is a
        first one."""
        self.call("Network.enable")
        self.call("Network.setCacheDisabled", cacheDisabled=True)
        self.call("Network.emulateNetworkConditions", offline=False, latency=latency_ms,
                  downloadThroughput=bytes_per_second, uploadThroughput=bytes_per_second)

    def navigate(self, url):
        """Goes to url and returns once the page has loaded."""
        self._until_loaded(lambda: self.call("Page.navigate", url=url))

    def reload(self):
        self._until_loaded(lambda: self.call("Page.reload"))

    def _until_loaded(self, go):
        seen = len(self.events)
        go()
        end = time.monotonic() + 30
        while not any(e.get("method") == "Page.loadEventFired" for e in self.events[seen:]):
            if time.monotonic() > end:
                raise HarnessFailure(f"the page did not load; console errors {self.errors}")
            self._note(json.loads(self.socket.recv()))

    def screenshot(self, path):
        png = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(png))
        return path

    # Input, as the browser's own events.
    def key(self, name, kind):
        code, key, vk = KEYS[name]
        params = {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk}
        # Keys that type: a browser's default actions (a button pressed by Enter) come
        # from the text.
        if kind == "keyDown" and (len(key) == 1 or key == "Enter"):
            params["text"] = "\r" if key == "Enter" else key
        self.call("Input.dispatchKeyEvent", **params)

    def swipe(self, start, end, steps=5):
        """A finger drawn from start to end, in page pixels."""
        self.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": start[0], "y": start[1]}])
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, point):
        self.swipe(point, point, steps=0)

    def click(self, point, count=1):
        for n in range(1, count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=point[0], y=point[1],
                          button="left", clickCount=n)
