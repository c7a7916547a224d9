#!/usr/bin/env python3
"""The core never reaches the GUI, checked on what the given build really did: every object
of src/core, tests/core, bench/core and fuzz that this build has read no header of a GUI
module or of src/gui (Ninja's record of each compile's headers, however they were spelled),
was compiled without a GUI include folder or module define, and every program there links
no GUI library. A build holds only what its preset builds (the default one has no fuzz
programs, the fuzz one no tests): --require names the folders that must have been checked,
and the summary says how many compiles of each were.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

CORE_SIDE = ("src/core/", "tests/core/", "bench/core/", "fuzz/")
GUI_MODULES = {"QtGui", "QtWidgets", "QtPrintSupport", "QtOpenGL", "QtOpenGLWidgets", "QtSvg", "QtSvgWidgets"}
GUI_DEFINES = {"-DQT_GUI_LIB", "-DQT_WIDGETS_LIB", "-DQT_PRINTSUPPORT_LIB"}
GUI_LIBRARIES = re.compile(r"libQt6(Gui|Widgets|PrintSupport|OpenGL)|qcustomplot|libvandrel_gui")


class Layout:
    def __init__(self, source, build):
        self.source = os.path.realpath(source)
        self.build = os.path.realpath(build)
        self.gui_dirs = [os.path.join(self.source, "src", "gui") + os.sep,
                         os.path.join(self.build, "src", "gui") + os.sep]

    def core_source(self, path):
        return os.path.relpath(os.path.realpath(path), self.source).startswith(CORE_SIDE)

    def is_gui(self, path):
        real = os.path.realpath(os.path.join(self.build, path))
        if any(real.startswith(d) or real + os.sep == d for d in self.gui_dirs):
            return True
        parts = real.split(os.sep)
        return bool(GUI_MODULES.intersection(parts)) or parts[-1].lower().startswith("qcustomplot")


def target_of(obj):
    """The target folder of an object file ("bench/CMakeFiles/bench_x.dir")."""
    parts = obj.split("/")
    for i, p in enumerate(parts):
        if p.endswith(".dir"):
            return "/".join(parts[:i + 1])
    return None


def headers_read(ninja, build):
    """Object -> headers, from Ninja's deps log."""
    out = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    return deps


def link_lines(build):
    """Program -> its link libraries, from build.ninja."""
    links, current = {}, None
    with open(os.path.join(build, "build.ninja")) as f:
        for line in f:
            if line.startswith("build ") and "_EXECUTABLE_LINKER__" in line:
                current = line[len("build "):].split(":", 1)[0].strip()
                links[current] = line
            elif current and line.startswith("  LINK_LIBRARIES = "):
                links[current] += line
            elif not line.startswith("  "):
                current = None
    return links


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--ninja", default="ninja")
    ap.add_argument("--require", action="append", default=[], choices=CORE_SIDE,
                    help="a core-side folder of which this build must hold compiles")
    opts = ap.parse_args()
    layout = Layout(opts.source, opts.build)
    failures = []

    with open(os.path.join(layout.build, "compile_commands.json")) as f:
        entries = json.load(f)
    # A target is on the core side when one of its sources is (benchmarks of all layers
    # share one folder); its generated sources and its objects go with it.
    compiles = []
    for e in entries:
        args = e.get("arguments") or shlex.split(e["command"])
        obj = args[args.index("-o") + 1] if "-o" in args else ""
        compiles.append((e, args, target_of(obj)))
    core_targets = {t for e, _, t in compiles if t and layout.core_source(e["file"])}

    core_compiles = 0
    per_area = {area: 0 for area in CORE_SIDE}
    for e, args, target in compiles:
        if target not in core_targets:
            continue
        core_compiles += 1
        source = os.path.relpath(os.path.realpath(e["file"]), layout.source)
        for area in CORE_SIDE:
            if source.startswith(area):
                per_area[area] += 1
        for i, a in enumerate(args):
            folder = None
            if a.startswith("-I") and len(a) > 2:
                folder = a[2:]
            elif a in ("-I", "-isystem", "-iquote", "-idirafter") and i + 1 < len(args):
                folder = args[i + 1]
            if a in GUI_DEFINES or (folder and layout.is_gui(folder)):
                failures.append("%s is compiled with %s" % (os.path.relpath(e["file"], layout.source),
                                                           folder or a))

    core_objects = 0
    for obj, headers in headers_read(opts.ninja, layout.build).items():
        if target_of(obj) not in core_targets:
            continue
        core_objects += 1
        gui = [h for h in headers if layout.is_gui(h)]
        if gui:
            failures.append("%s reads %s%s" % (obj, gui[0], " and %d more GUI headers" % (len(gui) - 1)
                                               if len(gui) > 1 else ""))

    core_programs = 0
    for program, line in link_lines(layout.build).items():
        words = shlex.split(line)
        if not any(target_of(w) in core_targets for w in words if w.endswith(".o")):
            continue
        core_programs += 1
        for word in sorted(set(words)):
            if GUI_LIBRARIES.search(os.path.basename(word)):
                failures.append("%s links %s" % (program, word))

    for f in failures:
        print("FAIL: " + f)
    print("%d core compiles (%s), %d core objects, %d core programs checked, %d failures"
          % (core_compiles, ", ".join("%s %d" % (a.rstrip("/"), n) for a, n in per_area.items()),
             core_objects, core_programs, len(failures)))
    if not core_compiles or not core_objects or not core_programs:
        print("FAIL: nothing of the core found: build first")
        return 1
    missing = [a for a in opts.require if not per_area[a]]
    if missing:
        print("FAIL: no compile of %s in this build: those were not checked" % ", ".join(missing))
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
