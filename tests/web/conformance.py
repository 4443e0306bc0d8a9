#!/usr/bin/env python3
"""The browser build's simulation against the desktop's, under Node.

  conformance.py trace NAME FRAMES [SCRIPT]
      particles-trace built with Emscripten and run by Node prints, byte for byte,
      what the native particles-trace prints for the same frames and key script.
  conformance.py math NAME FRAMES [SCRIPT]
      The browser build's C library (musl) and the desktop's (glibc) round some
      results of sin, cos and atan differently in the last bit. Both builds log every
      call over the run; the native log reads the other's and checks, frame by frame,
      that the same functions are called as often, with the same arguments until the
      libraries first part; it prints how often and how far they part. The traces
      stay the same all the same (the trace case): a result one bit off moves a
      double by far less than the float that stores it can show.

Paths come from $PARTICLES_TRACE and $PARTICLES_MATHLOG (native) and $WEB_TOOLS
(the folder of the browser build's particles-trace.js and particles-mathlog.js).
"""

import os
import subprocess
import sys

NODE = os.environ.get("NODE", "node")
TRACE = os.environ["PARTICLES_TRACE"]
MATHLOG = os.environ["PARTICLES_MATHLOG"]
WEB_TOOLS = os.environ["WEB_TOOLS"]
TIMEOUT = 600


def web_tool(name):
    path = os.path.join(WEB_TOOLS, name + ".js")
    if not os.path.exists(path):
        sys.exit(f"FAILED: {path} is missing: the browser build is made by `make web`")
    return path


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=TIMEOUT, **kwargs)


def case_trace(name, args):
    native = run([TRACE, *args])
    web = run([NODE, web_tool("particles-trace"), *args])
    for who, result in (("native", native), ("web", web)):
        if result.returncode != 0:
            sys.exit(f"FAILED: the {who} particles-trace exited with {result.returncode}: "
                     f"{result.stderr.decode(errors='replace')}")
    if native.stdout != web.stdout:
        a, b = native.stdout.splitlines(), web.stdout.splitlines()
        first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        shown = lambda lines: lines[first].decode() if first < len(lines) else "(the end)"  # noqa: E731
        sys.exit(f"FAILED: {name}: the traces part at line {first + 1}:\n"
                 f"  native: {shown(a)}\n  web:    {shown(b)}")
    print(f"{name}: the web trace is the native one, {len(native.stdout)} bytes")


def case_math(name, args):
    # The two logs meet in a pipe: the web log is large (17 bytes a call) and is
    # read as it is written. Both processes end here, on every path.
    web = subprocess.Popen([NODE, web_tool("particles-mathlog"), *args], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    try:
        native = subprocess.run([MATHLOG, *args, "--compare"], stdin=web.stdout,
                                capture_output=True, timeout=TIMEOUT)
        web.stdout.close()
        web_status = web.wait(timeout=TIMEOUT)
    finally:
        if web.poll() is None:
            web.kill()
            web.wait()
    report = native.stdout.decode()
    print(f"{name}:\n{report}", end="")
    if web_status != 0:
        sys.exit(f"FAILED: the web particles-mathlog exited with {web_status}: "
                 f"{web.stderr.read().decode(errors='replace')}")
    if native.returncode != 0:
        sys.exit(f"FAILED: {name}: the logs do not agree "
                 f"{native.stderr.decode(errors='replace')}")


if __name__ == "__main__":
    cases = {"trace": case_trace, "math": case_math}
    if len(sys.argv) < 4 or sys.argv[1] not in cases:
        sys.exit(f"usage: {os.path.basename(sys.argv[0])} trace|math NAME FRAMES [SCRIPT]")
    cases[sys.argv[1]](sys.argv[2], sys.argv[3:])
    print("passed")
