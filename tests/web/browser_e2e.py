#!/usr/bin/env python3
"""The page of the browser build in headless Chromium.

The test serves the page's folder ($WEB_PAGE) on 127.0.0.1 with Python's own
server, and drives Debian's chromium through browser_driver.mjs (puppeteer-core,
pinned in package-lock.json). The canvas is read back from screenshots with the
program's own font (screen_text, $SCREEN_TEXT); the expected help lines come from
the native particles-trace ($PARTICLES_TRACE), which composes the same overlay.
Software WebGL is slow, so nothing here counts on frames coming at any pace: every
wait is for what the canvas or the page shows. The server, the driver and the
browser are ended by their process ids on every path out of a case.

    browser_e2e.py overlay|particles|ending|escape_in_fullscreen|fatal
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "platform", "e2e"))
from program_e2e import (COUNT_AT, FPS_AT, HEIGHT, HELP_AT, PALETTE_1, PALETTE_2,  # noqa: E402
                         WIDTH, Census, check_glows, palette_1_only)
from xsession import TestFailure, check, run_cases, wait_for  # noqa: E402

WEB_PAGE = os.environ.get("WEB_PAGE", "")
PARTICLES_TRACE = os.environ.get("PARTICLES_TRACE", "particles-trace")
SCREEN_TEXT = os.environ.get("SCREEN_TEXT", "screen_text")
NODE = os.environ.get("NODE", "node")
DRIVER = os.path.join(HERE, "browser_driver.mjs")
ENDED = "The demo has ended."


def decode_png(data):
    """Width, height and RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG (what
    Chromium's screenshots are)."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (2, 6) and interlace == 0,
                  f"a PNG of depth {depth}, colour type {colour}, interlace {interlace}")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 3 else
                    b"".join(bytes(line[x:x + 3]) for x in range(0, stride, 4)))
        previous = line
    return width, height, b"".join(rows)


class Picture:
    """The canvas as shown: width x height pixels of three bytes, rows from the top."""

    def __init__(self, png_path):
        with open(png_path, "rb") as f:
            self.width, self.height, self.rgb = decode_png(f.read())

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


class Browser:
    """The page's server and a headless Chromium on it, for one case."""

    def __init__(self, folder=None):
        self.folder = folder or WEB_PAGE
        self.tmp = tempfile.mkdtemp(prefix="particles-web-")
        self.server = self.driver = None
        self.browser_pid = None

    def __enter__(self):
        check(os.path.exists(os.path.join(self.folder, "particles.js")),
              f"no page in {self.folder!r}: the browser build is made by `make web`")
        self.server = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
             self.folder, "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.server.stdout.readline()
        check(" port " in line, f"the server says {line!r}")
        self.url = f"http://127.0.0.1:{int(line.split(' port ')[1].split()[0])}/"
        self.driver = subprocess.Popen([NODE, DRIVER], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True, cwd=HERE)
        self.browser_pid = self._answer()["pid"]
        return self

    def _answer(self):
        line = self.driver.stdout.readline()
        check(line, "the browser's driver ended")
        answer = json.loads(line)
        check("error" not in answer, f"the browser's driver: {answer.get('error')}")
        return answer

    def command(self, **command):
        self.driver.stdin.write(json.dumps(command) + "\n")
        self.driver.stdin.flush()
        return self._answer()

    def __exit__(self, *exc):
        if self.driver and self.driver.poll() is None:
            try:
                self.command(close=True)
                self.driver.wait(timeout=20)
            except (TestFailure, OSError, ValueError, subprocess.TimeoutExpired):
                self.driver.kill()
                self.driver.wait()
        # Chromium leads a process group of its own; what outlived the driver goes.
        if self.browser_pid:
            try:
                os.killpg(self.browser_pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        if self.server:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # The page.

    def open(self):
        self.command(open=self.url)
        wait_for(lambda: self.eval("!!document.getElementById('answer-no')"), 30,
                 "the question on the page")

    def eval(self, expression):
        return self.command(eval=expression)["value"]

    def shown(self, element_id):
        """The element's text if it is shown, else None."""
        return self.eval(f"(function (e) {{ return e && !e.hidden ? e.textContent : null; }})"
                         f"(document.getElementById('{element_id}'))")

    def key(self, label):
        self.command(key=label)

    # The canvas.

    def grab(self):
        png = os.path.join(self.tmp, "canvas.png")
        self.command(shot=png)
        picture = Picture(png)
        check((picture.width, picture.height) == (WIDTH, HEIGHT),
              f"the canvas shows {picture.width}x{picture.height} pixels")
        return picture

    def text(self, positions):
        ppm = os.path.join(self.tmp, "canvas.ppm")
        self.grab().write_ppm(ppm)
        args = [str(v) for at in positions for v in at]
        out = subprocess.run([SCREEN_TEXT, ppm, *args], capture_output=True, text=True,
                             timeout=30, check=True).stdout
        return out.split("\n")[:len(positions)]

    def wait_for_text(self, positions, expected, timeout=60):
        last = []

        def probe():
            last[:] = self.text(positions)
            return last == expected
        try:
            wait_for(probe, timeout, "the text")
        except TestFailure:
            raise TestFailure(f"the canvas reads {last}, expected {expected}")


def help_lines(tmp, keys=()):
    """The twelve help lines after H and a tap of each of keys, as the native trace
    tool composes them."""
    taps = [ord("H"), *keys]
    path = os.path.join(tmp, "help.script")
    with open(path, "w") as f:
        f.write("".join(f"{2 * i + 1} down {code}\n{2 * i + 2} up {code}\n"
                        for i, code in enumerate(taps)))
    out = subprocess.run([PARTICLES_TRACE, str(2 * len(taps)), path], capture_output=True,
                         text=True, timeout=60, check=True).stdout
    shown = {}
    for line in out.splitlines():
        fields = line.split(" ", 3)
        if fields[0] == "text" and len(fields) == 4:
            shown[(int(fields[1]), int(fields[2]))] = fields[3]
    check(all(at in shown for at in HELP_AT), f"particles-trace printed no help lines: {out!r}")
    return [shown[at] for at in HELP_AT]


def start_on_page(browser):
    browser.open()
    browser.command(click="#answer-no")
    wait_for(lambda: browser.shown("question") is None, 10, "the question to go")


def particle_count(browser):
    """The number on the particle line once it reads as one (the first frames may
    still be coming)."""
    line = browser.text([COUNT_AT])[0]
    match = re.fullmatch(r"(0|[1-9][0-9]*) particles on screen", line)
    return int(match.group(1)) if match else None


def end_with_escape(browser):
    browser.key("Escape")
    wait_for(lambda: browser.shown("ended") is not None, 30, "the page's closing panel")
    check(browser.shown("ended-text") == ENDED, f"the page says {browser.shown('ended-text')!r}")
    check(browser.shown("error") is None, f"the page shows an error: {browser.shown('error')!r}")


def case_overlay():
    """The particle line, the twelve help lines with their start values, line 5 after P,
    the frame-rate line; Space and the arrows leave the page where it is; Escape ends."""
    with Browser() as browser:
        start_on_page(browser)
        wait_for(lambda: particle_count(browser), 60, "particles on the particle line")
        # A page taller than the window, so that a key that scrolls would show.
        browser.eval("document.body.style.minHeight = '4000px'")
        browser.key(" ")  # emission off: the picture empties, and nothing covers the text
        browser.key("h")
        browser.wait_for_text(HELP_AT, help_lines(browser.tmp), timeout=60)
        check(help_lines(browser.tmp)[5].endswith("(10)"), "help line 5 at start is not (10)")
        browser.key("p")
        after_p = help_lines(browser.tmp, [ord("P")])
        check(after_p[5].endswith("(11)"), f"after P help line 5 reads {after_p[5]!r}")
        browser.wait_for_text(HELP_AT, after_p, timeout=60)

        fps = wait_for(lambda: (lambda t: t if t != "FPS : 0" else None)(browser.text([FPS_AT])[0]),
                       60, "a measured frame rate")
        check(fps.startswith("FPS : ") and fps[6:].isdigit() and int(fps[6:]) > 0,
              f"the frame-rate line reads {fps!r}")
        count = particle_count(browser)
        check(count is not None and count <= 10000, "the particle line does not read as one")

        for label in ("ArrowDown", "ArrowRight", " ", "ArrowUp", "ArrowLeft", "ArrowDown"):
            browser.key(label)
        # H after them hides the help once a frame has taken it: by then the page has
        # handled the keys before it, and would have begun to scroll.
        browser.key("h")
        browser.wait_for_text(HELP_AT, [""] * 12)
        check(browser.eval("window.scrollY") == 0, "a key of the demo scrolled the page")
        end_with_escape(browser)
        # The keys are the page's again.
        browser.key("ArrowDown")
        wait_for(lambda: browser.eval("window.scrollY") > 0, 10, "the page to scroll after the end")


def case_particles():
    """Particles in palette 1's colours, as soft glows around the centre."""
    with Browser() as browser:
        start_on_page(browser)
        last = []

        def probe():
            census = Census(browser.grab(), [PALETTE_1, PALETTE_2])
            last[:] = [census]
            return palette_1_only(census)
        try:
            wait_for(probe, 120, "particles in red, green and sky blue only")
        except TestFailure:
            raise TestFailure(f"the last picture: {last[0]}")
        check_glows(last[0])
        end_with_escape(browser)


def case_ending():
    """The question reads as on the desktop; Cancel (Escape at the question) ends
    before anything is drawn, and the page starts again on request; Enter takes
    Yes: the canvas goes fullscreen, and leaving it does not end the demo."""
    with Browser() as browser:
        browser.open()
        text = browser.shown("question")
        check(text == "particlesWould You Like To Run In Fullscreen Mode?YesNoCancel",
              f"the question reads {text!r}")
        check(browser.eval("document.activeElement.id") == "answer-yes", "Yes is not the default")
        browser.key("Escape")  # as the desktop's dialog takes it: Cancel
        wait_for(lambda: browser.shown("ended") is not None, 10, "the closing panel after Cancel")
        check(browser.shown("question") is None, "the question stays after Escape")
        check(browser.shown("ended-text") == ENDED, f"the page says {browser.shown('ended-text')!r}")
        browser.command(click="#again", loads=True)
        wait_for(lambda: browser.eval("!!document.getElementById('answer-yes')"), 30,
                 "the question again")
        browser.key("Enter")
        wait_for(lambda: browser.eval("document.fullscreenElement && document.fullscreenElement.id")
                 == "canvas", 30, "the canvas in fullscreen after Enter")
        # The scene is built (it hides the pointer) and frames run.
        wait_for(lambda: browser.eval("document.getElementById('canvas').style.cursor") == "none",
                 30, "the pointer hidden over the canvas")
        check(browser.shown("error") is None, f"the page shows an error: {browser.shown('error')!r}")
        # A browser leaves fullscreen on the first Escape and keeps that Escape to
        # itself (headless Chromium passes it on instead, so the page leaves here):
        # the demo goes on, and the page says what the next Escape does.
        browser.eval("document.exitFullscreen()")
        wait_for(lambda: "Escape again ends the demo" in (browser.shown("note") or ""), 10,
                 "the note after fullscreen ended")
        check(browser.shown("ended") is None, "leaving fullscreen ended the demo")
        end_with_escape(browser)
        check(browser.eval("document.getElementById('canvas').style.cursor") == "",
              "the pointer stays hidden after the end")


def case_escape_in_fullscreen():
    """Escape that reaches the page in fullscreen ends the demo and leaves fullscreen."""
    with Browser() as browser:
        browser.open()
        browser.command(click="#answer-yes")
        wait_for(lambda: browser.eval("document.fullscreenElement && document.fullscreenElement.id")
                 == "canvas", 30, "the canvas in fullscreen after Yes")
        wait_for(lambda: browser.eval("document.getElementById('canvas').style.cursor") == "none",
                 30, "the pointer hidden over the canvas")
        end_with_escape(browser)
        wait_for(lambda: browser.eval("document.fullscreenElement === null"), 10,
                 "the page to leave fullscreen")


def case_fatal():
    """Without the particle image the demo ends with the desktop's message, on the page
    and in the console."""
    folder = tempfile.mkdtemp(prefix="particles-web-page-")
    try:
        for name in os.listdir(WEB_PAGE):
            if name != "particle2.png" and not name.startswith("."):
                os.symlink(os.path.join(os.path.abspath(WEB_PAGE), name), os.path.join(folder, name))
        with Browser(folder) as browser:
            start_on_page(browser)
            error = wait_for(lambda: browser.shown("error"), 30, "the error on the page")
            check(error.startswith('Unable to load texture "particle2.png": '),
                  f"the page shows {error!r}")
            check(any(error in line for line in browser.command(console=True)["console"]),
                  "the console does not have the error")
            check(browser.shown("ended") is not None, "the page does not say the demo ended")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run_cases(globals())
