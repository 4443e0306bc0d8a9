#!/usr/bin/env python3
"""The browser build's figures in headless Chromium on software WebGL (SwiftShader):
the page's weight gzipped, the time from loading the page to the question, from No
to the first frame, and the frame rate that the overlay shows for the default scene
and for a full pool (10000 particles).

    bench/web_figures.py [PAGE_FOLDER] [BUILD]

PAGE_FOLDER defaults to build-web, BUILD (for screen_text and particles-trace) to build.
"""

import gzip
import os
import re
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build"))
os.environ["WEB_PAGE"] = page
os.environ.setdefault("SCREEN_TEXT", os.path.join(build, "tests", "platform", "screen_text"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser_e2e import FPS_AT, HELP_AT, Browser, particle_count  # noqa: E402
from xsession import wait_for  # noqa: E402

SAMPLES = 8  # readings of the frame-rate line, one a second or so


def gzipped_weight():
    total = 0
    for name in sorted(os.listdir(page)):
        path = os.path.join(page, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                size = len(gzip.compress(f.read(), 9))
            print(f"  {name}: {size / 1024:.1f} KB gzipped")
            total += size
    return total


def frame_rate(browser):
    readings = []
    while len(readings) < SAMPLES:
        time.sleep(1.0)
        fps = browser.text([FPS_AT])[0]
        m = re.fullmatch(r"FPS : ([0-9]+)", fps)
        if m and int(m.group(1)) > 0:
            readings.append(int(m.group(1)))
    return statistics.median(readings), min(readings), max(readings)


def main():
    print(f"page weight: {gzipped_weight() / 1024:.1f} KB gzipped in all")
    with Browser() as browser:
        start = time.monotonic()
        browser.command(open=browser.url)
        # Times in the page's own clock, from the start of the navigation.
        question = browser.eval("""new Promise(function (done) {
            (function look() {
              if (document.getElementById('answer-no')) done(performance.now());
              else requestAnimationFrame(look);
            })();
          })""")
        first_frame = browser.eval("""new Promise(function (done) {
            var clicked = performance.now();
            document.getElementById('answer-no').click();
            (function look() {
              if (Browser.mainLoop.currentFrameNumber > 0) done(performance.now() - clicked);
              else requestAnimationFrame(look);
            })();
          })""")
        print(f"page load to the question: {question:.0f} ms "
              f"(seen by the test after {1000 * (time.monotonic() - start):.0f} ms)")
        print(f"No to the first frame: {first_frame:.0f} ms")
        wait_for(lambda: particle_count(browser), 60, "the particle line")
        time.sleep(3)
        median, low, high = frame_rate(browser)
        print(f"default scene ({particle_count(browser)} particles): {median} fps "
              f"(from {low} to {high})")
        # 250 particles a burst, a burst every 10 frames, each living about 500
        # frames: the pool of 10000 runs empty. A press counts once per frame, so
        # the presses are paced, and help line 5 says how far they got.
        browser.key("h")
        per_burst = 10
        while per_burst < 250:
            for _ in range(min(20, 250 - per_burst)):
                browser.key("p")
                time.sleep(0.1)
            line = browser.text([HELP_AT[5]])[0]
            m = re.search(r"\(([0-9]+)\)$", line)
            per_burst = int(m.group(1)) if m else per_burst
        browser.key("h")
        wait_for(lambda: (particle_count(browser) or 0) >= 9500, 600, "a full pool")
        median, low, high = frame_rate(browser)
        print(f"full pool ({particle_count(browser)} particles): {median} fps "
              f"(from {low} to {high})")
        browser.key("Escape")


if __name__ == "__main__":
    main()
