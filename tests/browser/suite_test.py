#!/usr/bin/env python3
"""The suite's web pages in headless Chromium, as a person would use them.

Fills a machine root with the demo suite, serves it with quillon-web on a free port, and drives
Chromium over the DevTools protocol: the list page, a printer's status window with its status,
job, configuration and data-sheet frames, the set-up icon's answer, the top page and the
help. Each view must show its Japanese text decoded, every picture loaded at its natural size,
no script error and no request answered 4xx or 5xx. Screenshots of each view, and what the host and the browser said, go to --out.

Exits 77 (skipped) only when no Chromium is installed.
"""

import argparse
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77
LASER = "経理部 Scribeline 742V"    # a model lantern serves itself
MODEL = "開発部 Scribeline 761N"    # the model of lanternx

# Walks every frame of the page, depth first, and reports what a person would see in it.
VIEWS_SCRIPT = r"""
(async () => {
  const views = [];
  function walk(win, path) {
    let doc;
    try { doc = win.document; } catch (e) { views.push({path, error: String(e)}); return; }
    const images = [...doc.images].map(i => ({
      src: i.src, complete: i.complete, naturalWidth: i.naturalWidth,
      naturalHeight: i.naturalHeight, width: i.width, height: i.height,
      sized: i.hasAttribute('width') || i.hasAttribute('height')}));
    const body = doc.body;
    const background = body && body.getAttribute('background');
    views.push({
      path, url: win.location.href, ready: doc.readyState, charset: doc.characterSet,
      title: doc.title, text: body ? body.innerText : '',
      selects: [...doc.querySelectorAll('select')].map(s =>
        s.selectedIndex >= 0 ? s.options[s.selectedIndex].text : ''),
      images,
      background: background ? new URL(background, win.location.href).href : null});
    for (let i = 0; i < win.frames.length; i++)
      walk(win.frames[i], path + '/' + (win.frames[i].name || i));
  }
  walk(window, 'top');
  for (const v of views) {
    if (!v.background) continue;
    v.backgroundSize = await new Promise(done => {
      const im = new Image();
      im.onload = () => done([im.naturalWidth, im.naturalHeight]);
      im.onerror = () => done(null);
      im.src = v.background;
    });
  }
  return views;
})()
"""

# Text that shows a page was decoded with the wrong character set.
MOJIBAKE = re.compile("[\ufffd]|縺|繧|繝|螳|ã.|Ã.")


class Failure(Exception):
    pass


class Suite:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.temp = tempfile.mkdtemp(prefix="quillon-browser-")
        self.root = os.path.join(self.temp, "root")
        os.makedirs(self.root)
        os.makedirs(args.out, exist_ok=True)
        self.web = None
        self.browser = None
        self.ws = None

    # --- processes -------------------------------------------------------------------------

    def start_host(self):
        env = dict(os.environ, QUILLON_ROOT=self.root)
        subprocess.run([self.args.admin, "--root", self.root, "demo"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        self.web_log = open(os.path.join(self.args.out, "quillon-web.log"), "w")
        self.web = subprocess.Popen(
            [self.args.web, "--root", self.root, "--listen", "127.0.0.1:0"], env=env,
            stdout=subprocess.PIPE, stderr=self.web_log, text=True)
        line = self.web.stdout.readline()
        match = re.search(r"(http://127\.0\.0\.1:\d+/quillon/)", line)
        if not match:
            raise Failure(f"quillon-web did not say where it listens: {line!r}")
        self.site = match.group(1)
        threading.Thread(target=lambda: shutil.copyfileobj(self.web.stdout, self.web_log),
                         daemon=True).start()

    def start_browser(self, chromium):
        profile = os.path.join(self.temp, "profile")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--remote-debugging-port=0",
                 "--window-size=1280,900", "--hide-scrollbars", "--lang=ja",
                 "--no-default-browser-check", "--disable-dev-shm-usage", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        self.browser_log = open(os.path.join(self.args.out, "chromium.log"), "w")
        self.browser = subprocess.Popen([chromium] + flags, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 30
        endpoint = None
        while time.monotonic() < deadline and not endpoint:
            line = self.browser.stderr.readline()
            if not line:
                break
            self.browser_log.write(line)
            match = re.search(r"DevTools listening on (ws://\S+)", line)
            if match:
                endpoint = match.group(1)
        if not endpoint:
            raise Failure("Chromium did not open its DevTools endpoint")
        # Keep reading what it says, so that a full pipe never stops it.
        threading.Thread(target=lambda: shutil.copyfileobj(self.browser.stderr, self.browser_log),
                         daemon=True).start()
        self.ws = cdp.WebSocket(endpoint)
        browser = cdp.Session(self.ws)
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        session = browser.call("Target.attachToTarget", targetId=target, flatten=True)
        self.page = browser.attach(session["sessionId"])
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.page.call(domain + ".enable")
        self.page.call("Emulation.setDeviceMetricsOverride", width=1280, height=900,
                       deviceScaleFactor=1, mobile=False)

    def stop(self):
        if self.ws:
            self.ws.close()
        for process in (self.browser, self.web):
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.temp, ignore_errors=True)

    # --- looking at the page ---------------------------------------------------------------

    def views(self):
        return self.page.evaluate(VIEWS_SCRIPT)

    def settle(self, wanted, timeout=20):
        """Waits until every frame has loaded with its pictures and wanted(views) holds."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            views = self.views()
            done = all(v.get("ready") == "complete" and
                       all(i["complete"] for i in v.get("images", [])) for v in views)
            if done and wanted(views):
                shape = [(v["path"], v["url"]) for v in views]
                if shape == last:
                    return views
                last = shape
            else:
                last = None
            self.page.pump(0.3)
        raise Failure("the page did not settle: " +
                      json.dumps([(v.get("path"), v.get("url"), v.get("ready"))
                                  for v in self.views()], ensure_ascii=False))

    def screenshot(self, name):
        shot = self.page.call("Page.captureScreenshot", format="png")
        path = os.path.join(self.args.out, name + ".png")
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        print(f"  screenshot {path}")

    def check(self, name, views, texts):
        """The checks of one view: pictures, decoding and the texts it must show."""
        print(f"view {name}:")
        for v in views:
            print(f"  {v['path']}: {v.get('url')}")
        problems = []
        for v in views:
            where = v["path"]
            if "error" in v:
                problems.append(f"{where}: {v['error']}")
                continue
            if v["url"].startswith(self.site) and v["charset"] != "Shift_JIS":
                problems.append(f"{where}: read as {v['charset']}, not Shift_JIS")
            for text in [v["text"], v["title"]] + v["selects"]:
                bad = MOJIBAKE.search(text)
                if bad:
                    problems.append(f"{where}: garbled text near {text[max(0, bad.start() - 10):bad.end() + 10]!r}")
            for image in v["images"]:
                if not image["naturalWidth"]:
                    problems.append(f"{where}: broken image {image['src']}")
                elif not image["sized"] and (image["width"], image["height"]) != (
                        image["naturalWidth"], image["naturalHeight"]):
                    problems.append(f"{where}: image {image['src']} shown at "
                                    f"{image['width']}x{image['height']}, not its natural "
                                    f"{image['naturalWidth']}x{image['naturalHeight']}")
            if v.get("background") and not v.get("backgroundSize"):
                problems.append(f"{where}: background {v['background']} does not load")
        everything = "\n".join(v.get("text", "") + "\n" + "\n".join(v.get("selects", []))
                               for v in views)
        for text in texts:
            if text not in everything:
                problems.append(f"the text {text!r} is not shown")
        self.screenshot(name)
        for p in problems:
            print(f"  FAIL {p}")
        self.failures += [f"{name}: {p}" for p in problems]

    def click(self, window, selector):
        found = self.page.evaluate(
            f"(() => {{ const e = {window}.document.querySelector({json.dumps(selector)});"
            " if (!e) return false; e.click(); return true; })()")
        if not found:
            raise Failure(f"nothing to click at {selector} in {window}")

    def choose_printer(self, name):
        found = self.page.evaluate(
            "(() => { const s = top.frames[0].document.forms[0].printers;"
            " const o = [...s.options].find(o => o.text === " + json.dumps(name) + ");"
            " if (!o) return false; s.value = o.value;"
            " s.dispatchEvent(new Event('change')); return true; })()")
        if not found:
            raise Failure(f"the printer list does not offer {name}")

    # --- the walk through the pages --------------------------------------------------------

    def run(self):
        self.page.call("Page.navigate", url=self.site)
        views = self.settle(lambda vs: any("PrinterList" in v.get("url", "") for v in vs))
        self.check("01-list", views, ["--- プリンタを選択してください ---"])

        self.click("top.frames[0]", "map[name=map_top] area[href^='javascript']")
        views = self.settle(lambda vs: any("wvtop1" in v.get("url", "").lower() for v in vs))
        self.check("02-top-page", views, [])

        self.choose_printer(LASER)
        self.settle(lambda vs: any("PrinterList" in v["url"] and LASER in v.get("selects", [])
                                   for v in vs))
        self.click("top.frames[0]", "map[name=map_lookout] area[href^='javascript']")
        status = lambda vs: any("SendingJob" in v.get("url", "") for v in vs) and any(
            "PrinterSpec" in v.get("url", "") for v in vs)
        views = self.settle(status)
        self.check("03-status-742V", views, [LASER, "「", "ドキュメント名称", "LPT1:",
                                             "本社 3F 経理部"])

        self.click("top.frames[1].frames[1].frames[1].frames[1]",
                   "map[name=map_cfg] area[href^='javascript']")
        views = self.settle(lambda vs: any("PrinterConfiguration" in v.get("url", "")
                                           for v in vs))
        self.check("04-configuration-742V", views, ["給紙タイプ", "MByte"])

        self.click("top.frames[1].frames[1].frames[1].frames[1]",
                   "map[name=map_spl] area[href^='javascript']")
        views = self.settle(lambda vs: any("SendingJob" in v.get("url", "") for v in vs))
        self.check("05-job-742V", views, ["ドキュメント名称"])

        self.click("top.frames[0]", "map[name=map_helm] area[href^='javascript']")
        views = self.settle(lambda vs: any("HelmInfo" in v.get("url", "") or
                                           "CallHTML" in v.get("url", "") for v in vs))
        self.check("06-setup-742V", views, ["選択されたプリンタは本機能には対応しておりません。"])

        self.choose_printer(MODEL)
        self.settle(lambda vs: any("PrinterList" in v["url"] and MODEL in v.get("selects", [])
                                   for v in vs))
        self.click("top.frames[0]", "map[name=map_lookout] area[href^='javascript']")
        views = self.settle(lambda vs: any("lanternx.dll?PrinterSpec" in v.get("url", "")
                                           for v in vs) and status(vs), timeout=30)
        self.check("07-status-761N", views, [MODEL, "「", "本社 5F 開発部"])

        self.click("top.frames[0]", "map[name=map_help] area[href^='javascript']")
        views = self.settle(lambda vs: any("?Topic" in v.get("url", "") for v in vs))
        self.check("08-help-topics", views, ["トピック", "はじめに", "困ったときは",
                                             "Web Quillon"])
        chapters = [("Intro", "必要な環境"), ("Lookout", "ステータスウィンドウを開く"),
                    ("Helm", "環境設定ウィンドウを開く"), ("Useful", "便利な使い方"),
                    ("Trouble", "ページの読み込みに失敗しました")]
        self.click("top.frames[1].frames[1]", "a[href$='?Intro']")
        for number, (chapter, text) in enumerate(chapters):
            views = self.settle(lambda vs: any(v.get("url", "").endswith("?" + chapter)
                                               for v in vs))
            self.check(f"{9 + number:02d}-help-{chapter.lower()}", views, [text])
            if number + 1 < len(chapters):
                self.click("top.frames[1].frames[1]", "input[onclick='next()']")

        self.page.pump(1)

    def check_log(self):
        """Script errors, console errors and failed requests of the whole walk."""
        page = getattr(self, "page", None)
        for event in page.events if page else []:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                text = details.get("exception", {}).get("description") or details.get("text")
                self.failures.append(f"script error: {text} at {details.get('url')}")
            elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                self.failures.append("console error: " + " ".join(
                    str(a.get("value", a.get("description"))) for a in params.get("args", [])))
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                entry = params["entry"]
                if not entry.get("url", "").endswith("/favicon.ico"):
                    self.failures.append(f"console error: {entry['text']} {entry.get('url', '')}")
            elif method == "Network.responseReceived":
                response = params["response"]
                # The browser asks for a favicon of its own accord; no page names one.
                if response["status"] >= 400 and not response["url"].endswith("/favicon.ico"):
                    self.failures.append(f"HTTP {response['status']} for {response['url']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the quillon-web program")
    parser.add_argument("--admin", required=True, help="the quillon-admin program")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIPPED: Chromium is not installed (scripts/deps installs Debian's chromium)")
        return SKIP
    suite = Suite(args)
    try:
        suite.start_host()
        suite.start_browser(chromium)
        suite.run()
        suite.check_log()
    except (Failure, cdp.ProtocolError, subprocess.CalledProcessError) as error:
        suite.failures.append(str(error))
        suite.check_log()  # what went wrong on the way there
    finally:
        suite.stop()
    if suite.failures:
        print(f"\n{len(suite.failures)} problem(s):")
        for f in suite.failures:
            print("  " + f)
        return 1
    print("\nall views shown as they should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
