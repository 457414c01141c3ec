"""The page's loading, as a first visit meets it: the bytes it moves from a host that
compresses nothing, the bar shown until the menu, a load that fails saying what failed,
with a button that brings the game once the fault is gone, and a server gone quiet named
while the load goes on. KREL_WEB_SITE is the page's folder."""

import json
import os
import re
import struct
import time
import unittest

from krelweb import START_SECONDS, Browser, Meter, Server, metered_handler
from krelwin import MENU_START, SALMON, menu_start_highlighted
from test_web import SHOTS, SITE

FIRST_VISIT_BUDGET = 1_000_000
SITE_FILES = ("krel.js.gz", "krel.wasm.gz", "krel.data.gz")

FAILED = "document.body.classList.contains('failed')"
# The page's words for a quiet server, with its button, while the bar stays.
QUIET_SHOWN = """(() => {
  const shown = (id) => {
    const element = document.getElementById(id);
    return element && getComputedStyle(element).display !== 'none';
  };
  return shown('quiet') && shown('retry') && shown('bar') &&
    document.getElementById('quiet').textContent;
})()"""
# How soon after its last byte the page must say the server is not answering.
QUIET_NOTICE_S = 10
# The most the page may move as it builds (the cumulative layout shift).
SHIFT_ALLOWED = 0.05
# Sums the layout shifts, and notes at the browser frame where the loading cover has
# gone whether the canvas showed the menu by then.
WATCH_COVER = """(() => {
  window.krelShift = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (!e.hadRecentInput) krelShift += e.value;
  }).observe({ type: 'layout-shift', buffered: true });
  const [left, top, right, bottom] = %s;
  const want = %s;
  function look() {
    const cover = document.getElementById('load');
    if (cover && getComputedStyle(cover).display === 'none') {
      const d = document.getElementById('canvas').getContext('2d')
        .getImageData(left, top, right - left, bottom - top).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        if (Math.abs(d[i] - want[0]) <= 12 && Math.abs(d[i + 1] - want[1]) <= 12 &&
            Math.abs(d[i + 2] - want[2]) <= 12) n++;
      window.krelCoverWent = n > 20 ? 'with the menu' : 'before the menu';
      return;
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();""" % (list(MENU_START), list(SALMON))
FAILURE_TEXT = "document.getElementById('failure').textContent"
# The bar's share filled, while the bar is what the page shows; null once it is gone.
BAR_SHOWN = """(() => {
  const bar = document.getElementById('bar');
  const r = bar.getBoundingClientRect();
  if (getComputedStyle(document.getElementById('load')).display === 'none' || r.width === 0)
    return null;
  return bar.firstElementChild.getBoundingClientRect().width / r.width;
})()"""


class Loading(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.exists(os.path.join(SITE, "index.html")), f"no page at {SITE!r}")
        os.makedirs(SHOTS, exist_ok=True)
        self.meter = Meter()

    def serve(self, **how):
        server = Server(SITE, metered_handler(self.meter, **how))
        self.addCleanup(server.stop)
        return server

    def browser(self, name, viewport=(390, 844)):
        browser = Browser(SHOTS, f"{self.id()}-{name}", viewport)
        self.addCleanup(browser.close)
        browser.set_viewport(*viewport, mobile=True)
        return browser

    def wait_menu(self, browser, what):
        return browser.wait_frame(menu_start_highlighted, what, timeout=START_SECONDS)

    def wait_in_charge(self, browser):
        browser.wait_for(lambda: browser.evaluate("!!navigator.serviceWorker.controller"),
                         "the service worker in charge", timeout=30)

    def test_a_first_visit_shows_its_bar_and_moves_at_most_a_megabyte(self):
        server = self.serve()
        b = self.browser("first-visit")
        # A phone on a middling network, so the bar has time to be seen.
        b.emulate_network(40, 400_000)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_COVER)
        b.navigate(server.url)
        part = b.wait_for(lambda: (lambda p: p is not None and 0.2 < p < 0.9 and p)(
            b.evaluate(BAR_SHOWN)), "the bar part filled")
        frame = b.frame()
        self.assertFalse(frame and menu_start_highlighted(frame), "the menu not drawn yet")
        b.screenshot(os.path.join(SHOTS, "loading-bar.png"))
        self.wait_menu(b, "the menu after the bar")
        self.assertIsNone(b.evaluate(BAR_SHOWN), f"the bar gone with the menu (was {part:.0%})")
        # Not a black canvas between the cover and the menu, and nothing moved.
        self.assertEqual(b.wait_for(lambda: b.evaluate("window.krelCoverWent"), "the cover gone"),
                         "with the menu")
        self.assertLessEqual(b.evaluate("krelShift"), SHIFT_ALLOWED, "the layout shift")
        # Everything of the first visit, the worker's own fetches too.
        self.wait_in_charge(b)
        self.assertLessEqual(self.meter.sent, FIRST_VISIT_BUDGET)
        # The home screen's icons are kept for an install without a network.
        icons = [i["src"] for i in self.manifest()["icons"]] + ["apple-touch-icon.png"]
        kept = b.evaluate("Promise.all(%s.map((f) => caches.match(f).then((r) => !!r)))"
                          % json.dumps(icons), await_promise=True)
        self.assertEqual(dict(zip(icons, kept)), {i: True for i in icons})
        b.pump()
        self.assertEqual(b.errors, [], "the console's errors")

    def manifest(self):
        with open(os.path.join(SITE, "manifest.webmanifest")) as f:
            return json.load(f)

    def test_png_icons_of_the_sizes_the_page_names(self):
        with open(os.path.join(SITE, "index.html")) as f:
            touch = re.search(r'<link rel="apple-touch-icon" href="([^"]+)"', f.read())
        self.assertIsNotNone(touch, "an apple-touch-icon link")
        named = [(touch.group(1), "180x180", "any")] + [
            (i["src"], i["sizes"], i.get("purpose", "any")) for i in self.manifest()["icons"]
            if i["type"] == "image/png"]
        self.assertEqual(sorted((size, purpose) for _, size, purpose in named),
                         [("180x180", "any"), ("192x192", "any"), ("512x512", "any"),
                          ("512x512", "maskable")])
        for src, size, _ in named:
            with self.subTest(src):
                with open(os.path.join(SITE, src), "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual("%dx%d" % struct.unpack(">II", head[16:24]), size)

    def test_a_host_that_compresses_the_copies_on_the_wire(self):
        server = self.serve(gzip_encoded=True)
        b = self.browser("gzip-host")
        b.navigate(server.url)
        self.wait_menu(b, "the menu from a host that compresses")
        b.pump()
        self.assertEqual(b.errors, [], "the console's errors")

    def test_a_failed_load_says_what_failed_and_its_button_tries_again(self):
        total = sum(os.path.getsize(os.path.join(SITE, f)) for f in SITE_FILES)
        cases = [
            # (name, the fault, the words as a pattern, whether the button brings the
            # game when the fault is gone)
            ("no-webassembly", {"script": "delete window.WebAssembly;"},
             r"^This browser cannot run WebAssembly, which the game needs\.$", False),
            ("file-missing", {"missing": {"krel.data.gz"}},
             r"^krel\.data\.gz is missing on the server \(HTTP 404\)\.$", True),
            # Each of the page's own scripts: the ones after it, which lean on it, do
            # nothing, so nothing else is said and the console has only the 404.
            *[(f"missing-{script}", {"missing": {script}},
               rf"^The server could not be reached for {re.escape(script)}: check the"
               r" connection\.$", True)
              for script in ("fullscreen.js", "touch.js", "page.js", "loading.js")],
            ("server-stopped-half-way", {"cut_after": total // 2},
             # The file cut short, or one asked for after the cut.
             r"^(The connection broke while loading|The server could not be reached for)"
             r" (krel\.(js|wasm|data)\.gz|page\.js|loading\.js)", True),
        ]
        for name, fault, words, recovers in cases:
            with self.subTest(name):
                self.meter.missing = fault.get("missing", set())
                self.meter.cut_after = fault.get("cut_after")
                self.meter.sent = 0
                server = self.serve()
                b = self.browser(name)
                if "script" in fault:
                    b.call("Page.addScriptToEvaluateOnNewDocument", source=fault["script"])
                b.navigate(server.url)
                b.wait_for(lambda: b.evaluate(FAILED), "the failure message")
                self.assertRegex(b.evaluate(FAILURE_TEXT), words)
                self.assertTrue(b.evaluate("getComputedStyle(document.getElementById('retry'))"
                                           ".display !== 'none'"), "the button to try again")
                b.screenshot(os.path.join(SHOTS, f"failed-{name}.png"))
                if not recovers:
                    continue
                self.meter.missing, self.meter.cut_after = set(), None
                retry = b.evaluate("(() => { const r = document.getElementById('retry')"
                                   ".getBoundingClientRect(); return [r.x + r.width / 2,"
                                   " r.y + r.height / 2]; })()")
                b.tap(retry)
                self.wait_menu(b, "the menu after trying again")
                self.assertFalse(b.evaluate(FAILED))
                b.screenshot(os.path.join(SHOTS, f"retried-{name}.png"))
                # The fault's own words in the console, and nothing after it; a host
                # that dies half way may cut the manifest short too, which the browser
                # reports as its syntax.
                b.pump()
                unexpected = [e for e in b.errors if "net::" not in e and "404" not in e and
                              not ("cut_after" in fault and e.startswith("Manifest: "))]
                self.assertEqual(unexpected, [], "the console's errors")

    def test_a_quiet_server_is_named_while_the_load_goes_on(self):
        total = sum(os.path.getsize(os.path.join(SITE, f)) for f in SITE_FILES)
        cases = [
            # (name, what the host holds back): everything after the page and page.js,
            # so the page's other scripts are missing too; or the game's files from half
            # way.
            ("after-page-js", {"held": set(os.listdir(SITE)) - {"index.html", "page.js"}}),
            ("half-way", {"quiet_after": total // 2}),
        ]
        for name, quiet in cases:
            with self.subTest(name):
                self.meter = Meter()
                self.meter.held = quiet.get("held", set())
                self.meter.quiet_after = quiet.get("quiet_after")
                self.addCleanup(self.meter.answer)
                server = self.serve()
                b = self.browser(f"quiet-{name}")
                # Not navigate(): the page's load event waits for the held files.
                b.call("Page.navigate", url=server.url)
                words = b.wait_for(lambda: b.evaluate(QUIET_SHOWN), "the quiet server named",
                                   timeout=QUIET_NOTICE_S + 5)
                after = time.monotonic() - self.meter.last_sent
                self.assertLessEqual(after, QUIET_NOTICE_S, "seconds after the last byte")
                self.assertRegex(words, r"^The server is not answering\.")
                self.assertFalse(b.evaluate(FAILED), "no failure while the load goes on")
                b.screenshot(os.path.join(SHOTS, f"quiet-{name}.png"))
                self.meter.answer()
                self.wait_menu(b, "the menu once the server answers")
                self.assertFalse(b.evaluate("document.body.classList.contains('quiet')"),
                                 "the words gone with the menu")
                b.pump()
                self.assertEqual(b.errors, [], "the console's errors")



if __name__ == "__main__":
    unittest.main()
