"""End-to-end checks of the timing tool, each case under an Xvfb of its own:
    timing_e2e.py CASE
The tool's path comes from $PARTICLES_TIMING."""

import csv
import os
import re
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Session, check, run_cases  # noqa: E402

TIMING = os.environ["PARTICLES_TIMING"]
TITLE = "particles"
HEADER = ["frame", "controls_us", "update_us", "draw_us", "text_us", "present_us", "frame_us"]
SUMMARY = re.compile(
    r"^particles-timing: (\d+) frames, median (\d+\.\d{3}) ms, 99th percentile (\d+\.\d{3}) ms, "
    r"worst (\d+\.\d{3}) ms, (\d+) missed a refresh \(longer than (\d+\.\d{3}) ms: (\d+) Hz "
    r"plus (\d+\.\d{3}) ms\)$")


def timed_run(session, env=None):
    """Two seconds of the tool, ended by Escape; returns (status, stdout, stderr)."""
    # Started elsewhere with a relative name: the file lands where it was started,
    # although the program works in its own directory.
    process = session.start([TIMING, "times.csv"], cwd=session.tmp, env=env)
    session.answer(session.find_window(TITLE, dialog=True), "no")
    window = session.find_window(TITLE, dialog=False)
    time.sleep(2.0)
    session.key(window["id"], "Escape")
    return session.finish(process, timeout=60)


def png_size(path):
    """The width and height of a whole, valid PNG: its signature, every chunk's
    CRC, and pixel data that inflates to exactly the rows IHDR promises."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} has no PNG signature")
    at, chunks, pixels = 8, [], b""
    while at + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        check(zlib.crc32(kind + body) & 0xFFFFFFFF == crc, f"{path}: bad CRC in {kind}")
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            pixels += body
        at += 12 + length
    check(chunks[:1] == [b"IHDR"] and chunks[-1:] == [b"IEND"] and at == len(data),
          f"{path}: chunks {chunks[:3]}...{chunks[-2:]}")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    row = 1 + (width * channels * depth + 7) // 8
    check(len(zlib.decompress(pixels)) == height * row, f"{path}: the pixel data is cut short")
    return width, height


def case_run():
    with Session() as session:
        status, out, err = timed_run(session)
        check(status == 0, f"Escape ended with status {status}; stderr: {err}")
        check(err == "", f"something on stderr: {err!r}")

        with open(os.path.join(session.tmp, "times.csv"), newline="") as f:
            rows = list(csv.reader(f))
        check(rows and rows[0] == HEADER, f"header {rows[:1]}, expected {HEADER}")
        frames = rows[1:]
        # About 60 frames a second for two seconds; far fewer means the frames
        # were not recorded or not run.
        check(len(frames) >= 30, f"only {len(frames)} frames recorded in about 2 s")
        totals = []
        for number, row in enumerate(frames, start=1):
            check(len(row) == len(HEADER) and row[0] == str(number), f"row {number}: {row}")
            values = [int(v) for v in row[1:]]
            check(all(v >= 0 for v in values), f"a negative time in row {number}: {row}")
            check(sum(values[:5]) <= values[5], f"row {number}: the parts exceed the frame: {row}")
            totals.append(values[5])
        check(any(t > 0 for t in totals), "every frame took no time at all")

        lines = out.splitlines()
        check(len(lines) == 1, f"expected one summary line on stdout, got {out!r}")
        m = SUMMARY.match(lines[0])
        check(m is not None, f"summary line {lines[0]!r}")
        count, median, p99, worst, missed, threshold, rate, leeway = m.groups()
        check(int(count) == len(frames), f"summary counts {count} frames, the CSV has {len(frames)}")
        totals.sort()
        check(float(worst) == totals[-1] / 1000, f"worst {worst} ms, the CSV's longest {totals[-1]} us")
        check(float(median) <= float(p99) <= float(worst), f"median, 99th and worst out of order: {lines[0]}")
        check(int(rate) > 0, f"refresh rate {rate} Hz")
        limit = 1_000_000 / int(rate) + float(leeway) * 1000
        check(abs(float(threshold) * 1000 - limit) < 1, f"threshold {threshold} ms for {rate} Hz")
        check(int(missed) == sum(1 for t in totals if t > limit),
              f"{missed} frames over {threshold} ms, the CSV has another count")

        # The plot beside the CSV, at the size the tool asks gnuplot for.
        size = png_size(os.path.join(session.tmp, "times.png"))
        check(size == (1280, 720), f"the plot is {size[0]}x{size[1]} pixels")


def case_no_plotter():
    """Without gnuplot the run says so and fails nothing: the CSV and the summary
    are there, and no picture."""
    with Session() as session:
        bare = os.path.join(session.tmp, "bin")  # a PATH without gnuplot
        os.mkdir(bare)
        status, out, err = timed_run(session, env=dict(session.env, PATH=bare))
        check(status == 0, f"status {status}; stderr: {err}")
        check(err == "particles-timing: cannot draw the plot: gnuplot is not installed "
                     "(apt-get install gnuplot-nox)\n", f"stderr: {err!r}")
        check(SUMMARY.match(out) is not None, f"stdout: {out!r}")
        with open(os.path.join(session.tmp, "times.csv"), newline="") as f:
            rows = list(csv.reader(f))
        check(rows[0] == HEADER and len(rows) > 30, f"the CSV holds {len(rows)} rows")
        check(not os.path.exists(os.path.join(session.tmp, "times.png")), "a plot was drawn")


def case_usage():
    # Bad arguments stop the tool before any window opens: no X server needed.
    for args in (["a.csv", "b.csv"], ["--bogus"], ["/nonexistent/dir/times.csv"]):
        result = subprocess.run([TIMING, *args], capture_output=True, text=True, timeout=20,
                                stdin=subprocess.DEVNULL)
        check(result.returncode == 2, f"{args}: status {result.returncode}")
        check(result.stdout == "", f"{args}: something on stdout: {result.stdout!r}")
        check("usage: particles-timing" in result.stderr, f"{args}: stderr {result.stderr!r}")
    # --help and --version answer on standard output.
    for option, expected in (("--help", "usage: particles-timing [CSV]\n"),
                             ("--version", "particles-timing ")):
        result = subprocess.run([TIMING, option], capture_output=True, text=True, timeout=20,
                                stdin=subprocess.DEVNULL)
        check(result.returncode == 0 and result.stdout.startswith(expected) and
              result.stderr == "", f"{option}: status {result.returncode}, "
              f"stdout {result.stdout!r}, stderr {result.stderr!r}")


if __name__ == "__main__":
    run_cases(globals())
