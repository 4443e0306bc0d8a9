"""End-to-end checks of particles-record, each case under an Xvfb of its own:
    record_e2e.py CASE
xdotool plays a session into the recorder's window while its frames run; then
particles-trace replays the script the recorder wrote and must print its state
file byte for byte. Paths come from $PARTICLES_RECORD, $PARTICLES_TRACE and
$SLOW_EVENT_PUMP (a library that makes each event pump of the program wait a
little, so that keys land between the keyboard queries of one frame).

    record_e2e.py session OUT.script
records a session of a few seconds, played the same way (the README's still
frame is drawn from one; not a test)."""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import TITLE, Session, check, run_cases, start_answered  # noqa: E402

RECORD = os.environ["PARTICLES_RECORD"]
TRACE = os.environ.get("PARTICLES_TRACE",
                       os.path.join(os.path.dirname(RECORD), "particles-trace"))
SLOW_EVENT_PUMP = os.environ.get("SLOW_EVENT_PUMP", "")
H, EQUALS, ESCAPE = 72, 187, 27
HEADER = re.compile(r"^# particles-record \d+\.\d+: (\d+) frames, ended by (Escape|SIG[A-Z]+)$")


def start(session, name="session.script", slow_pump=False):
    """Starts the recorder from the session's directory with a relative name, as
    a user would; it must write there, though it works in its own directory."""
    env = dict(session.env)
    if slow_pump:
        check(SLOW_EVENT_PUMP != "", "$SLOW_EVENT_PUMP is not set")
        env["LD_PRELOAD"] = " ".join(p for p in (env.get("LD_PRELOAD"), SLOW_EVENT_PUMP) if p)
    process = session.start([RECORD, name], env=env, cwd=session.tmp)
    session.answer(session.find_window(TITLE, dialog=True), "no")
    window = session.find_window(TITLE, dialog=False)
    session.focus(window["id"])
    return process, os.path.join(session.tmp, name)


def xdotool(session, *args):
    session.run("xdotool", *args, timeout=120)


def hold(session, keys, seconds):
    xdotool(session, "keydown", *keys)
    time.sleep(seconds)
    xdotool(session, "keyup", *keys)


STREAM_PAIRS = 200


def play(session, stream=True):
    """Held keys over many frames, overlapping; quick taps, several between two
    frames; and, with stream, H = H = ... typed 2 ms apart (closer, and some
    are lost on the way), which under the slow event pump lands between the
    queries of a frame, frame after frame."""
    hold(session, ["Up", "a"], 0.4)
    xdotool(session, "keydown", "w")
    # SDL takes a key that goes up and down again within 2 ms for the server's
    # auto-repeat: taps of one key come at least that far apart.
    xdotool(session, "key", "--delay", "10", "p", "p", "p", "l", "2", "space", "space")
    xdotool(session, "keydown", "x", "o")
    time.sleep(0.3)
    xdotool(session, "keyup", "w", "x")
    xdotool(session, "key", "--delay", "20", "0", "i", "j", "m", "n", "5")
    xdotool(session, "keyup", "o")
    hold(session, ["Left", "k", "s"], 0.25)
    hold(session, ["Right", "z", "d", "Down"], 0.25)
    if stream:
        xdotool(session, "key", "--delay", "2", *(["h", "equal"] * STREAM_PAIRS))
    time.sleep(0.3)


def read_script(path):
    """The header's frames and ending, and the presses recorded for each key by
    frame: {code: {frame: count}}."""
    with open(path) as f:
        lines = f.read().splitlines()
    m = HEADER.match(lines[0]) if lines else None
    check(m is not None, f"the script's first line is {lines[:1]}")
    presses = {}
    for line in lines:
        words = line.split()
        if len(words) >= 3 and words[1] == "pressed":
            count = int(words[3]) if len(words) == 4 else 1
            presses.setdefault(int(words[2]), {})[int(words[0])] = count
    return int(m.group(1)), m.group(2), lines, presses


def check_replay(session, script_path):
    """particles-trace over the script prints the state file, byte for byte."""
    frames, ending, lines, presses = read_script(script_path)
    with open(script_path + ".state", "rb") as f:
        state = f.read()
    replay = subprocess.run([TRACE, str(frames), script_path], capture_output=True, timeout=120)
    check(replay.returncode == 0, f"particles-trace failed: {replay.stderr.decode()}")
    check(state.startswith(b"frames %d\n" % frames), f"the state begins {state[:20]!r}")
    if replay.stdout != state:
        kept = os.path.join(session.tmp, "replay.state")
        with open(kept, "wb") as f:
            f.write(replay.stdout)
        differing = [i for i, (a, b) in enumerate(zip(replay.stdout.split(b"\n"),
                                                      state.split(b"\n"))) if a != b]
        check(False, f"the replay of {frames} frames differs from the state, first at line "
                     f"{differing[:1]}")
    return frames, ending, lines, presses


def mid_frame_landings(presses):
    """Frames in whose queries part of the stream arrived. H is asked before = in
    every frame, and each = was typed after its H: had no key arrived between
    the two queries, = could not have counted more presses by then than H."""
    h, equals = presses.get(H, {}), presses.get(EQUALS, {})
    landings, seen_h, seen_equals = [], 0, 0
    for frame in sorted(set(h) | set(equals)):
        seen_h += h.get(frame, 0)
        seen_equals += equals.get(frame, 0)
        if seen_equals > seen_h:
            landings.append(frame)
    return landings, seen_h, seen_equals


def case_escape():
    with Session() as session:
        process, script = start(session, slow_pump=True)
        play(session)
        xdotool(session, "key", "Escape")
        status, out, err = session.finish(process, timeout=60)
        check(status == 0, f"Escape ended with status {status}; stderr: {err}")
        check(err == "", f"something on stderr: {err!r}")
        frames, ending, lines, presses = check_replay(session, script)
        check(out == f"particles-record: {frames} frames into session.script and "
                     f"session.script.state\n", f"stdout: {out!r}")
        check(ending == "Escape", f"the script says the session ended by {ending}")
        check(presses.get(ESCAPE) == {frames + 1: 1},
              f"Escape is not the last frame's one press: {presses.get(ESCAPE)}")
        # Every key played is in the recording: held ones as runs, tapped ones as presses.
        held = {int(line.split()[2]) for line in lines if " held " in line}
        for code in (38, 40, 37, 39, ord("A"), ord("D"), ord("W"), ord("S"), ord("Z"),
                     ord("X"), ord("O"), ord("K")):
            check(code in held, f"no held run of key {code} in the script")
        for code in (ord("P"), ord("L"), ord("2"), 32, ord("0"), ord("5"), H, EQUALS):
            check(code in presses, f"no press of key {code} in the script")
        check(sum(presses[ord("P")].values()) == 3, f"P: {presses[ord('P')]}, not 3 presses")
        check(any(c > 1 for c in presses[H].values()), "no two presses of H between two frames")
        landings, seen_h, seen_equals = mid_frame_landings(presses)
        check(seen_h == seen_equals == STREAM_PAIRS,
              f"{seen_h} presses of H and {seen_equals} of = recorded, {STREAM_PAIRS} typed")
        check(landings, "no key of the stream arrived between the queries of a frame")
        print(f"{frames} frames; the stream landed between the queries of {len(landings)} "
              f"frames, from frame {landings[0]} to {landings[-1]}")


def case_sigterm():
    with Session() as session:
        process, script = start(session)
        play(session, stream=False)
        process.send_signal(signal.SIGTERM)
        status, out, err = session.finish(process, timeout=60)
        check(status == -signal.SIGTERM, f"SIGTERM ended the recorder with status {status}; "
                                         f"stderr: {err}")
        check(err == "", f"something on stderr: {err!r}")
        frames, ending, _, presses = check_replay(session, script)
        check(ending == "SIGTERM", f"the script says the session ended by {ending}")
        check(ESCAPE not in presses, "Escape recorded in a session ended by SIGTERM")
        check(frames > 30, f"only {frames} frames recorded")


def case_write_failure():
    # A name that cannot be written is told before any window opens.
    result = subprocess.run([RECORD, "/nonexistent/dir/session.script"], capture_output=True,
                            text=True, timeout=20, stdin=subprocess.DEVNULL)
    check(result.returncode == 1, f"status {result.returncode}")
    check(result.stderr == "particles-record: cannot write /nonexistent/dir/session.script: "
                           "No such file or directory\n", f"stderr {result.stderr!r}")
    check(result.stdout == "", f"stdout {result.stdout!r}")
    # A write that fails at the end: the script is a link to a full device.
    with Session() as session:
        os.symlink("/dev/full", os.path.join(session.tmp, "full.script"))
        process, script = start(session, "full.script")
        xdotool(session, "key", "--delay", "50", "p", "Escape")
        status, out, err = session.finish(process, timeout=60)
        check(status == 1, f"status {status} after a failed write; stderr: {err}")
        check(err == f"particles-record: writing {script} failed: No space left on device\n",
              f"stderr {err!r}")
        check(out == "", f"stdout {out!r}")


def case_usage():
    """The command line, told before any window opens: no X server needed."""
    usage = ("usage: particles-record OUT.script\n"
             "       particles-record --help | --version\n")
    cases = [
        ([], 2, "", "particles-record: expected one argument, the script to write\n" + usage),
        (["a.script", "b.script"], 2, "",
         "particles-record: expected one argument, the script to write\n" + usage),
        (["-o"], 2, "", "particles-record: unknown option -o\n" + usage),
        ([""], 2, "", "particles-record: the script's name is empty\n" + usage),
        (["--version"], 0, f"particles-record {os.environ['PARTICLES_VERSION']}\n", ""),
    ]
    for args, status, out, err in cases:
        result = subprocess.run([RECORD, *args], capture_output=True, text=True, timeout=20,
                                stdin=subprocess.DEVNULL)
        check((result.returncode, result.stdout, result.stderr) == (status, out, err),
              f"{args}: status {result.returncode}, stdout {result.stdout!r}, "
              f"stderr {result.stderr!r}")
    result = subprocess.run([RECORD, "--help"], capture_output=True, text=True, timeout=20)
    check(result.returncode == 0 and result.stdout.startswith(usage) and result.stderr == "",
          f"--help: status {result.returncode}, stdout {result.stdout!r}")


def session_command(path):
    path = os.path.abspath(path)
    with Session() as session:
        process = start_answered(session, RECORD, "no", args=[path])
        window = session.find_window(TITLE, dialog=False)
        session.focus(window["id"])
        xdotool(session, "key", "h")
        time.sleep(4.0)  # the glows fill their figure of eight
        play(session, stream=False)
        time.sleep(3.0)
        xdotool(session, "key", "Escape")
        status, out, err = session.finish(process, timeout=60)
        check(status == 0, f"status {status}; stderr: {err}")
        sys.stdout.write(out)


if __name__ == "__main__":
    run_cases(globals(), {"session": session_command})
