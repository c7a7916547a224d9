#!/usr/bin/env python3
"""Plants GUI includes into every core source and preprocesses it with that source's
own command line from compile_commands.json: each plant must fail for want of the
header. The same plants preprocessed with a gui source's command line must succeed,
and so must a core include planted into every core source, so a failure means the
folder is out of sight, not a broken command.
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

GUI_PLANTS = ['#include "results/SpeedsChart.h"', "#include <QWidget>"]
CORE_PLANT = '#include "log/Trace.h"\n#include <QObject>'


def command_for(entry, planted, scratch):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or os.path.abspath(os.path.join(entry["directory"], a)) == entry["file"]:
            continue
        out.append(a)
    return out + ["-E", "-o", os.devnull, planted]


def preprocess(entry, text, scratch):
    planted = os.path.join(scratch, "planted.cpp")
    with open(planted, "w") as f:
        f.write(text + "\n")
    res = subprocess.run(command_for(entry, planted, scratch), cwd=entry["directory"],
                         capture_output=True, text=True)
    return res.returncode, res.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    opts = ap.parse_args()
    with open(os.path.join(opts.build, "compile_commands.json")) as f:
        entries = json.load(f)
    core_root = os.path.join(os.path.realpath(opts.source), "src", "core") + os.sep
    gui_root = os.path.join(os.path.realpath(opts.source), "src", "gui") + os.sep
    core = [e for e in entries if os.path.realpath(e["file"]).startswith(core_root)]
    gui = [e for e in entries if os.path.realpath(e["file"]).startswith(gui_root)]
    if not core or not gui:
        print("FAIL: no core or no gui sources in compile_commands.json")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for plant in GUI_PLANTS:
            rc, err = preprocess(gui[0], plant, scratch)
            if rc != 0:
                print("FAIL: a gui source cannot reach %r either:\n%s" % (plant, err))
                failures += 1
        for e in core:
            name = os.path.relpath(e["file"], opts.source)
            rc, err = preprocess(e, CORE_PLANT, scratch)
            if rc != 0:
                print("FAIL: %s cannot reach core headers:\n%s" % (name, err))
                failures += 1
                continue
            for plant in GUI_PLANTS:
                rc, err = preprocess(e, plant, scratch)
                if rc == 0:
                    print("FAIL: %s reaches %r" % (name, plant))
                    failures += 1
                elif "No such file or directory" not in err:
                    print("FAIL: %s fails on %r for another reason:\n%s" % (name, plant, err))
                    failures += 1
        print("%d core sources checked, %d failures" % (len(core), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
