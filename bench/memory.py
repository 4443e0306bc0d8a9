"""Resident memory of the particles program after about 1000 frames, against a bare
SDL window with the same GL context (bench/bare_window.cpp) in the same X server.

    memory.py BUILD_DIR

Both run under an Xvfb of this script's own. The program is answered "No" at its
question, so it opens an 800x600 window; under Xvfb its frames are paced to 60 Hz,
so 1000 frames take 1000 / 60 s, which is how long it is left running (the program
has no frame counter to read). Then VmRSS is read from /proc/PID/status and the
program is ended with Escape.

The bare window is measured a second time drawing one textured, additively blended
quad each frame: the software renderer's code for such drawing is most of what
the program has over the bare window, and that line shows how much is left.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "platform", "e2e"))
from xsession import Session, TestFailure, check, wait_for  # noqa: E402

TITLE = "particles"
FRAMES = 1000
REFRESH_HZ = 60
TARGET = 1.20


def memory_kib(pid):
    """VmRSS, RssAnon and RssFile of the process, in KiB."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                fields[name] = int(value.split()[0])
    return fields


def resident_by_mapping(pid):
    """Rss of the process in KiB per mapped file (by base name), anonymous memory
    as "[anonymous]" and the heap as "[heap]"."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            parts = line.split()
            if parts and "-" in parts[0] and not parts[0].endswith(":"):
                name = os.path.basename(parts[5]) if len(parts) > 5 else "[anonymous]"
            elif parts and parts[0] == "Rss:":
                totals[name] = totals.get(name, 0) + int(parts[1])
    return totals


def mib(kib):
    return kib / 1024.0


def bare_window(session, program, *args):
    name = "bare-window" + "".join(args)
    process = session.start([program, *args], stdin=subprocess.PIPE, name=name)

    def ready():
        if process.poll() is not None:
            raise TestFailure(f"bare-window ended with status {process.returncode}")
        process.out_file.seek(0)
        return b"ready" in process.out_file.read()

    wait_for(ready, 120, "the bare window's 1000 frames")
    fields = memory_kib(process.pid)
    fields["mappings"] = resident_by_mapping(process.pid)
    process.stdin.close()
    status, _, err = session.finish(process)
    check(status == 0, f"bare-window ended with status {status}: {err}")
    return fields


def particles(session, program):
    process = session.start([program], name="particles")
    session.answer(session.find_window(TITLE, dialog=True), "no")
    window = session.find_window(TITLE, dialog=False)
    time.sleep(FRAMES / REFRESH_HZ)
    check(process.poll() is None, f"particles ended early with status {process.returncode}")
    fields = memory_kib(process.pid)
    fields["mappings"] = resident_by_mapping(process.pid)
    session.key(window["id"], "Escape")
    status, _, err = session.finish(process)
    check(status == 0, f"particles ended with status {status} after Escape: {err}")
    return fields


def main():
    if len(sys.argv) != 2:
        print("usage: memory.py BUILD_DIR", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    try:
        with Session(1280, 1024) as session:
            bare = bare_window(session, os.path.join(build, "bench", "bare-window"))
            quad = bare_window(session, os.path.join(build, "bench", "bare-window"), "--quad")
            program = particles(session, os.path.join(build, "bin", "particles"))
    except TestFailure as failure:
        print(f"memory.py: {failure}", file=sys.stderr)
        return 1
    ratio = program["VmRSS"] / bare["VmRSS"]
    print(f"\nResident memory after {FRAMES} frames (VmRSS; anonymous + file-backed + shared):")
    for name, fields in (("particles", program), ("bare window", bare), ("+ one quad", quad)):
        print(f"  {name:<12} {mib(fields['VmRSS']):6.1f} MiB = {mib(fields['RssAnon']):.1f}"
              f" + {mib(fields['RssFile']):.1f} + {mib(fields['RssShmem']):.1f}")
    # Where the difference lies: the mappings that grew most.
    grown = sorted(((program["mappings"].get(n, 0) - bare["mappings"].get(n, 0), n)
                    for n in set(program["mappings"]) | set(bare["mappings"])), reverse=True)
    print("  most of the difference: " + ", ".join(
        f"{n} +{mib(d):.1f}" for d, n in grown[:5] if d > 0) + " MiB")
    label = f"resident memory, particles / bare window after {FRAMES} frames:"
    print(f"{label} {ratio:.2f}  ({mib(program['VmRSS']):.1f} / {mib(bare['VmRSS']):.1f} MiB)"
          f"  (target <= {TARGET:.2f}){'' if ratio <= TARGET else '  MISSED'}")
    # Not a target: the bare window drawing one textured, blended quad carries the
    # driver's cost of such drawing, so this ratio is what the program itself adds.
    print(f"{'  the same, against the bare window drawing one quad:':<{len(label)}}"
          f" {program['VmRSS'] / quad['VmRSS']:.2f}"
          f"  ({mib(program['VmRSS']):.1f} / {mib(quad['VmRSS']):.1f} MiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
