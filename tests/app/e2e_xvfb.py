#!/usr/bin/env python3
"""Starts the real vandrel program under Xvfb and drives it with xdotool.

Runs with a temporary HOME and a temporary program folder, keeps screenshots
in the artefact folder, and checks the start-up gestures (Ctrl: log window,
Shift: restore question), the preferences file written at shut-down, and that
SIGTERM ends the program through its closing, and that the preferences are
saved when the X server dies under the program.
"""
import argparse
import glob
import os
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Vandrel Remote Control"
LOG_TITLE = "Logger"
PREFS_NAME = "Vandrel Preferences"
# A message box has no title of its own: its WM_NAME is empty (the window manager would
# show the application's name from _NET_WM_NAME), which tells it from the other windows.
QUESTION_TITLE = ""


def fail(msg):
    print("FAIL: " + msg, flush=True)
    sys.exit(1)


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        num = b""
        deadline = time.time() + 20
        while not num.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            num += chunk
        os.close(r)
        if not num.strip():
            fail("Xvfb did not start")
        self.name = ":" + num.decode().strip()

    def env(self, extra=None):
        e = dict(os.environ)
        e["DISPLAY"] = self.name
        e.pop("QT_QPA_PLATFORM", None)
        if extra:
            e.update(extra)
        return e

    def xdo(self, *args, check=True, timeout=20):
        res = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True,
                             timeout=timeout)
        if check and res.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(args), res.stderr.strip()))
        return res.stdout.strip()

    def windows(self, title):
        out = self.xdo("search", "--onlyvisible", "--name", "^%s$" % title, check=False)
        return [w for w in out.split() if w]

    def wait_windows(self, title, count, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(title)
            if len(found) >= count:
                return found
            time.sleep(0.1)
        shown = []
        for wid in self.xdo("search", "--onlyvisible", "--name", ".", check=False).split():
            shown.append(self.xdo("getwindowname", wid, check=False))
        fail("expected %d visible window(s) titled %r, found %d; visible: %r"
             % (count, title, len(self.windows(title)), shown))

    def geometry(self, wid):
        out = self.xdo("getwindowgeometry", "--shell", wid)
        vals = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])

    def hold(self, key):
        """Holds a key down until release(): the server lets go of keys that an
        input-faking client pressed once that client disconnects, so the
        pressing xdotool has to stay alive. It says "pressed" once the key is down."""
        proc = subprocess.Popen(["xdotool", "keydown", key, "exec", "--sync", "--args", "2", "echo", "pressed",
                                 "sleep", "120", "keyup", key],
                                env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        ready, _, _ = select.select([proc.stdout], [], [], 20)
        if not ready or proc.stdout.readline().strip() != "pressed":
            fail("xdotool could not hold %s down" % key)
        return proc

    def release(self, proc, key):
        proc.terminate()
        proc.wait(timeout=10)
        # The release on disconnect leaves clients' keyboard state stale (a later Escape
        # would still come with Shift): a real key-up brings it back in line.
        self.xdo("keyup", key)

    def pixels(self, wid, crop=None):
        """The window's picture (or the crop "WxH+X+Y" of it) as raw RGB bytes."""
        args = ["import", "-window", wid] + (["-crop", crop] if crop else []) + ["rgb:-"]
        return subprocess.run(args, env=self.env(), capture_output=True, check=True, timeout=30).stdout

    def wait_picture(self, wid, ready, what, crop=None, timeout=20):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            shot = self.pixels(wid, crop)
            if ready(shot, last):
                return
            last = shot
        fail("%s did not show within %d s" % (what, timeout))

    def wait_painted(self, wid):
        """Waits until the window shows more than one colour and holds still."""
        self.wait_picture(wid, lambda shot, last: shot == last and several_colours(shot),
                          "window %s painted" % wid)

    def screenshot(self, path, wid="root"):
        subprocess.run(["import", "-window", wid, path], env=self.env(), check=True, timeout=30)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def several_colours(rgb):
    return any(rgb[i:i + 3] != rgb[0:3] for i in range(0, len(rgb) - 2, 3))


def find_prefs(home, progdir):
    for root in (progdir, home):
        for dirpath, _dirs, files in os.walk(root):
            if PREFS_NAME in files:
                return os.path.join(dirpath, PREFS_NAME)
    return None


def start(display, progdir, home):
    env = display.env({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                       "XDG_RUNTIME_DIR": home})
    return subprocess.Popen([os.path.join(progdir, "vandrel")], env=env, cwd=home,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def start_in_namespace(display, progdir, home):
    """Starts the program in a mount namespace of its own, where the port lock files go
    to a private folder; serial device nodes can later be covered there (cover_ports)."""
    env = display.env({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                       "XDG_RUNTIME_DIR": home})
    script = 'if [ -d /run/lock ]; then mount -t tmpfs tmpfs /run/lock || exit 97; fi; exec "$0"'
    return subprocess.Popen(["unshare", "-m", "--propagation", "private", "--", "sh", "-c", script,
                             os.path.join(progdir, "vandrel")], env=env, cwd=home,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def namespace_refusal():
    """Why the program cannot get a mount namespace here, or None."""
    if os.geteuid() != 0:
        return "not root"
    if not shutil.which("unshare") or not shutil.which("nsenter"):
        return "unshare or nsenter missing"
    res = subprocess.run(["unshare", "-m", "--propagation", "private", "--", "sh", "-c",
                          "mount -t tmpfs tmpfs /mnt"], capture_output=True, text=True)
    if res.returncode != 0:
        return "mount namespace refused: " + res.stderr.strip()
    return None


def serial_nodes():
    nodes = []
    for pattern in ("/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*", "/dev/ttyAMA*"):
        for path in sorted(glob.glob(pattern)):
            try:
                if stat.S_ISCHR(os.stat(path).st_mode):
                    nodes.append(path)
            except OSError:
                pass
    return nodes


def cover_ports(pid, nodes, terminal):
    """Inside the program's namespace only, every serial device node becomes the given
    pseudo-terminal: what the program opens then is never a real port."""
    script = " && ".join("mount --bind %s %s" % (terminal, n) for n in nodes)
    res = subprocess.run(["nsenter", "-t", str(pid), "-m", "--", "sh", "-c", script],
                         capture_output=True, text=True)
    if res.returncode != 0:
        fail("cannot cover the serial ports in the program's namespace: " + res.stderr.strip())


def visible_windows_of(display, pid):
    out = display.xdo("search", "--onlyvisible", "--pid", str(pid), check=False)
    return set(i for i in out.split() if i)


def prefs_value(path, key):
    with open(path, "rb") as f:
        for line in f.read().decode("utf-8").split("\n"):
            fields = line.split("<QuorPS>")
            if fields[0] == key and len(fields) == 3:
                return fields[1]
    return None


def choose_port(display, progdir, home, artefacts, shot):
    """Starts the program with no preferences file and chooses a port in its chooser, in a
    namespace where every serial device node is a pseudo-terminal. Gives the process, the
    names the chosen port can have (None when no port can be chosen here) and the
    pseudo-terminal's two ends to close afterwards."""
    old = find_prefs(home, progdir)
    if old:
        os.remove(old)
    refusal = namespace_refusal()
    nodes = serial_nodes()
    if refusal is None and not nodes:
        refusal = "no serial device nodes on this machine"
    if refusal:
        print("SKIP choosing a port (%s); the preferences must still be saved" % refusal)
        proc = start(display, progdir, home)
        display.wait_windows(MAIN_TITLE, 1)
        return proc, None, ()
    master, slave = os.openpty()
    terminal = os.ttyname(slave)
    proc = start_in_namespace(display, progdir, home)
    (wid,) = display.wait_windows(MAIN_TITLE, 1)[:1]
    x, y, w, h = display.geometry(wid)
    # The chooser sits at 887,20 (130 x 20) in the 500-pixel-high content area, which
    # is the bottom of the window, under the menu bar and the toolbar.
    before = visible_windows_of(display, proc.pid)
    display.xdo("mousemove", "--sync", str(x + 887 + 65), str(y + (h - 500) + 30))
    display.xdo("click", "1")  # the press lists the machine's ports afresh
    deadline = time.time() + 20
    while time.time() < deadline and not (visible_windows_of(display, proc.pid) - before):
        time.sleep(0.1)
    if not (visible_windows_of(display, proc.pid) - before):
        fail("the port chooser's list did not open")
    cover_ports(proc.pid, nodes, terminal)
    display.xdo("key", "Down", "Return")  # the first port
    # The choice is stored before the port is opened, and opening it makes its lock file.
    deadline = time.time() + 20
    while time.time() < deadline and not lock_files(proc.pid):
        time.sleep(0.1)
    if not lock_files(proc.pid):
        fail("the chosen port was not opened")
    display.screenshot(os.path.join(artefacts, shot), wid)
    return proc, [os.path.basename(n) for n in nodes], (master, slave)


def lock_files(pid):
    res = subprocess.run(["nsenter", "-t", str(pid), "-m", "--", "ls", "/run/lock"],
                         capture_output=True, text=True)
    return [n for n in res.stdout.split() if n.startswith("LCK..")]


def check_saved_port(home, progdir, chosen, after):
    prefs = find_prefs(home, progdir)
    if not prefs:
        fail("no preferences file after %s" % after)
    port = prefs_value(prefs, "PortDeviceName")
    print("after %s: PortDeviceName is %r" % (after, port))
    if chosen is not None and port not in chosen:
        fail("the port chosen before %s was not saved: %r, expected one of %s" % (after, port, chosen[:4]))


def sigterm_saves_the_chosen_port(display, progdir, home, artefacts):
    """Fourth start: a port is chosen in the chooser, then SIGTERM. The program must quit
    through its closing, which saves the preferences with that port."""
    proc, chosen, pty = choose_port(display, progdir, home, artefacts, "e2e-port-chosen.png")
    # The quit signals are watched from the application's construction on, before any window shows.
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the program did not end on SIGTERM")
    output = proc.stdout.read()
    if proc.returncode != 0:
        fail("SIGTERM ended the program with status %d, not through its closing\n%s" % (proc.returncode, output))
    check_saved_port(home, progdir, chosen, "SIGTERM")
    for fd in pty:
        os.close(fd)


def lost_display_saves_the_chosen_port(progdir, home, artefacts):
    """Sixth start, on a display of its own: a port is chosen, then the X server dies under
    the program. The toolkit ends the process without its closing; the preferences with
    that port must be saved all the same."""
    display = Display()
    try:
        proc, chosen, pty = choose_port(display, progdir, home, artefacts, "e2e-port-chosen-before-x-died.png")
        display.proc.kill()
        display.proc.wait(timeout=20)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail("the program did not end when its X server died")
    finally:
        display.close()
    output = proc.stdout.read()
    print("the X server died; the program ended with status %d: %s" % (proc.returncode, output.strip()[-200:]))
    check_saved_port(home, progdir, chosen, "the X server died")
    for fd in pty:
        os.close(fd)


# A file in the program's own format, so that a save of what was read is the same bytes.
USER_PREFS = (b"LastUsedDeviceAPIKey<QuorPS>k3y-0f-th3-d3v1c3<QuorPS>\n"
              b"UserEmailAddress<QuorPS>someone@example.org<QuorPS>\n"
              b"PortDeviceName<QuorPS>/dev/ttyACM0<QuorPS>\n")


def wait_own_windows(display, proc, titles, timeout=20):
    """Waits until the process shows a window of each of the titles (xdotool's --sync
    looks until one is there)."""
    for title in titles:
        try:
            display.xdo("search", "--sync", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", "^%s$" % title,
                        timeout=timeout)
        except subprocess.TimeoutExpired:
            return False
    return True


def ended_during_the_start(progdir, home, artefacts):
    """The start ended at each of its moments, by the X server dying and by SIGTERM: the
    restore question open (Shift held), the log window and the question open (Ctrl and
    Shift), the log window opened at the start (Ctrl), and before the first window. The
    user's preferences file must come through byte for byte, with no backup beside it."""
    path = os.path.join(home, ".config", PREFS_NAME)
    moments = [
        ("the restore question open", ["shift"], [QUESTION_TITLE]),
        ("the log window and the question open", ["ctrl", "shift"], [LOG_TITLE, QUESTION_TITLE]),
        ("the log window opened at the start", ["ctrl"], [LOG_TITLE]),
        ("before the first window", [], []),
    ]
    for moment, keys, wait_for in moments:
        for ending in ("the X server died", "SIGTERM"):
            old = find_prefs(home, progdir)
            if old:
                os.remove(old)
            if os.path.exists(path + ".bak"):
                os.remove(path + ".bak")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(USER_PREFS)
            display = Display()
            held = []
            try:
                held = [(display.hold(k), k) for k in keys]
                proc = start(display, progdir, home)
                if not wait_own_windows(display, proc, wait_for):
                    fail("%s: with %s held, the windows %r did not come" % (moment, "+".join(keys), wait_for))
                if "shift" in keys and display.windows(MAIN_TITLE):
                    fail("a main window opened before the restore question was answered")
                if moment == "the restore question open":
                    display.screenshot(os.path.join(artefacts, "e2e-question-before-the-end.png"))
                if ending == "SIGTERM":
                    proc.send_signal(signal.SIGTERM)
                else:
                    display.proc.kill()
                    display.proc.wait(timeout=20)
                try:
                    proc.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    fail("%s, %s: the program did not end" % (moment, ending))
            finally:
                for h, k in held:
                    h.terminate()
                    h.wait(timeout=10)
                display.close()
            output = proc.stdout.read()
            with open(path, "rb") as f:
                after = f.read()
            if after != USER_PREFS:
                fail("%s, %s (status %d): the preferences file went from %d to %d bytes: %r\n%s"
                     % (moment, ending, proc.returncode, len(USER_PREFS), len(after), after, output[-400:]))
            if os.path.exists(path + ".bak"):
                fail("%s, %s: a backup was made" % (moment, ending))
            print("%s, %s: status %d, preferences file kept byte for byte" % (moment, ending, proc.returncode))


def named_pipe_as_preferences(display, progdir, home):
    """Fifth start: a named pipe in the preferences file's place. The window must come
    (nothing waits for a writer), SIGTERM must end the program through its closing, and
    the pipe must still be a pipe."""
    old = find_prefs(home, progdir)
    if old:
        os.remove(old)
    path = os.path.join(home, ".config", PREFS_NAME)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.mkfifo(path)
    proc = start(display, progdir, home)
    try:
        display.wait_windows(MAIN_TITLE, 1)
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("the program did not end on SIGTERM with a named pipe as its preferences file")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    output = proc.stdout.read()
    if proc.returncode != 0:
        fail("SIGTERM ended the program with status %d\n%s" % (proc.returncode, output))
    if not stat.S_ISFIFO(os.lstat(path).st_mode):
        fail("the named pipe in the preferences file's place was replaced")
    os.remove(path)
    print("named pipe as the preferences file: window shown, SIGTERM ended the program, pipe kept")


def ask_restore(display, progdir, home):
    """Starts the program with Shift held and gives (process, question window) once the
    restore question shows, focused; no main window may be there yet."""
    held = display.hold("shift")
    proc = start(display, progdir, home)
    try:
        if not wait_own_windows(display, proc, [QUESTION_TITLE]):
            fail("no restore question with Shift held")
    finally:
        display.release(held, "shift")
    if display.windows(MAIN_TITLE):
        fail("a main window opened before the restore question was answered")
    out = display.xdo("search", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", "^$")
    dialog = out.split()[0]
    display.xdo("windowfocus", "--sync", dialog)
    return proc, dialog


def quit_program(display, proc, wid):
    display.xdo("windowfocus", "--sync", wid)
    display.xdo("key", "ctrl+q")
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the program did not quit on Ctrl+Q")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--artefacts", required=True)
    args = ap.parse_args()
    os.makedirs(args.artefacts, exist_ok=True)

    work = tempfile.mkdtemp(prefix="vandrel-e2e-")
    progdir = os.path.join(work, "program")
    home = os.path.join(work, "home")
    os.makedirs(progdir)
    os.makedirs(home)
    src_dir = os.path.dirname(os.path.abspath(args.program))
    shutil.copy2(args.program, os.path.join(progdir, "vandrel"))
    for pic in ("console.png", "graph.png", "wifi.png"):
        if os.path.exists(os.path.join(src_dir, pic)):
            shutil.copy2(os.path.join(src_dir, pic), progdir)

    display = Display()
    try:
        # First start: one placed window; Ctrl+N adds a second; Ctrl+Q quits and saves.
        proc = start(display, progdir, home)
        (wid,) = display.wait_windows(MAIN_TITLE, 1)[:1]
        x, y, w, h = display.geometry(wid)
        print("main window at %d,%d size %dx%d" % (x, y, w, h))
        if w != 1024 or h < 500:
            fail("main window is %dx%d, expected 1024 wide and at least 500 high" % (w, h))
        if x != 448:
            fail("main window left is %d, expected 448 (centred on 1920)" % x)
        # No window manager: the available area is the whole 1080-high screen, and the
        # layout's 500 pixels put the window 60 below the centre.
        if y != 350:
            fail("main window top is %d, expected 350" % y)
        display.wait_painted(wid)
        display.screenshot(os.path.join(args.artefacts, "e2e-main-window.png"))
        display.screenshot(os.path.join(args.artefacts, "e2e-main-window-only.png"), wid)
        display.xdo("windowfocus", "--sync", wid)
        display.xdo("key", "ctrl+n")
        wins = display.wait_windows(MAIN_TITLE, 2)
        quit_program(display, proc, wins[0])
        prefs = find_prefs(home, progdir)
        if not prefs:
            fail("no preferences file after quitting")
        with open(prefs, "rb") as f:
            lines = f.read().splitlines()
        print("preferences at %s: %d lines" % (prefs, len(lines)))
        if len(lines) != 3:
            fail("preferences file has %d lines, expected 3" % len(lines))

        # Second start with Ctrl held: the log window opens with the header rows.
        held = display.hold("ctrl")
        proc = start(display, progdir, home)
        logs = display.wait_windows(LOG_TITLE, 1)
        display.release(held, "ctrl")
        mains = display.wait_windows(MAIN_TITLE, 1)
        # The log window moves queued rows into its list on its own timer: wait for the first
        # rows below the column headings, away from the list's frame.
        display.xdo("windowraise", logs[0])
        display.wait_picture(logs[0], lambda shot, last: several_colours(shot), "the log window's rows",
                             crop="480x90+20+30")
        display.wait_painted(logs[0])
        display.screenshot(os.path.join(args.artefacts, "e2e-log-window.png"))
        print("log window opened: %s" % logs[0])
        quit_program(display, proc, mains[0])

        # Third start with Shift held: the restore question comes before any main window.
        # Escape backs out: the file stays as it is.
        with open(prefs, "rb") as f:
            before = f.read()
        proc, _dialog = ask_restore(display, progdir, home)
        display.screenshot(os.path.join(args.artefacts, "e2e-restore-question.png"))
        display.xdo("key", "Escape")
        mains = display.wait_windows(MAIN_TITLE, 1)
        if os.path.exists(prefs + ".bak"):
            fail("Escape on the restore question made a .bak copy")
        quit_program(display, proc, mains[0])
        with open(prefs, "rb") as f:
            if f.read() != before:
                fail("Escape on the restore question changed the preferences file")
        print("restore question answered with Escape: file kept")

        # Fourth start with Shift held: only the "Defaults" button itself restores (Tab
        # goes from "Cancel", the default, to it; the space bar presses it).
        proc, _dialog = ask_restore(display, progdir, home)
        display.xdo("key", "Tab", "space")
        mains = display.wait_windows(MAIN_TITLE, 1)
        if not os.path.exists(prefs + ".bak"):
            fail("\"Defaults\" did not move the preferences file to its .bak copy")
        quit_program(display, proc, mains[0])
        if not os.path.exists(prefs):
            fail("no new preferences file after the restore run")
        print("restore question answered with \"Defaults\": backup kept, new file written")

        sigterm_saves_the_chosen_port(display, progdir, home, args.artefacts)
        named_pipe_as_preferences(display, progdir, home)
        lost_display_saves_the_chosen_port(progdir, home, args.artefacts)
        ended_during_the_start(progdir, home, args.artefacts)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    print("e2e: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
