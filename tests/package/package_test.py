"""Checks of what make install and make package deliver:
    package_test.py CASE
The package comes from $PACKAGE (a .deb), the build tree to install from from
$BUILD_DIR with its prefix in $PREFIX, the version from $PARTICLES_VERSION. The
e2e harness's tools come from $X11_TOOL and $SCREEN_TEXT."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "platform", "e2e"))
from xsession import TITLE, Session, check, end_with_escape, run_cases, start_answered  # noqa: E402
from program_e2e import (HEIGHT, WIDTH, Screen, check_glows, palette_1_only,  # noqa: E402
                         wait_for_census)

VERSION = os.environ["PARTICLES_VERSION"]
APP_ID = "io.github.particles_demo.Particles"
TOOLS = ["particles-trace", "particles-capture", "particles-timing", "particles-record"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def installed_files(prefix):
    """Every file and link that an install under prefix holds, relative to the root,
    with what a link points to (None for a file)."""
    files = {
        f"{prefix}/lib/particles/particles": None,
        f"{prefix}/lib/particles/particle2.png": None,
        f"{prefix}/games/particles": "../lib/particles/particles",
        f"{prefix}/share/applications/{APP_ID}.desktop": None,
        f"{prefix}/share/metainfo/{APP_ID}.metainfo.xml": None,
        f"{prefix}/share/man/man6/particles.6.gz": None,
        f"{prefix}/share/doc/particles/copyright": None,
        f"{prefix}/share/doc/particles/changelog.gz": None,
    }
    for tool in TOOLS:
        files[f"{prefix}/lib/particles/{tool}"] = None
        files[f"{prefix}/bin/{tool}"] = f"../lib/particles/{tool}"
        files[f"{prefix}/share/man/man1/{tool}.1.gz"] = None
    for size in ICON_SIZES:
        files[f"{prefix}/share/icons/hicolor/{size}x{size}/apps/particles.png"] = None
    return files


def tree(root):
    """The files and links under root, as installed_files names them."""
    found = {}
    for directory, _, names in os.walk(root):
        for name in names:
            path = os.path.join(directory, name)
            key = "/" + os.path.relpath(path, root)
            found[key] = os.readlink(path) if os.path.islink(path) else None
    return found


def check_tree(root, prefix):
    expected = installed_files(prefix)
    found = tree(root)
    check(found == expected, f"missing {sorted(set(expected) - set(found))}, "
          f"unexpected {sorted(set(found) - set(expected))}, links "
          f"{ {k: v for k, v in found.items() if v != expected.get(k)} }")
    for path in expected:
        full = root + path
        check(os.path.exists(full), f"{path} leads nowhere")
        if "/lib/particles/particles" in path:
            check(os.access(full, os.X_OK), f"{path} cannot be run")
    for size in ICON_SIZES:
        with open(f"{root}{prefix}/share/icons/hicolor/{size}x{size}/apps/particles.png", "rb") as f:
            head = f.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and
              (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")) == (size, size),
              f"the {size}x{size} icon is not a PNG of that size")
    for page in [f"man6/particles.6.gz", *(f"man1/{tool}.1.gz" for tool in TOOLS)]:
        with gzip.open(f"{root}{prefix}/share/man/{page}", "rt") as f:
            text = f.read()
        check(text.startswith(".TH ") and f"particles {VERSION}" in text and "@" not in text,
              f"{page} is not a filled-in manual page")


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def case_install_tree():
    """make install into DESTDIR holds every file; make uninstall takes them away."""
    build, prefix = os.environ["BUILD_DIR"], os.environ["PREFIX"]
    root = tempfile.mkdtemp(prefix="particles-install-")
    try:
        env = dict(os.environ, DESTDIR=root)
        result = run("cmake", "--install", build, env=env)
        check(result.returncode == 0, f"cmake --install failed: {result.stderr}")
        check_tree(root, prefix)
        # The installed tools answer through their links on the PATH.
        for tool in TOOLS:
            result = run(f"{root}{prefix}/bin/{tool}", "--version")
            check((result.returncode, result.stdout) == (0, f"{tool} {VERSION}\n"),
                  f"{tool} --version: {result.returncode} {result.stdout!r} {result.stderr!r}")
            result = run(f"{root}{prefix}/bin/{tool}", "--help")
            check(result.returncode == 0 and result.stdout.startswith(f"usage: {tool} ") and
                  f"{tool} --help | --version\n" in result.stdout and result.stderr == "",
                  f"{tool} --help: {result.returncode} {result.stdout!r} {result.stderr!r}")
        result = run("cmake", "-P", os.path.join(build, "uninstall.cmake"), env=env)
        check(result.returncode == 0, f"uninstall failed: {result.stderr}")
        left = tree(root)
        check(not left, f"uninstall left {sorted(left)}")
        check(not os.path.exists(f"{root}{prefix}/lib/particles"), "lib/particles is left")
        result = run("cmake", "-P", os.path.join(build, "uninstall.cmake"), env=env)
        check(result.returncode != 0 and "Nothing installed" in result.stderr,
              f"a second uninstall: {result.returncode} {result.stderr!r}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def control_fields(deb):
    result = run("dpkg-deb", "--info", deb)
    check(result.returncode == 0, f"dpkg-deb --info: {result.stderr}")
    fields, name = {}, None
    for line in result.stdout.splitlines():
        m = re.match(r"^ ([A-Za-z-]+): (.*)$", line)
        if m:
            name = m.group(1)
            fields[name] = m.group(2)
        elif name and line.startswith("  "):
            fields[name] += "\n" + line.strip()
    return fields


def case_contents():
    """The package's name, fields and files."""
    deb = os.environ["PACKAGE"]
    check(os.path.basename(deb) == f"particles_{VERSION}_amd64.deb", f"package file {deb}")
    fields = control_fields(deb)
    for name, value in [("Package", "particles"), ("Version", VERSION),
                        ("Architecture", "amd64"), ("Section", "games")]:
        check(fields.get(name) == value, f"{name}: {fields.get(name)!r}, expected {value!r}")
    depends = fields.get("Depends", "")
    # Read off the binaries by dpkg-shlibdeps, with the versions they need.
    for library in ["libc6 (>=", "libsdl2-2.0-0 (>=", "libpng16-16 (>=", "libstdc++6 (>=",
                    "libosmesa6 (>=", "libavcodec59 (>=", "libgl1"]:
        check(library in depends, f"Depends lacks {library}: {depends}")
    description = fields.get("Description", "").split("\n")
    check(len(description) > 5 and "particles" in description[0], f"Description: {description}")

    result = run("dpkg-deb", "--contents", deb)
    check(result.returncode == 0, f"dpkg-deb --contents: {result.stderr}")
    found = {}
    for line in result.stdout.splitlines():
        fields_ = line.split()
        owner, path = fields_[1], fields_[5]
        check(owner == "root/root", f"{path} is owned by {owner}")
        if line.startswith("d"):
            continue
        found[path[1:]] = fields_[7] if line.startswith("l") else None
    expected = installed_files("/usr")
    check(found == expected, f"missing {sorted(set(expected) - set(found))}, "
          f"unexpected {sorted(set(found) - set(expected))}")


def case_lintian():
    """No error; the one warning left is the tools in /usr/bin of a games package."""
    result = run("lintian", "--fail-on", "error", os.environ["PACKAGE"])
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EW]: ", line)]
    check(result.returncode == 0, f"lintian failed: {result.stdout}{result.stderr}")
    check(tags == ["W: particles: package-section-games-but-has-usr-bin"],
          f"lintian says: {tags}")


def unpacked(deb, root):
    result = run("dpkg", "-x", deb, root)
    check(result.returncode == 0, f"dpkg -x: {result.stderr}")


def case_desktop_entry():
    """The unpacked desktop entry and metainfo pass their validators, and name each
    other, the program and the icon."""
    root = tempfile.mkdtemp(prefix="particles-deb-")
    try:
        unpacked(os.environ["PACKAGE"], root)
        desktop = f"{root}/usr/share/applications/{APP_ID}.desktop"
        metainfo = f"{root}/usr/share/metainfo/{APP_ID}.metainfo.xml"
        result = run("desktop-file-validate", desktop)
        check(result.returncode == 0 and result.stdout == "",
              f"desktop-file-validate: {result.stdout}{result.stderr}")
        result = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
        check(result.returncode == 0, f"appstreamcli validate: {result.stdout}{result.stderr}")
        with open(desktop) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        check(entry["Exec"] == "particles" and entry["Icon"] == "particles",
              f"Exec {entry['Exec']}, Icon {entry['Icon']}")
        with open(metainfo) as f:
            info = f.read()
        check(f"<id>{APP_ID}</id>" in info and
              f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in info and
              f'<release version="{VERSION}"' in info, "the metainfo does not name the entry")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def case_unpacked_run():
    """The unpacked program, started through its link from another directory: the
    question, No, an 800x600 window with particles, Escape, status 0."""
    with Session() as session:
        unpacked(os.environ["PACKAGE"], os.path.join(session.tmp, "root"))
        elsewhere = os.path.join(session.tmp, "elsewhere")
        os.mkdir(elsewhere)
        program = os.path.join(session.tmp, "root", "usr", "games", "particles")
        process = start_answered(session, program, "no", cwd=elsewhere)
        window = session.find_window(TITLE, dialog=False)
        check((window["w"], window["h"]) == (WIDTH, HEIGHT), f"window size {window}")
        census = wait_for_census(Screen(session, window), palette_1_only, 30, "particles")
        check_glows(census)
        end_with_escape(session, process, window)


if __name__ == "__main__":
    run_cases(globals())
