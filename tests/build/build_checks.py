#!/usr/bin/env python3
"""Checks on the build itself.

no-work: a build of the finished tree has nothing to do (Ninja's dry run, with its
explanation of every step it would run).
stamp: the build date script (src/core/version/BuildStamp.cmake), run as the configure runs it,
on a table of cases: SOURCE_DATE_EPOCH, a stamp of today kept, a stamp of another day
replaced, no stamp yet.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile


def no_work(opts):
    run = subprocess.run([opts.ninja, "-C", opts.build, "-n", "-d", "explain"],
                         capture_output=True, text=True)
    out = run.stdout + run.stderr
    if run.returncode == 0 and "ninja: no work to do." in out:
        print("no work to do")
        return 0
    print(out[-6000:])
    print("FAIL: a build of the unchanged tree would run the steps above")
    return 1


def stamp_of(path):
    with open(path) as f:
        m = re.search(r'#define VANDREL_BUILD_DATE "([^"]*)"', f.read())
    return m.group(1) if m else None


def run_stamp(opts, out, epoch):
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = epoch
    subprocess.run([opts.cmake, "-DOUT=" + out, "-P", opts.script], env=env, check=True)
    return stamp_of(out)


def stamp(opts):
    today = datetime.date.today().isoformat()
    earlier = (datetime.date.today() - datetime.timedelta(days=3)).isoformat()
    now_pattern = re.compile(re.escape(today) + r" \d\d:\d\d:\d\d$")
    # name, stamp already there (None: no file), SOURCE_DATE_EPOCH, check of the new stamp
    cases = [
        ("epoch", None, "1700000000", lambda s: s == "2023-11-14 22:13:20"),
        ("epoch replaces today's stamp", today + " 00:00:01", "0", lambda s: s == "1970-01-01 00:00:00"),
        ("no stamp yet", None, None, lambda s: bool(s and now_pattern.match(s))),
        ("today's stamp kept", today + " 00:00:01", None, lambda s: s == today + " 00:00:01"),
        ("another day's stamp replaced", earlier + " 23:59:59", None, lambda s: bool(s and now_pattern.match(s))),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, old, epoch, check in cases:
            out = os.path.join(folder, name.replace(" ", "_") + ".h")
            if old is not None:
                with open(out, "w") as f:
                    f.write('#pragma once\n#define VANDREL_BUILD_DATE "%s"\n' % old)
            got = run_stamp(opts, out, epoch)
            ok = check(got)
            print("%s: %s -> %s %s" % ("PASS" if ok else "FAIL", name, got, "" if ok else "(not expected)"))
            failures += 0 if ok else 1
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("check", choices=["no-work", "stamp"])
    ap.add_argument("--build")
    ap.add_argument("--ninja", default="ninja")
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--script")
    opts = ap.parse_args()
    return no_work(opts) if opts.check == "no-work" else stamp(opts)


if __name__ == "__main__":
    sys.exit(main())
