"""The page's budgets, measured in headless Chromium (make web-bench):

- the whole page, every file it loads, compressed with gzip -9: at most 1.0 MB;
- the first menu frame, from navigation to the menu on the canvas, median of fresh
  browsers (a cold visit: no HTTP cache, no service worker yet): at most 0.7 s; printed
  with what each step of the game's start took (its user timings, "krel start: ...")
  and the layout shift up to the menu, at most 0.05;
- the start on a phone (844 x 390 at DPR 3, touch, 4 x CPU, from this machine): the
  longest main-thread task up to the first menu frame, at most 200 ms, and the total
  blocking time from the first paint to the first menu frame (a PerformanceObserver on
  longtask), median of fresh browsers, each beside a bare SDL page's in the same run;
  the start's steps and the layout shift;
- the main thread's busy time in the menu and in play, against a bare SDL page that
  presents an unchanged 800 x 600 surface each frame, measured in the same run: at most
  1.5 times;
- a first visit on a phone (4 x CPU throttling, the HTTP cache off) from the project's
  own server, which compresses nothing, first menu frame, median of fresh browsers: on
  "Slow 4G" (150 ms latency, 200,000 bytes/s) at most 8 s, on good 4G (40 ms, 9 Mbit/s)
  at most 4 s; printed beside the bytes the visit moved up to the menu and the floor they
  imply (bytes / bandwidth); and the first paint, the game's name and the bar, at most
  0.5 s on good 4G;
- the level editor's own files (what it loads beyond the game's icon and manifest),
  gzip -9: at most 300 KB; its verdict after a stroke, from the release to the rules'
  words and marks on the field, median of strokes: at most 50 ms; the planner's proof of
  each shipped level in its worker, at 1 x CPU: at most 2 s each, printed by level.

- when bench/node_modules holds Lighthouse (scripts/install-deps.sh bench), its mobile
  preset's performance score for the game page, median of three, beside a one-line
  page's: at least 90.

Usage: web.py BUILD_DIR [--start | --lighthouse] (a web tree configured with
-DKREL_BENCH=ON; --start measures the start alone, --lighthouse runs Lighthouse alone).
Prints the figures with the machine's load average and exits 1 when a budget is broken."""

import contextlib
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "e2e"))
from krelweb import CHROMIUM, Browser, Meter, Server, metered_handler  # noqa: E402
from krelwin import MENU_START, SALMON, menu_start_highlighted, play_screen  # noqa: E402

PAGE_BUDGET = 1_000_000
FIRST_FRAME_BUDGET = 0.7
SHIFT_BUDGET = 0.05
LONG_TASK_BUDGET_MS = 200
LIGHTHOUSE_BUDGET = 90
LIGHTHOUSE_RUNS = 3
BENCH = os.path.dirname(os.path.abspath(__file__))
LIGHTHOUSE = os.path.join(BENCH, "node_modules", "lighthouse", "cli", "index.js")
CPU_BUDGET = 1.5
FIRST_FRAME_RUNS = 5
CPU_SECONDS = 5.0
PAGE_FILES = ["index.html", "page.js", "loading.js", "fullscreen.js", "touch.js",
              "krel.js", "krel.wasm", "krel.data", "krel.svg", "manifest.webmanifest", "sw.js"]
# (name, latency in ms, bytes a second, budget in seconds for the menu, and for the
# first paint, which shows the game's name and the bar)
NETWORKS = [("Slow 4G", 150, 200_000, 8.0, None), ("good 4G", 40, 9_000_000 // 8, 4.0, 0.5)]
PHONE_RUNS = 3
PHONE_CPU_SLOWDOWN = 4
EDITOR_BUDGET = 300_000
EDITOR_FILES = ["editor.html", "editor.js", "editor-worker.js", "editor-keep.js", "rules.js",
                "rules.wasm", "levelrules.js"] + [
    f"tiles/{t}.bmp" for t in ("krel", "exit", "more", "muxomor", "pesok", "zemla", "krelgolova",
                               "krelxvost")]
VERDICT_BUDGET_MS = 50
VERDICT_STROKES = 21
PROOF_BUDGET_MS = 2000
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "levels")

# Notes the page's clock when the highlighted menu entry first shows on the canvas,
# looked for at every browser frame.
_WATCH_MENU = """(() => {
  const [left, top, right, bottom] = %s;
  const want = %s;
  function look() {
    const c = document.getElementById('canvas');
    if (c && c.width === 800) {
      const d = c.getContext('2d').getImageData(left, top, right - left, bottom - top).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4)
        if (Math.abs(d[i] - want[0]) <= 12 && Math.abs(d[i + 1] - want[1]) <= 12 &&
            Math.abs(d[i + 2] - want[2]) <= 12) n++;
      if (n > 80) { window.krelMenuAt = performance.now(); return; }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();""" % (list(MENU_START), list(SALMON))


# The start's long tasks and layout shifts, watched from before the page's own scripts.
_WATCH_START = """(() => {
  window.krelTasks = [];
  window.krelShift = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) krelTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (!e.hadRecentInput) krelShift += e.value;
  }).observe({ type: 'layout-shift', buffered: true });
})();"""

# The bare SDL page's first frame: its program has run.
_WATCH_BARE = """(() => {
  function look() {
    if (window.Module && Module.calledRun) { window.krelMenuAt = performance.now(); return; }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();"""

# Once the long task that drew the frame has been reported: the first menu frame, the
# longest task before it, the blocking time (each task's part past 50 ms) between the
# first paint and it, the layout shift, and the start's steps in milliseconds.
_START_FIGURES = """new Promise((done) => setTimeout(done, 500)).then(() => {
  const until = window.krelMenuAt;
  const paint = performance.getEntriesByName('first-paint').map((e) => e.startTime)[0] || 0;
  const tasks = krelTasks.filter(([start]) => start < until);
  let blocking = 0;
  for (const [start, took] of tasks) {
    const part = Math.min(start + took, until) - Math.max(start, paint);
    blocking += Math.max(0, part - 50);
  }
  return {
    menu: until / 1000,
    longest: Math.max(0, ...tasks.map(([, took]) => took)),
    // The long tasks as [start, milliseconds], longest first, and where the start's
    // steps were: to tell the game's own tasks from the browser's.
    tasks: tasks.slice().sort((a, b) => b[1] - a[1]).slice(0, 4),
    gameFrom: (performance.getEntriesByType('measure').find((e) => e.name.startsWith('krel start: ')) || {}).startTime,
    blocking,
    shift: krelShift,
    steps: performance.getEntriesByType('measure').filter((e) => e.name.startsWith('krel start: '))
      .map((e) => [e.name.slice(12), e.duration]),
  };
})"""


def load_average():
    return "load average %.1f, %.1f, %.1f" % os.getloadavg()


def page_size(site, files=PAGE_FILES):
    sizes = {}
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            sizes[name] = len(gzip.compress(f.read(), 9))
    return sizes


def start_figures(url, logs, name, phone, watch=_WATCH_MENU):
    """A fresh browser's first visit to url (its profile new: no HTTP cache, no service
    worker): _START_FIGURES's dict."""
    with Browser(logs, name, (844, 390) if phone else (800, 600)) as b:
        if phone:
            b.set_viewport(844, 390, mobile=True, scale=3)
            b.call("Emulation.setCPUThrottlingRate", rate=PHONE_CPU_SLOWDOWN)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=_WATCH_START)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=watch)
        b.navigate(url)
        b.wait_for(lambda: b.evaluate("window.krelMenuAt"), "the first frame", timeout=60)
        return b.evaluate(_START_FIGURES, await_promise=True)


def step_medians(runs):
    """Each step of the start, its median milliseconds over the runs, in the start's order."""
    names = [name for name, _ in runs[0]["steps"]]
    return ", ".join(
        f"{name} {statistics.median(dict(r['steps']).get(name, 0) for r in runs):.0f}"
        for name in names)


def start_budgets(server, logs, failed):
    game = server.url + "site/"
    runs = [start_figures(game, logs, "bench-first-frame", False) for _ in range(FIRST_FRAME_RUNS)]
    times = [r["menu"] for r in runs]
    median = statistics.median(times)
    shift = max(r["shift"] for r in runs)
    print(f"first menu frame, cold: median {median:.2f} s of "
          f"{', '.join(f'{t:.2f}' for t in times)} (budget {FIRST_FRAME_BUDGET:.1f} s); "
          f"layout shift at most {shift:.3f} (budget {SHIFT_BUDGET}); {load_average()}")
    print(f"start's steps, ms (median): {step_medians(runs)}")
    if median > FIRST_FRAME_BUDGET:
        failed.append("first frame")
    if shift > SHIFT_BUDGET:
        failed.append("layout shift")

    phone, bare = [], []
    for _ in range(PHONE_RUNS):
        phone.append(start_figures(game, logs, "bench-phone-start", True))
        bare.append(start_figures(server.url + "bench-web/", logs, "bench-phone-bare", True,
                                  _WATCH_BARE))

    def median_of(runs, key, unit="ms", scale=1):
        values = [r[key] * scale for r in runs]
        return statistics.median(values), ", ".join(f"{v:.0f}" for v in values)

    longest, longest_runs = median_of(phone, "longest")
    blocking, blocking_runs = median_of(phone, "blocking")
    menu, menu_runs = median_of(phone, "menu", scale=1000)
    shift = max(r["shift"] for r in phone)
    print(f"phone start (844 x 390 at DPR 3, touch, {PHONE_CPU_SLOWDOWN} x CPU, cold): longest task "
          f"median {longest:.0f} ms of {longest_runs} (budget {LONG_TASK_BUDGET_MS} ms), a bare "
          f"SDL page's {median_of(bare, 'longest')[0]:.0f} ms; blocking time from the first "
          f"paint to the first menu frame median {blocking:.0f} ms of {blocking_runs}, a bare "
          f"SDL page's {median_of(bare, 'blocking')[0]:.0f} ms; first menu frame median "
          f"{menu:.0f} ms of {menu_runs}; layout shift at most {shift:.3f}; {load_average()}")
    print(f"phone start's steps, ms (median): {step_medians(phone)}")
    for r in phone:
        print("phone start's longest tasks, ms from navigation: " + ", ".join(
            f"{took:.0f} at {start:.0f}" for start, took in r["tasks"])
            + (f" (the game's start from {r['gameFrom']:.0f})" if r.get("gameFrom") else ""))
    if longest > LONG_TASK_BUDGET_MS:
        failed.append("longest task on the phone")
    if shift > SHIFT_BUDGET:
        failed.append("layout shift on the phone")


# What the performance score is made of, as Lighthouse names and weighs it.
LIGHTHOUSE_METRICS = [("first-contentful-paint", "first paint", "s"),
                      ("largest-contentful-paint", "largest paint", "s"),
                      ("speed-index", "speed index", "s"),
                      ("total-blocking-time", "blocking", "ms"),
                      ("cumulative-layout-shift", "layout shift", "")]


def lighthouse_report(url):
    """Lighthouse's mobile preset (its default: a mid-range phone, 4 x CPU, slow 4G,
    simulated), performance alone, on Debian's chromium: its JSON report."""
    out = subprocess.run(
        ["node", LIGHTHOUSE, url, "--only-categories=performance", "--output=json",
         "--output-path=stdout", "--quiet",
         "--chrome-flags=--headless --no-sandbox --disable-gpu"],
        env={**os.environ, "CHROME_PATH": CHROMIUM}, capture_output=True, text=True,
        timeout=300, check=True).stdout
    return json.loads(out)


def lighthouse_score(report):
    return report["categories"]["performance"]["score"] * 100


def lighthouse_metrics(reports):
    """Each weighed metric's median over the reports, with the score Lighthouse gave it,
    and the longest tasks of the median run as Lighthouse saw them (simulated 4 x CPU)."""
    parts = []
    for key, name, unit in LIGHTHOUSE_METRICS:
        audits = [r["audits"][key] for r in reports]
        value = statistics.median(a["numericValue"] for a in audits)
        shown = {"s": f"{value / 1000:.2f} s", "ms": f"{value:.0f} ms", "": f"{value:.3f}"}[unit]
        parts.append(f"{name} {shown} (scored "
                     f"{statistics.median(a['score'] for a in audits) * 100:.0f})")
    middle = sorted(reports, key=lighthouse_score)[len(reports) // 2]
    tasks = middle["audits"].get("long-tasks", {}).get("details", {}).get("items", [])
    longest = ", ".join(f"{t['duration']:.0f} ms at {t['startTime']:.0f} "
                        f"({os.path.basename(str(t.get('url', ''))) or 'no script'})"
                        for t in tasks[:6])
    return "; ".join(parts), longest


def lighthouse_budget(server, bare_url, failed):
    if not os.path.exists(LIGHTHOUSE):
        print("Lighthouse: not installed (bash scripts/install-deps.sh bench)")
        return
    game = [lighthouse_report(server.url + "site/") for _ in range(LIGHTHOUSE_RUNS)]
    bare = [lighthouse_score(lighthouse_report(bare_url)) for _ in range(LIGHTHOUSE_RUNS)]
    scores = [lighthouse_score(r) for r in game]
    score = statistics.median(scores)
    metrics, longest = lighthouse_metrics(game)
    print(f"Lighthouse mobile performance: median {score:.0f} of "
          f"{', '.join(f'{s:.0f}' for s in scores)} (budget {LIGHTHOUSE_BUDGET}); a one-line "
          f"page's {statistics.median(bare):.0f}; {load_average()}")
    print(f"Lighthouse's metrics, median: {metrics}")
    print(f"Lighthouse's longest tasks, its median run: {longest or 'none'}")
    if score < LIGHTHOUSE_BUDGET:
        failed.append("Lighthouse")


def phone_first_visit(url, meter, logs, latency_ms, throughput):
    """Seconds to the first menu frame and the bytes moved up to it."""
    with Browser(logs, "bench-phone", (844, 390)) as b:
        b.set_viewport(844, 390, mobile=True)
        b.call("Emulation.setCPUThrottlingRate", rate=PHONE_CPU_SLOWDOWN)
        b.emulate_network(latency_ms, throughput)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=_WATCH_MENU)
        meter.sent = 0
        b.navigate(url)
        seconds = b.wait_for(lambda: b.evaluate("window.krelMenuAt"), "the menu",
                             timeout=60) / 1000
        painted = b.evaluate("performance.getEntriesByName('first-contentful-paint')"
                             ".map((e) => e.startTime)[0]") / 1000
        return seconds, meter.sent, painted


# The floor of a first paint: a page of the game's name alone, on the same link and CPU.
BARE_PAGE = ('<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="viewport" '
             'content="width=device-width"><title>Krel</title></head>'
             '<body style="background:#000"><h1 style="color:#8ceb80">Krel</h1></body></html>')


def bare_first_paint(url, logs, latency_ms, throughput):
    with Browser(logs, "bench-phone-bare", (844, 390)) as b:
        b.set_viewport(844, 390, mobile=True)
        b.call("Emulation.setCPUThrottlingRate", rate=PHONE_CPU_SLOWDOWN)
        b.emulate_network(latency_ms, throughput)
        b.navigate(url)
        b.wait_for(lambda: b.evaluate("performance.getEntriesByName('first-contentful-paint')"
                                      ".length"), "the bare page's paint")
        return b.evaluate("performance.getEntriesByName('first-contentful-paint')"
                          "[0].startTime") / 1000


def busy_share(browser, seconds=CPU_SECONDS):
    """The main thread's busy time (every task on it) over `seconds`, as a share of it."""
    def task_seconds():
        metrics = browser.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")
    busy, start = task_seconds(), time.monotonic()
    time.sleep(seconds)
    return (task_seconds() - busy) / (time.monotonic() - start)


def editor_figures(url, logs):
    """The verdict's milliseconds after each of a run of strokes, and each shipped
    level's proof in milliseconds."""
    with Browser(logs, "bench-editor") as b:
        b.navigate(url + "editor.html")
        b.wait_for(lambda: b.evaluate("!!(window.krelEditor && krelEditor.rules)"), "the editor")
        rect = b.evaluate("(() => { const r = document.getElementById('field')"
                          ".getBoundingClientRect(); return [r.left, r.top, r.width / 40]; })()")
        verdicts = []
        # Strokes of three cells of food, each on a row of its own, in the open west of
        # a new level.
        for i in range(VERDICT_STROKES):
            y = 4 + i
            points = [(rect[0] + (x - 0.5) * rect[2], rect[1] + (y - 0.5) * rect[2])
                      for x in (5, 6, 7)]
            b.evaluate("delete document.getElementById('verdict').dataset.took")
            for kind, p in [("mousePressed", points[0]), ("mouseMoved", points[1]),
                            ("mouseMoved", points[2]), ("mouseReleased", points[2])]:
                b.call("Input.dispatchMouseEvent", type=kind, x=p[0], y=p[1], button="left",
                       buttons=0 if kind == "mouseReleased" else 1, clickCount=1)
            verdicts.append(float(b.wait_for(lambda: b.evaluate(
                "document.getElementById('verdict').dataset.took"), "the verdict")))
        proofs = []
        for n in range(1, 11):
            with open(os.path.join(LEVELS, f"{n:02d}.txt"), encoding="utf-8") as f:
                text = f.read()
            b.evaluate(f"(() => {{ const r = krelEditor.rules.readSource({json.dumps(text)});"
                       f" krelEditor.load({{...r, level: {n}}}); }})()")
            state = b.wait_for(lambda: (lambda v: v if v in ("won", "lost", "failed") else None)(
                b.evaluate("document.getElementById('verdict').dataset.state")),
                f"level {n}'s proof", timeout=60)
            proofs.append((n, state, float(b.evaluate(
                "document.getElementById('verdict').dataset.proofMs || 'NaN'"))))
        return verdicts, proofs


def editor_budgets(site, url, logs, failed):
    sizes = page_size(site, EDITOR_FILES)
    total = sum(sizes.values())
    print("editor, gzip -9: " + ", ".join(f"{n} {s / 1000:.1f} KB" for n, s in sizes.items()))
    print(f"editor total: {total / 1000:.0f} KB (budget {EDITOR_BUDGET / 1000:.0f} KB)")
    if total > EDITOR_BUDGET:
        failed.append("editor size")
    verdicts, proofs = editor_figures(url, logs)
    median = statistics.median(verdicts)
    print(f"editor verdict after a stroke: median {median:.1f} ms of {len(verdicts)} strokes, "
          f"longest {max(verdicts):.1f} ms (budget {VERDICT_BUDGET_MS} ms)")
    if median > VERDICT_BUDGET_MS:
        failed.append("editor verdict")
    for n, state, ms in proofs:
        print(f"editor proof, level {n}: {state} in {ms / 1000:.2f} s "
              f"(budget {PROOF_BUDGET_MS / 1000:.0f} s)")
        if state != "won" or not ms <= PROOF_BUDGET_MS:
            failed.append(f"editor proof of level {n}")


def first_visits(plain, meter, bare_site, logs, failed):
    for name, latency, throughput, budget, paint_budget in NETWORKS:
        visits = [phone_first_visit(plain.url, meter, logs, latency, throughput)
                  for _ in range(PHONE_RUNS)]
        median = statistics.median(t for t, _, _ in visits)
        moved = max(n for _, n, _ in visits)
        painted = statistics.median(p for _, _, p in visits)
        bare = statistics.median(bare_first_paint(bare_site.url, logs, latency, throughput)
                                 for _ in range(PHONE_RUNS))
        print(f"phone first visit, {name} ({latency} ms, {throughput / 1000:.0f} KB/s, "
              f"{PHONE_CPU_SLOWDOWN} x CPU): first menu frame median {median:.2f} s of "
              f"{', '.join(f'{t:.2f}' for t, _, _ in visits)} (budget {budget:.0f} s); "
              f"{moved / 1000:.0f} KB moved, floor {moved / throughput:.2f} s; first paint "
              f"(the name and the bar) median {painted:.2f} s"
              + (f" (budget {paint_budget} s)" if paint_budget else "")
              + f", a bare page's {bare:.2f} s")
        if median > budget:
            failed.append(f"first visit on {name}")
        if paint_budget and painted > paint_budget:
            failed.append(f"first paint on {name}")


@contextlib.contextmanager
def bare_page():
    """A one-line page served from a folder of its own: the floor of the first paint
    and of Lighthouse's score."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(BARE_PAGE)
        server = Server(folder)
        try:
            yield server
        finally:
            server.stop()


def main():
    build = sys.argv[1]
    site = os.path.join(build, "site")
    logs = os.path.join(build, "bench-web")
    server = Server(build)
    failed = []
    print(load_average())
    if sys.argv[2:] == ["--start"]:
        start_budgets(server, logs, failed)
        return report(server, failed)
    if sys.argv[2:] == ["--lighthouse"]:
        with bare_page() as bare_site:
            lighthouse_budget(server, bare_site.url, failed)
        return report(server, failed)

    sizes = page_size(site)
    total = sum(sizes.values())
    print("page, gzip -9: " + ", ".join(f"{n} {s / 1000:.0f} KB" for n, s in sizes.items()))
    print(f"page total: {total / 1000:.0f} KB (budget {PAGE_BUDGET / 1000:.0f} KB)")
    if total > PAGE_BUDGET:
        failed.append("page size")

    editor_budgets(site, server.url + "site/", logs, failed)

    start_budgets(server, logs, failed)

    meter = Meter()
    plain = Server(site, metered_handler(meter))
    with bare_page() as bare_site:
        first_visits(plain, meter, bare_site, logs, failed)
        lighthouse_budget(server, bare_site.url, failed)
    plain.stop()

    with Browser(logs, "bench-cpu-bare") as b:
        b.call("Performance.enable")
        b.navigate(server.url + "bench-web/")
        b.wait_for(lambda: b.evaluate("document.getElementById('canvas').width === 800 &&"
                                      " typeof Module.calledRun !== 'undefined'"), "the bare page")
        bare = busy_share(b)
    with Browser(logs, "bench-cpu-game") as b:
        b.call("Performance.enable")
        b.navigate(server.url + "site/")
        b.wait_frame(menu_start_highlighted, "the menu")
        menu = busy_share(b)
        b.hold_until_frame("Enter", play_screen, "the play screen")
        play = busy_share(b)
    print(f"main thread busy: bare SDL page {bare:.1%}, menu {menu:.1%} "
          f"({menu / bare:.2f} x), play {play:.1%} ({play / bare:.2f} x) (budget {CPU_BUDGET} x)")
    if menu > CPU_BUDGET * bare or play > CPU_BUDGET * bare:
        failed.append("CPU")

    return report(server, failed)


def report(server, failed):
    server.stop()
    if failed:
        print("over budget: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
