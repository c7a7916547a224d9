#!/usr/bin/env python3
"""Installs the build into a fresh prefix, as a user would, and checks that a Linux
desktop finds the program, its menu entry and icon there, and that the installed
program loads its toolbar pictures from its data folder (it traces each load)."""
import argparse
import os
import queue
import subprocess
import sys
import tempfile
import threading

EXPECTED = [
    "bin/vandrel",
    "share/applications/vandrel.desktop",
    "share/icons/hicolor/scalable/apps/vandrel.svg",
    "share/vandrel/console.png",
    "share/vandrel/graph.png",
    "share/vandrel/wifi.png",
]
PICTURES = ["console.png", "graph.png", "wifi.png"]


def picture_lines(program, env, timeout):
    """Starts the program and collects its picture trace lines until every picture has
    one; stops the program then. None when the program ends or falls silent first."""
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()

    def read():
        for line in proc.stderr:
            lines.put(line.rstrip("\n"))
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()
    found, seen = {}, []
    try:
        while len(found) < len(PICTURES):
            line = lines.get(timeout=timeout)
            if line is None:
                print("the program ended before it loaded its pictures:\n" + "\n".join(seen))
                return None
            seen.append(line)
            if line.startswith("vandrel.pictures:"):
                for p in PICTURES:
                    if p in line:
                        found[p] = line
    except queue.Empty:
        print("no picture trace within %d s:\n%s" % (timeout, "\n".join(seen)))
        return None
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    opts = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        res = subprocess.run(["cmake", "--install", opts.build, "--prefix", prefix], capture_output=True, text=True)
        if res.returncode != 0:
            print("FAIL: cmake --install:\n" + res.stdout + res.stderr)
            return 1
        for rel in EXPECTED:
            path = os.path.join(prefix, rel)
            if not os.path.isfile(path):
                print("FAIL: %s is not installed" % rel)
                failures += 1
        program = os.path.join(prefix, "bin", "vandrel")
        if not os.access(program, os.X_OK):
            print("FAIL: the installed program cannot be run")
            return 1
        desktop = open(os.path.join(prefix, EXPECTED[1])).read()
        for key in ("[Desktop Entry]", "Type=Application", "Exec=vandrel", "Icon=vandrel"):
            if key not in desktop:
                print("FAIL: the desktop entry lacks %r" % key)
                failures += 1

        home = os.path.join(scratch, "home")
        os.makedirs(home)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_LOGGING_RULES="vandrel.pictures.debug=true",
                   HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        found = picture_lines(program, env, timeout=120)
        if found is None:
            return 1
        data = os.path.join(prefix, "share", "vandrel") + os.sep
        for p in PICTURES:
            line = found[p]
            if "loaded" not in line or data + p not in line:
                print("FAIL: %s not loaded from %s: %s" % (p, data, line))
                failures += 1
            else:
                print(line)
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
