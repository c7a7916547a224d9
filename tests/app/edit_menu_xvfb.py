#!/usr/bin/env python3
"""The Edit menu of the real program under Xvfb, driven with xdotool as a user would.

Once the menu bar has been worked with the keyboard it takes the focus whenever a menu
opens. The Edit entries must still follow the console the user selected text in, and the
selection must keep its focused look: every later opening of Edit with a selection looks
exactly as the first one did, and unlike an opening without a selection.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_xvfb as e2e  # noqa: E402

# Window coordinates: the Edit title on the menu bar, and a drag over the console's first
# three rows (the window opens with the console page in front).
EDIT_TITLE = (45, 10)
SELECT_FROM = (30, 108)
SELECT_TO = (200, 138)
# What is compared: the open menu and the console's top left, where the selection shows.
CROP_W, CROP_H, CROP_Y = 420, 260, -40


class Program:
    def __init__(self, display, program, home):
        self.display = display
        env = display.env({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                           "XDG_RUNTIME_DIR": home})
        self.proc = subprocess.Popen([program], env=env, cwd=home, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
        (self.wid,) = display.wait_windows(e2e.MAIN_TITLE, 1)[:1]
        display.wait_painted(self.wid)
        self.x, self.y, _w, _h = display.geometry(self.wid)
        display.xdo("windowfocus", "--sync", self.wid)
        self.pointer = None

    def at(self, point):
        return str(self.x + point[0]), str(self.y + point[1])

    def move(self, point):
        # A synchronous move to where the pointer already is waits for a motion that never comes.
        if point != self.pointer:
            self.display.xdo("mousemove", "--sync", *self.at(point))
            self.pointer = point

    def click(self, point):
        self.move(point)
        self.display.xdo("click", "1")

    def drag(self, start, end):
        self.move(start)
        self.display.xdo("mousedown", "1")
        self.move(end)
        self.display.xdo("mouseup", "1")

    def crop(self):
        return "%dx%d+%d+%d" % (CROP_W, CROP_H, self.x, self.y + CROP_Y)

    def settled(self, what, unlike=None):
        """The screen's crop once it holds still (and differs from `unlike`)."""
        seen = {}

        def ready(shot, last):
            seen["shot"] = shot
            return shot == last and shot != unlike

        self.display.wait_picture("root", ready, what, crop=self.crop())
        return seen["shot"]

    def open_edit(self, what):
        before = self.settled("the screen before " + what)
        self.click(EDIT_TITLE)
        return self.settled(what, unlike=before)


def save(display, program, artefacts, name):
    display.screenshot(os.path.join(artefacts, name + ".png"))
    subprocess.run(["convert", os.path.join(artefacts, name + ".png"), "-crop", program.crop(), "+repage",
                    os.path.join(artefacts, name + "-crop.png")], check=True, timeout=30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--artefacts", required=True)
    args = ap.parse_args()
    os.makedirs(args.artefacts, exist_ok=True)
    home = tempfile.mkdtemp(prefix="vandrel-edit-")
    display = e2e.Display()
    try:
        p = Program(display, args.program, home)
        # Three keys typed into the console give it three lines (the window's key line).
        p.click(SELECT_FROM)
        for key in ("a", "b", "c"):
            display.xdo("key", key)

        # Without a selection, Copy is grey: the comparison below can tell.
        p.click(SELECT_FROM)
        without = p.open_edit("Edit without a selection")
        save(display, p, args.artefacts, "edit-menu-no-selection")
        p.click(EDIT_TITLE)  # closes it, the mouse's way

        p.drag(SELECT_FROM, SELECT_TO)
        first = p.open_edit("Edit with a selection")
        save(display, p, args.artefacts, "edit-menu-first")
        if first == without:
            e2e.fail("Edit looks the same with and without a selection")
        # Down, Escape, Escape: the menu was worked with the keyboard, then left.
        display.xdo("key", "Down")
        display.xdo("key", "Escape")
        display.xdo("key", "Escape")

        for attempt in range(1, 4):
            p.drag(SELECT_FROM, SELECT_TO)
            again = p.open_edit("Edit with a selection, after the keyboard (%d)" % attempt)
            if again != first:
                save(display, p, args.artefacts, "edit-menu-after-keyboard")
                e2e.fail("opening %d after the keyboard: Edit and the selection look otherwise than the "
                         "first time (see edit-menu-first-crop.png and edit-menu-after-keyboard-crop.png)"
                         % attempt)
            p.click(EDIT_TITLE)
        print("Edit with a selection looked the same on 3 openings after the keyboard")
        p.proc.terminate()
        p.proc.wait(timeout=30)
    finally:
        display.close()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
