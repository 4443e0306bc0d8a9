"""End-to-end checks of what real desktops do to the program, each case under an
Xvfb of its own:
    faults_e2e.py CASE
The display goes away, termination signals come, the screen has no 800x600 mode,
the particle image is too large for the memory. Paths come from $PARTICLES and
$X11_TOOL; $PARTICLES_SANITIZED is set in a build under the sanitizers."""

import os
import re
import shutil
import signal
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (TITLE, Session, TestFailure, check, end_with_escape,  # noqa: E402
                      run_cases, start_answered, wait_for)

PARTICLES = os.environ["PARTICLES"]
X11_TOOL = os.environ["X11_TOOL"]
SCREEN_TEXT = os.environ["SCREEN_TEXT"]
SANITIZED = os.environ.get("PARTICLES_SANITIZED") == "1"
PROMPT = 2.0  # seconds within which the program must have ended


def finish_promptly(session, process):
    started = time.monotonic()
    status, out, err = session.finish(process, timeout=PROMPT)
    return status, out, err, time.monotonic() - started


# The display goes away: one line that names the cause, a failure status, and no
# hang on the dead connection, whatever the program was doing.

def display_lost(answer_first):
    with Session() as session:
        process = session.start([PARTICLES])
        dialog = session.find_window(TITLE, dialog=True)
        if answer_first:
            session.answer(dialog, "no")
            session.find_window(TITLE, dialog=False)
            time.sleep(0.5)  # frames running
        session.stop_server()
        status, out, err, took = finish_promptly(session, process)
        check(status > 0, f"ended with status {status}; stderr: {err!r}")
        check(out == "", f"something on stdout: {out!r}")
        lines = err.splitlines()
        check(len(lines) == 1 and lines[0].startswith("Lost the connection to the display"),
              f"expected one line naming the lost display, got {err!r}")
        print(f"ended {took:.2f} s after the server: {lines[0]}")


def case_display_lost_running():
    display_lost(answer_first=True)


def case_display_lost_dialog():
    display_lost(answer_first=False)


# SIGINT, SIGTERM and SIGHUP: the frame in progress, the pointer shown again, the
# display closed, then the end as killed by the signal.

def ended_by_signal(signum, fullscreen):
    size = (800, 600) if fullscreen else (1280, 1024)
    with Session(*size) as session:
        process = start_answered(session, PARTICLES, "yes" if fullscreen else "no")
        window = session.find_window(TITLE, dialog=False)
        session.run("xdotool", "mousemove", "--window", window["id"], "200", "200")
        watcher = session.start_piped([X11_TOOL, "pointer", window["id"]])
        check(session.read_line(watcher) == "watching", "the pointer watcher did not start")

        # The program hides the pointer over its window; note that blank cursor.
        def blank_cursor():
            m = re.fullmatch(r"cursor (\d+) blank", session.read_line(watcher, 1))
            return m.group(1) if m else None
        blank = wait_for(blank_cursor, 20, "the pointer hidden over the window")

        process.send_signal(signum)
        status, out, err, took = finish_promptly(session, process)
        check(status == -signum, f"ended with status {status}, not by signal {signum}; "
                                 f"stderr: {err!r}")
        check(out == "", f"something on stdout: {out!r}")
        check(err == "", f"something on stderr: {err!r}")
        # Another cursor must have come on the screen before the window went: the
        # program showed the pointer itself, rather than leaving it to the server.
        events = []
        while True:
            line = session.read_line(watcher, 5)
            check(line != "", f"the window never went away; events: {events}")
            if line == "gone":
                break
            events.append(line)
        check(any(e.split()[1] != blank for e in events),
              f"the pointer was not shown before the window closed: {events}")
        watcher.stdin.close()
        print(f"ended {took:.2f} s after the signal")


for _name, _signum in (("int", signal.SIGINT), ("term", signal.SIGTERM), ("hup", signal.SIGHUP)):
    for _mode in ("window", "fullscreen"):
        globals()[f"case_signal_{_name}_{_mode}"] = (
            lambda s=_signum, f=_mode == "fullscreen": ended_by_signal(s, f))


# A screen whose only mode is 1024x768: Yes takes that mode, and the window manager
# makes the window cover it; the picture fills it, centred and undistorted.

def read_ppm(path):
    with open(path, "rb") as f:
        fields = f.read().split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4][:width * height * 3]


def wait_for_size(session, window, width, height):
    def sized():
        return any(w["id"] == window["id"] and (w["w"], w["h"]) == (width, height)
                   for w in session.windows())
    wait_for(sized, 20, f"the window to become {width}x{height}")


def check_picture_fills(session, window, width, height):
    """The window shows width x height pixels with the overlay in its top-left
    corner, and the particles around its centre, where the emitter is: the picture
    fills the window, undistorted, and not an 800x600 corner of it. Frames drawn
    before the window took its size may still be on the screen at first."""
    path = os.path.join(session.tmp, "screen.ppm")
    last = []

    # The figure the particles trace is symmetric about the emitter: the middle of
    # the lit pixels' extent, leaving out the few strays at either end.
    def middle(values):
        values = sorted(values)
        return (values[len(values) // 20] + values[-1 - len(values) // 20]) / 2

    def filled():
        session.run(X11_TOOL, "grab", window["id"], path)
        w, h, rgb = read_ppm(path)
        lit = [(i // 3 % w, i // 3 // w) for i in range(0, len(rgb), 3)
               if max(rgb[i:i + 3]) > 40 and 24 < i // 3 // w < 560]
        text = session.run(SCREEN_TEXT, path, "8", "8", "704", "576").split("\n")[:2]
        if len(lit) < 500:
            last[:] = [f"{len(lit)} lit pixels"]
            return False
        cx, cy = middle(x for x, _ in lit), middle(y for _, y in lit)
        last[:] = [f"{w}x{h} pixels, particles centred at ({cx:.0f}, {cy:.0f}), text {text}"]
        return ((w, h) == (width, height) and abs(cx - width / 2) < 40 and
                abs(cy - height / 2) < 40 and
                re.fullmatch(r"[0-9]+ particles on screen", text[0]) is not None and
                re.fullmatch(r"FPS : [0-9]+", text[1]) is not None)
    try:
        wait_for(filled, 30, "the picture")
    except TestFailure:
        raise TestFailure(f"the picture does not fill the {width}x{height} window: {last}")


def case_fullscreen_without_mode():
    with Session(1024, 768) as session:
        session.start(["evilwm", "-fn", "fixed"], name="wm")
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in session.run("xprop", "-root"), 20,
                 "the window manager")
        process = start_answered(session, PARTICLES, "yes")
        window = session.find_window(TITLE, dialog=False)
        wait_for_size(session, window, 1024, 768)
        check_picture_fills(session, window, 1024, 768)
        end_with_escape(session, process, window)


# A window manager that sizes windows its own way (a tiling one, say) may give the
# window another size after it opened: the picture follows.
def case_window_resized():
    with Session(1280, 1024) as session:
        process = start_answered(session, PARTICLES, "no")
        window = session.find_window(TITLE, dialog=False)
        time.sleep(0.5)  # frames running at 800x600
        session.run("xdotool", "windowsize", window["id"], "1000", "700")
        wait_for_size(session, window, 1000, 700)
        check_picture_fills(session, window, 1000, 700)
        end_with_escape(session, process, window)


# A particle image larger than the memory: the fatal error that names the file.

def huge_png(path, side=16384):
    """An 8-bit grey PNG of side x side black pixels, a few hundred KB on disk: as
    RGBA it needs side * side * 4 bytes."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    packer = zlib.compressobj(9)
    row = bytes(side + 1)  # the filter byte and the samples
    data = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


def case_huge_image():
    with Session() as session:
        directory = os.path.join(session.tmp, "program")
        os.mkdir(directory)
        program = shutil.copy(PARTICLES, directory)
        huge_png(os.path.join(directory, "particle2.png"))
        env = dict(session.env)
        if SANITIZED:
            # The sanitizers need more address space than any limit leaves; their
            # allocator refuses the large allocation instead.
            env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") +
                                   ":allocator_may_return_null=1:max_allocation_size_mb=700")
            args = [program]
        else:
            # Room for the program and its GL (about 650 MB of address space), not
            # for the 1 GiB of pixels.
            args = ["prlimit", f"--as={1200 * 1024 * 1024}", program]
        process = session.start(args, env=env, cwd=session.tmp)
        session.answer(session.find_window(TITLE, dialog=True), "no")
        status, out, err = session.finish(process, 30)
        if SANITIZED:  # the sanitizer's own note on the allocation it refused
            err = "".join(line for line in err.splitlines(keepends=True)
                          if "AddressSanitizer failed to allocate" not in line)
        check(status == 1, f"ended with status {status}; stderr: {err!r}")
        check(out == "", f"something on stdout: {out!r}")
        check(err == 'Unable to load texture "particle2.png": out of memory for 16384x16384 '
                     'pixels\n', f"stderr: {err!r}")


if __name__ == "__main__":
    run_cases(globals())
