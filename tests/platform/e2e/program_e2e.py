"""End-to-end checks of the running program, each case under an Xvfb of its own:
    program_e2e.py CASE
xdotool types into the program's window; x11_tool grabs what the window shows, and
screen_text reads the overlay back with the program's own font. Frame timing under
a software renderer is loose, so the checks wait for what the keys must lead to
instead of counting frames. Paths come from $PARTICLES, $X11_TOOL and $SCREEN_TEXT
(the tools by default from the program's build tree).

    program_e2e.py screenshot OUT.png
runs the program with its help shown for a few seconds and saves the window as a
PNG picture (for the README; not a test)."""

import os
import re
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (TITLE, Session, TestFailure, check, end_with_escape,  # noqa: E402
                      request_close, run_cases, start_answered, wait_for)

PARTICLES = os.environ.get("PARTICLES", "")
# The tools default to the program's own build tree.
_BUILD = os.path.dirname(os.path.dirname(os.path.abspath(PARTICLES)))
_TOOLS = os.path.join(_BUILD, "tests", "platform")
X11_TOOL = os.environ.get("X11_TOOL", os.path.join(_TOOLS, "x11_tool"))
SCREEN_TEXT = os.environ.get("SCREEN_TEXT", os.path.join(_TOOLS, "screen_text"))
PARTICLES_TRACE = os.environ.get("PARTICLES_TRACE",
                                 os.path.join(os.path.dirname(PARTICLES), "particles-trace"))
WIDTH, HEIGHT = 800, 600


# The overlay's text lines: (x, y) of the first cell.
FPS_AT = (WIDTH - 96, HEIGHT - 24)
COUNT_AT = (8, 8)
HELP_AT = [(8, 75 + 15 * i) for i in range(12)]


def help_lines(session, keys=()):
    """The twelve help lines as the program's own composition gives them after H and
    then a tap of each of keys (virtual-key codes), one frame apart: particles-trace
    runs the same frames and prints the overlay's lines."""
    taps = [ord("H"), *keys]
    script = "".join(f"{2 * i + 1} down {code}\n{2 * i + 2} up {code}\n"
                     for i, code in enumerate(taps))
    path = os.path.join(session.tmp, "help.script")
    with open(path, "w") as f:
        f.write(script)
    out = session.run(PARTICLES_TRACE, str(2 * len(taps)), path)
    shown = {}
    for line in out.splitlines():
        fields = line.split(" ", 3)
        if fields[0] == "text" and len(fields) == 4:
            shown[(int(fields[1]), int(fields[2]))] = fields[3]
    check(all(at in shown for at in HELP_AT), f"particles-trace printed no help lines: {out!r}")
    return [shown[at] for at in HELP_AT]


class Picture:
    """What the window showed: width x height pixels of three bytes, rows from the top."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = data.split(maxsplit=4)
        check(fields[0] == b"P6" and fields[3] == b"255", f"{path} is not an 8-bit PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.rgb = fields[4][:self.width * self.height * 3]
        check(len(self.rgb) == self.width * self.height * 3, f"{path} is cut short")

    def write_png(self, path):
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        stride = self.width * 3
        rows = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


class Screen:
    """The program's window, read back."""

    def __init__(self, session, window):
        self.session, self.window = session, window
        self.path = os.path.join(session.tmp, "window.ppm")

    def grab(self):
        self.session.run(X11_TOOL, "grab", self.window["id"], self.path)
        picture = Picture(self.path)
        check((picture.width, picture.height) == (WIDTH, HEIGHT),
              f"the window shows {picture.width}x{picture.height} pixels")
        return picture

    def text(self, positions):
        """Grabs the window and reads the lines of text at positions."""
        self.grab()
        args = [str(v) for at in positions for v in at]
        return self.session.run(SCREEN_TEXT, self.path, *args).split("\n")[:len(positions)]

    def wait_for_text(self, positions, expected, timeout=30):
        """Waits until the lines at positions read expected; on a timeout, says what
        they read last."""
        last = []

        def probe():
            last[:] = self.text(positions)
            return last == expected
        try:
            wait_for(probe, timeout, "the text")
        except TestFailure:
            raise TestFailure(f"the window reads {last}, expected {expected}")


def start_window(session):
    process = start_answered(session, PARTICLES, "no")
    window = session.find_window(TITLE, dialog=False)
    return process, window, Screen(session, window)


def case_overlay():
    with Session() as session:
        process, window, screen = start_window(session)
        started = time.monotonic()
        key = lambda name: session.key(window["id"], name)  # noqa: E731
        key("space")  # emission off: the picture empties, and nothing covers the text
        key("h")
        at_start = help_lines(session)
        check(at_start[5].endswith("(10)"), f"help line 5 at start reads {at_start[5]!r}")
        screen.wait_for_text([HELP_AT[5]], [at_start[5]])
        # Each press is one step only when it lands in a frame of its own: wait for it.
        pressed = []
        for name, code in (("p", ord("P")), ("p", ord("P")), ("l", ord("L"))):
            key(name)
            pressed.append(code)
            screen.wait_for_text([HELP_AT[5]], [help_lines(session, pressed)[5]])
        check(help_lines(session, pressed)[5].endswith("(11)"), "P, P, L do not make 11")
        for name in ("equal", "0", "3"):  # controls without a value on screen
            key(name)
        time.sleep(max(0.0, started + 2.5 - time.monotonic()))  # past the first measured second
        screen.wait_for_text(HELP_AT, help_lines(session, pressed), timeout=10)

        fps, count = screen.text([FPS_AT, COUNT_AT])
        m = re.fullmatch(r"FPS : (0|[1-9][0-9]*)", fps)
        check(m is not None, f"the frame-rate line reads {fps!r}")
        check(int(m.group(1)) > 0, f"two seconds after start the frame-rate line still reads {fps!r}")
        m = re.fullmatch(r"(0|[1-9][0-9]*) particles on screen", count)
        check(m is not None and int(m.group(1)) <= 10000, f"the particle line reads {count!r}")

        key("h")
        screen.wait_for_text(HELP_AT, [""] * 12)
        end_with_escape(session, process, window, timeout=10)


# Colours, normalised to their brightest channel: with additive blending a lone
# particle's pixel is its colour times a weight, so the ratios survive and the
# overall brightness does not.
PALETTE_1 = {"red": (0.8, 0.2, 0.2), "green": (0.2, 0.8, 0.2), "sky blue": (0.2, 0.8, 1.0)}
PALETTE_2 = {"pure red": (1.0, 0.0, 0.0), "orange": (0.8, 0.5, 0.2), "pink": (0.8, 0.2, 0.5)}
LIT = 40  # brightest channel of a pixel that counts; dimmer ones are mostly rounding
NEAR = 0.1  # distance of normalised colours that counts as the same colour
TEXT_ROWS = 24  # the particle line; the frame-rate line's corner is left out too


def normalised(colour):
    top = max(colour)
    return tuple(c / top for c in colour)


class Census:
    """The lit pixels of a picture, outside the overlay's lines."""

    def __init__(self, picture, palettes):
        self.names = {name: normalised(c) for p in palettes for name, c in p.items()}
        self.near = {name: 0 for name in self.names}
        self.count = self.soft = 0
        self.sum_x = self.sum_y = 0
        self.far = 0  # lit pixels more than 250 pixels from the centre
        self.least_ratio = 1.0  # smallest dimmest/brightest channel ratio
        self.red_short = 0  # pixels whose red is below another channel
        self.hard = 0  # bright pixels right beside a dark one
        rgb, w = picture.rgb, picture.width
        for y in range(TEXT_ROWS, FPS_AT[1]):
            row = y * w * 3
            left = 0
            for x in range(w):
                at = row + 3 * x
                r, g, b = rgb[at], rgb[at + 1], rgb[at + 2]
                top = max(r, g, b)
                if min(top, left) <= 8 and max(top, left) >= 96:
                    self.hard += 1
                left = top
                if top < LIT:
                    continue
                self.count += 1
                self.sum_x += x
                self.sum_y += y
                if (x - WIDTH / 2) ** 2 + (y - HEIGHT / 2) ** 2 > 250 ** 2:
                    self.far += 1
                if top < 200:
                    self.soft += 1
                self.least_ratio = min(self.least_ratio, min(r, g, b) / top)
                if g > r + 2 or b > r + 2:
                    self.red_short += 1
                if top == 255:
                    continue  # saturated: the ratio is lost
                n = (r / top, g / top, b / top)
                for name, c in self.names.items():
                    if sum((a - e) ** 2 for a, e in zip(n, c)) < NEAR ** 2:
                        self.near[name] += 1

    def centre(self):
        return (self.sum_x / self.count, self.sum_y / self.count) if self.count else None

    def __str__(self):
        return (f"{self.count} lit pixels, centre {self.centre()}, {self.far} far out, "
                f"{self.soft} soft, {self.hard} hard edges, least channel ratio {self.least_ratio:.3f}, "
                f"{self.red_short} with red below green or blue, near {self.near}")


def check_glows(census):
    """Blobs of light around the emitter at the centre, with soft edges."""
    cx, cy = census.centre()
    check(abs(cx - WIDTH / 2) < 60 and abs(cy - HEIGHT / 2) < 60,
          f"the particles are not around the window's centre: {census}")
    check(census.far < census.count / 20, f"particles far from the centre: {census}")
    # A glow fades to its rim: a good part of its pixels are neither dark nor bright,
    # and hardly a bright pixel lies next to a dark one, as at the edge of a plain
    # quad (a few in a hundred lit pixels, even where the quads have faded).
    check(census.soft > census.count / 4, f"the particles have no soft edges: {census}")
    check(census.hard < census.count / 100, f"the particles have hard edges: {census}")


def palette_1_only(census):
    # Every colour of the first palette has a dimmest channel a quarter of its
    # brightest; sums of them keep that ratio, and the saturation only raises it.
    return (census.count > 500 and census.least_ratio > 0.15 and
            all(census.near[name] >= 20 for name in PALETTE_1))


def palette_2_only(census):
    # No colour of the reds has less red than green or blue, nor any sum of them.
    return (census.count > 500 and census.red_short == 0 and
            all(census.near[name] >= 20 for name in PALETTE_2))


def wait_for_census(screen, accept, timeout, what):
    last = []

    def probe():
        census = Census(screen.grab(), [PALETTE_1, PALETTE_2])
        last[:] = [census]
        return accept(census)
    try:
        wait_for(probe, timeout, what)
    except TestFailure:
        raise TestFailure(f"timed out waiting for {what}; last picture: {last[0]}")
    return last[0]


def case_particles():
    with Session() as session:
        process, window, screen = start_window(session)
        census = wait_for_census(screen, palette_1_only, 30,
                                 "particles in red, green and sky blue only")
        check_glows(census)
        # A new palette colours only new particles: the old ones go when their life
        # (500 frames or so) runs out.
        session.key(window["id"], "2")
        census = wait_for_census(screen, palette_2_only, 120,
                                 "particles in the reds only, after the palette's key")
        check_glows(census)
        end_with_escape(session, process, window, timeout=10)


LONG_RUN_FRAMES = 3000
LONG_RUN_LIMIT = 150  # seconds: a slower machine runs fewer frames


def case_long_run():
    """Thousands of frames with every kind of control in use, a close request in the
    middle, then Escape. Under the sanitizers, LeakSanitizer checks the end: an empty
    standard error means nothing was lost."""
    with Session() as session:
        process, window, screen = start_window(session)
        key = lambda *names: session.key(window["id"], *names)  # noqa: E731
        hold = lambda name, seconds: (session.run("xdotool", "keydown", name),  # noqa: E731
                                      time.sleep(seconds), session.run("xdotool", "keyup", name))
        key("h")
        actions = [
            lambda: key("p", "p"), lambda: key("2"), lambda: hold("w", 0.5),
            lambda: key("equal"), lambda: hold("d", 0.5), lambda: key("0"),
            lambda: hold("x", 0.3), lambda: key("5"), lambda: hold("o", 0.3),
            lambda: request_close(session, process, window, X11_TOOL), lambda: key("space"),
            lambda: hold("m", 0.2), lambda: key("space"), lambda: hold("Up", 0.3),
            lambda: key("6"), lambda: hold("Left", 0.3), lambda: key("l"), lambda: key("1"),
        ]
        frames, started = 0.0, time.monotonic()
        last, turn = started, 0
        while frames < LONG_RUN_FRAMES and last - started < LONG_RUN_LIMIT:
            actions[turn % len(actions)]()
            turn += 1
            time.sleep(1.0)
            fps = screen.text([FPS_AT])[0]
            check(re.fullmatch(r"FPS : [0-9]+", fps) is not None, f"the frame-rate line reads {fps!r}")
            now = time.monotonic()
            frames += int(fps.split()[-1]) * (now - last)
            last = now
        check(process.poll() is None, "the program ended by itself")
        escaped = time.monotonic()
        end_with_escape(session, process, window, timeout=30)
        print(f"about {int(frames)} frames in {last - started:.0f} s; "
              f"ended {time.monotonic() - escaped:.1f} s after Escape")


# The controls of the help lines typed by their labels under a keyboard layout, read
# back from the overlay. A step is one of:
#   (NAME, LINE, +1 or -1)  hold the key xdotool calls NAME (the key that bears that
#                           symbol in the layout) until the value of help line LINE
#                           has gone up or down
#   (NAME, LINE, 0)         hold the key while P is tapped: once the tap shows (in a
#                           frame where the key is down), line LINE must not have moved
#   ("setxkbmap", LAYOUT)   switch the layout while the program runs
# Z and X reach their limits within a few frames: a step that holds one of them
# comes after one that moved the size away from the limit it heads for.
UP_DOWN, LEFT_RIGHT, W_S, A_D, Z_X, P_L, O_K, I_J = range(8)
LAYOUT_STEPS = {
    "us": [("z", Z_X, -1), ("x", Z_X, +1), ("a", A_D, -1), ("d", A_D, +1), ("w", W_S, +1),
           ("s", W_S, -1), ("o", O_K, +1), ("k", O_K, -1), ("i", I_J, +1), ("j", I_J, -1),
           ("Up", UP_DOWN, -1), ("Down", UP_DOWN, +1), ("Left", LEFT_RIGHT, +1),
           ("Right", LEFT_RIGHT, -1), ("y", Z_X, 0), ("q", A_D, 0)],
    # QWERTZ: the key labelled Z sits where QWERTY has Y.
    "de": [("z", Z_X, -1), ("x", Z_X, +1), ("y", Z_X, 0), ("a", A_D, -1), ("w", W_S, +1),
           ("s", W_S, -1)],
    # AZERTY: A and Q, Z and W change places.
    "fr": [("a", A_D, -1), ("d", A_D, +1), ("q", A_D, 0), ("w", W_S, +1), ("s", W_S, -1),
           ("z", Z_X, -1), ("x", Z_X, +1), ("o", O_K, +1), ("k", O_K, -1)],
    # The layout changed while the program runs.
    "switch": [("z", Z_X, -1), ("setxkbmap", "de"), ("x", Z_X, +1), ("y", Z_X, 0),
               ("z", Z_X, -1), ("setxkbmap", "fr"), ("q", A_D, 0), ("a", A_D, -1),
               ("w", W_S, +1)],
}
_VALUE = re.compile(r"\((-?[0-9.]+(?:e[-+][0-9]+)?)\)$")


def help_value(screen, line, start):
    """The value at the end of help line line, once it reads as a help line: the
    particles may cover the text for a while."""
    prefix = start[line][:start[line].rindex("(")]
    found = []

    def probe():
        text = screen.text([HELP_AT[line]])[0]
        m = _VALUE.search(text)
        if text.startswith(prefix) and m:
            found[:] = [float(m.group(1))]
        return bool(found)
    wait_for(probe, 30, f"help line {line} to read {prefix}(...)")
    return found[0]


def layout_case(name):
    with Session() as session:
        session.run("setxkbmap", name if name in ("us", "de", "fr") else "us")
        process, window, screen = start_window(session)
        session.key(window["id"], "space")  # emission off: nothing covers the text for long
        session.key(window["id"], "h")
        start = help_lines(session)
        count = int(help_value(screen, P_L, start))
        layout = "us" if name == "switch" else name

        def tap_p():
            """Taps P and waits for it to show: the frame that shows it has taken
            every key event sent before."""
            nonlocal count
            session.run("xdotool", "key", "p")
            count += 1
            wait_for(lambda: help_value(screen, P_L, start) == count, 30,
                     f"P to count under {layout}")

        for step in LAYOUT_STEPS[name]:
            if step[0] == "setxkbmap":
                layout = step[1]
                session.run("setxkbmap", layout)
                continue
            key, line, sign = step
            if sign == 0:
                tap_p()  # the keys before have gone up
            before = help_value(screen, line, start)
            session.run("xdotool", "keydown", key)
            try:
                if sign == 0:
                    tap_p()
                    after = help_value(screen, line, start)
                    check(after == before, f"under {layout}, the key {key!r} moved help line "
                                           f"{line} from {before} to {after}")
                else:
                    wait_for(lambda: (help_value(screen, line, start) - before) * sign > 0, 30,
                             f"the key {key!r} to move help line {line} "
                             f"{'up' if sign > 0 else 'down'} under {layout}")
            finally:
                session.run("xdotool", "keyup", key)
        end_with_escape(session, process, window, timeout=10)


def case_layout_us():
    layout_case("us")


def case_layout_de():
    layout_case("de")


def case_layout_fr():
    layout_case("fr")


def case_layout_switch():
    layout_case("switch")


def screenshot(path):
    with Session() as session:
        process, window, screen = start_window(session)
        session.key(window["id"], "h")
        time.sleep(8.0)  # the glows fill their figure of eight
        screen.grab().write_png(path)
        end_with_escape(session, process, window)


if __name__ == "__main__":
    run_cases(globals(), {"screenshot": screenshot})
