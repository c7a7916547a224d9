#!/usr/bin/env python3
"""Start-up time and memory of the real program under Xvfb.

    bench/app/startup.py --program build/release/src/app/vandrel [--runs 10] [--cold]

Starts the program --runs times, each with a fresh temporary HOME (no preferences file),
and measures the time from the process start until the X server maps the main window
("Vandrel Remote Control"), watched through Xlib on the root window. After the window is
up the program idles for a second and is quit with Ctrl+Q; its peak resident memory is the
kernel's high-water mark (VmHWM) read just before. --cold drops the page cache before every
start (root only; it slows the whole machine for a moment).
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = b"Vandrel Remote Control"
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class MapWatcher:
    """Reports top-level windows as the server maps them."""

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open display " + display)
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)

    def drain(self):
        ev = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))

    def wait_for(self, title, timeout):
        """Seconds on perf_counter when a window with that title was mapped, or None."""
        ev = XEvent()
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            if not self.x.XPending(self.dpy):
                select.select([self.fd], [], [], max(0.0, deadline - time.perf_counter()))
                continue
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))
            now = time.perf_counter()
            if ev.type != MAP_NOTIFY:
                continue
            # XMapEvent: type, serial, send_event, display, event, window, ...
            window = ctypes.cast(ctypes.byref(ev), ctypes.POINTER(ctypes.c_ulong))[5]
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.dpy, window, ctypes.byref(name)) and name.value == title:
                return now
        return None


def vm_hwm_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--cold", action="store_true")
    args = ap.parse_args()
    program = os.path.abspath(args.program)

    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    display = ":" + os.read(r, 16).decode().strip()
    os.close(r)
    times, peaks = [], []
    try:
        watcher = MapWatcher(display)
        for run in range(args.runs):
            home = tempfile.mkdtemp(prefix="vandrel-start-")
            env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_RUNTIME_DIR=home)
            env.pop("QT_QPA_PLATFORM", None)
            if args.cold:
                subprocess.run(["sync"], check=True)
                with open("/proc/sys/vm/drop_caches", "w") as f:
                    f.write("3\n")
            watcher.drain()
            start = time.perf_counter()
            proc = subprocess.Popen([program], env=env, cwd=home, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            shown = watcher.wait_for(MAIN_TITLE, 30)
            if shown is None:
                proc.kill()
                sys.exit("run %d: no main window within 30 s" % run)
            times.append((shown - start) * 1000)
            time.sleep(1.0)
            peaks.append(vm_hwm_mb(proc.pid))
            wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vandrel Remote Control$"],
                                 env=env, capture_output=True, text=True).stdout.split()
            if wid:
                subprocess.run(["xdotool", "windowfocus", "--sync", wid[0], "key", "ctrl+q"], env=env)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            shutil.rmtree(home, ignore_errors=True)
            print("run %2d: window mapped after %6.1f ms, peak RSS %5.1f MB" % (run + 1, times[-1], peaks[-1]),
                  flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print("%s starts: median %.1f ms (min %.1f, max %.1f), peak RSS median %.1f MB (max %.1f)"
          % ("cold" if args.cold else "warm", statistics.median(times), min(times), max(times),
             statistics.median(peaks), max(peaks)))


if __name__ == "__main__":
    main()
