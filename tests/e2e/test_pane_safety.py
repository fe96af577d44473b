"""Pages that turn on the pane: a page that hangs its web process, one that fills memory, a
guide whose stylesheet and picture change on disk, dialogs that a page opens by itself, and a
page that takes the whole screen. After each, GO and Home must work as in a fresh run, and the
user must be able to end the program."""

import os
import shutil
import signal
import subprocess
import time
import unittest

from hardening_support import (PaneChecks, file_uri, near, process_state, rgb_css, rss_kib,
                               solid_page, toplevels_of, web_processes)
from zorv_e2e import (DEFAULT_TIMEOUT, ENTRY, OLE, Zorv, box_move, make_workdir, set_box_move,
                      solid_gif, wait_until)

GUIDE_COLOUR = (10, 200, 30)
PAGE_COLOUR = (200, 20, 120)
OTHER_COLOUR = (30, 60, 220)
# PAGE_COLOUR behind a script's dialog.
DIMMED_PAGE = tuple(c // 2 for c in PAGE_COLOUR)

# How long GO or Home may take to show its page after a page has hung the shared web process:
# the engine takes a few seconds to find a process unresponsive, and a new one boots in less
# than one.
RECOVERY = 10.0

# The engine ends a page process past this much memory; the program's README says so.
LIMIT_MB = 1024

# How long a close may take however a page behaves.
CLOSE_WITHIN = 2.0



def script_page(colour, script):
    """A page painted in colour that runs script once it has loaded."""
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head>'
            f'<body style="margin:0;background:{rgb_css(colour)}">'
            f'<script>{script}</script></body></html>').encode()


def largest_web_process_kib(pid):
    return max((rss_kib(child) for child in web_processes(pid)), default=0)


class PaneRun(unittest.TestCase, PaneChecks):
    """A run in a fresh working directory whose guide is painted GUIDE_COLOUR, unless the
    files given to start() hold a "ZORV.htm" of their own."""

    def start(self, files=None, before=None):
        """Writes the files (name to bytes) and starts the program once before(), if given,
        has written what else the guide needs; waits for the guide to load."""
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        self.workdir = os.path.realpath(workdir)
        self.guide = os.path.join(self.workdir, "ZORV.htm")
        files = dict({"ZORV.htm": solid_page(GUIDE_COLOUR)}, **(files or {}))
        for name, content in files.items():
            with open(os.path.join(self.workdir, name), "wb") as f:
                f.write(content)
        if before is not None:
            before()
        self.zorv = Zorv(self.workdir).start()
        self.addCleanup(self.zorv.stop)
        self.wait_load(0, file_uri(self.guide))
        return self.zorv

    def wait_for_corners(self, colour):
        """Waits until the pane shows colour near its four corners; its middle may differ, as
        where a dialog stands."""
        seen = [None]

        def look():
            seen[0] = self.pane_pixels()
            return all(near(p, colour) for i, p in enumerate(seen[0]) if i != 2)

        try:
            wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what=f"the colour {colour}")
        except TimeoutError:
            self.fail(f"the pane never showed {colour} at its corners; last seen {seen[0]}")

    def path(self, name):
        return os.path.join(self.workdir, name)

    def show(self, name, colour=None):
        """GO to a page of the working directory; waits until it has loaded (and shows colour)."""
        start = self.go(self.path(name))
        self.wait_load(start, file_uri(self.path(name)))
        if colour is not None:
            self.wait_for_colour(colour)


class HungPages(PaneRun):
    """A page that never gives its web process back: the next Home and GO still show theirs."""

    # Each page, and what the pane shows once it hangs: the engine shows a script's dialog
    # inside the view and dims the page behind it.
    ROWS = {
        "endless loop": ("setTimeout(() => { for (;;) {} }, 300);", PAGE_COLOUR),
        "endless alerts": ("setTimeout(() => { for (;;) alert('again'); }, 300);", DIMMED_PAGE),
    }

    def test_home_and_go_after_a_hung_page(self):
        for name, (script, hung) in self.ROWS.items():
            with self.subTest(page=name):
                self.start({"hang.htm": script_page(PAGE_COLOUR, script),
                            "page.htm": solid_page(OTHER_COLOUR)})
                self.show("hang.htm")
                # The page hangs 300 ms after it has loaded.
                time.sleep(1.0)
                self.wait_for_corners(hung)

                pressed = time.monotonic()
                self.assert_home_works(self.guide, GUIDE_COLOUR)
                home = time.monotonic() - pressed
                pressed = time.monotonic()
                self.show("page.htm", OTHER_COLOUR)
                go = time.monotonic() - pressed
                print(f"\n{name}: Home showed the guide after {home:.1f} s, the next GO its "
                      f"page after {go:.1f} s", flush=True)
                self.assertLess(home, RECOVERY)
                self.assertLess(go, RECOVERY)
                self.assert_alive()
                self.zorv.stop()


def growing_page(colour, target_mb, step_mb, every_ms):
    """A page that fills step_mb of typed arrays every every_ms until it holds target_mb, and
    keeps them."""
    script = (f"const kept = []; function grow() {{"
              f" if (kept.length * {step_mb} >= {target_mb}) return;"
              f" const block = new Uint8Array({step_mb} << 20); block.fill(7); kept.push(block);"
              f" setTimeout(grow, {every_ms}); }} grow();")
    return script_page(colour, script)


class GreedyPages(PaneRun):
    """A page that fills memory: past the limit its process is ended, and short of it the GO
    after it starts in a process of its own rather than inherit the memory."""

    def watch_memory(self, until, timeout):
        """The most resident memory in KiB that a web process held until until() came true."""
        most = [0]

        def look():
            most[0] = max(most[0], largest_web_process_kib(self.zorv.pid))
            return until()

        wait_until(look, timeout, interval=0.05, what="the page's memory")
        return most[0]

    def test_go_after_a_page_that_holds_much_memory(self):
        self.start({"grow.htm": growing_page(PAGE_COLOUR, 700, 16, 20),
                    "page.htm": solid_page(OTHER_COLOUR)})
        fresh = largest_web_process_kib(self.zorv.pid)
        self.show("grow.htm", PAGE_COLOUR)
        held = self.watch_memory(lambda: largest_web_process_kib(self.zorv.pid) > 680 * 1024,
                                 DEFAULT_TIMEOUT)
        start = self.zorv.mark()
        self.show("page.htm", OTHER_COLOUR)
        after = largest_web_process_kib(self.zorv.pid)
        print(f"\nweb process: fresh {fresh // 1024} MB, page {held // 1024} MB, "
              f"after GO {after // 1024} MB", flush=True)
        self.assertLess(after, fresh + 100 * 1024)
        self.assertIsNotNone(self.zorv.find_log(r"^web process holds \d+ MB: ending it$", start))
        self.assert_home_works(self.guide, GUIDE_COLOUR)
        self.assert_alive()

    def test_a_page_past_the_limit_loses_its_process(self):
        # The page would stop at half a gigabyte past the limit; the engine must end it before,
        # having looked at its memory within about a second of its passing the limit.
        cap_mb = LIMIT_MB + 512
        self.start({"grow.htm": growing_page(PAGE_COLOUR, cap_mb, 16, 100),
                    "page.htm": solid_page(OTHER_COLOUR)})
        fresh = largest_web_process_kib(self.zorv.pid)
        # From before the page, which starts filling memory as soon as it is shown.
        start = self.zorv.mark()
        self.show("grow.htm", PAGE_COLOUR)
        most = self.watch_memory(
            lambda: self.zorv.find_log(r"^browser web process terminated", start), 60)
        print(f"\nweb process ended at {most // 1024} MB ({fresh // 1024} MB when fresh)",
              flush=True)
        self.assertGreater(most, (LIMIT_MB - 100) * 1024)
        self.assertLess(most, fresh + (cap_mb - 64) * 1024, "the page filled all it wanted")
        self.assert_alive()
        self.assert_home_works(self.guide, GUIDE_COLOUR)
        self.show("page.htm", OTHER_COLOUR)
        self.assert_alive()


# A guide whose upper half is painted by its stylesheet and whose lower half is a picture.
STYLED_GUIDE = (b'<!DOCTYPE html><html><head><meta charset="utf-8">'
                b'<link rel="stylesheet" href="style.css"></head><body style="margin:0">'
                b'<img src="picture.gif" style="position:fixed;left:0;top:50%;width:100%;'
                b'height:50%"></body></html>')


class EditedGuide(PaneRun):
    """Home after the guide's stylesheet and picture have changed on disk shows the new ones."""

    # Where the stylesheet and the picture show in the pane, as fractions of its size.
    UPPER = ((0.2, 0.2), (0.8, 0.2))
    LOWER = ((0.2, 0.8), (0.8, 0.8))

    def write_guide_parts(self, sheet_colour, picture_colour):
        with open(self.path("style.css"), "w") as f:
            f.write(f"body {{ background: {rgb_css(sheet_colour)}; }}\n")
        solid_gif(self.path("picture.gif"), 32, 32, picture_colour)

    def wait_for_halves(self, upper, lower):
        seen = [None]

        def look():
            shot, client = self.on_window(self.zorv.client_screenshot)
            rect = self.zorv.control_rect(OLE)
            seen[0] = [shot.pixel(client.x + rect.x + int(rect.width * fx),
                                  client.y + rect.y + int(rect.height * fy))
                       for fx, fy in self.UPPER + self.LOWER]
            return (all(near(p, upper) for p in seen[0][:2])
                    and all(near(p, lower) for p in seen[0][2:]))

        try:
            wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what="the guide's two halves")
        except TimeoutError:
            self.fail(f"the pane never showed {upper} over {lower}; last seen {seen[0]}")

    def test_home_shows_the_new_stylesheet_and_picture(self):
        self.start({"ZORV.htm": STYLED_GUIDE},
                   before=lambda: self.write_guide_parts(GUIDE_COLOUR, PAGE_COLOUR))
        self.wait_for_halves(GUIDE_COLOUR, PAGE_COLOUR)

        for sheet, picture in ((OTHER_COLOUR, GUIDE_COLOUR), (PAGE_COLOUR, OTHER_COLOUR)):
            with self.subTest(sheet=sheet, picture=picture):
                self.write_guide_parts(sheet, picture)
                self.assert_home_works(self.guide)
                self.wait_for_halves(sheet, picture)
        self.assert_alive()


class PageDialogs(PaneRun):
    """However a page's dialogs come, a close of the window or a signal ends the run within
    CLOSE_WITHIN seconds, as an ordinary end does: exit code 0, the drag setting restored and
    the settings file written."""

    PAGES = {
        "print": "setTimeout(() => window.print(), 300);",
        "print loop": "setTimeout(() => { for (;;) window.print(); }, 300);",
        "alert loop": "setTimeout(() => { for (;;) alert('again'); }, 300);",
    }

    ENDS = {
        "SIGTERM": lambda zorv: zorv.send_signal(signal.SIGTERM),
        "SIGINT": lambda zorv: zorv.send_signal(signal.SIGINT),
        "close box": lambda zorv: zorv.click_close_box(),
        "window manager's close": lambda zorv: zorv.request_close(),
    }

    def setUp(self):
        wait_until(lambda: subprocess.run(["xfconf-query", "-l"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   what="the xfconf daemon")

    def wait_for_dialog(self, page):
        if page.startswith("print"):
            wait_until(lambda: len(toplevels_of(self.zorv.pid)) > 1, what="the print dialog")
        else:
            self.wait_for_corners(DIMMED_PAGE)

    def test_a_close_wins_over_the_dialogs_of_a_page(self):
        for page, script in self.PAGES.items():
            for end, how in self.ENDS.items():
                with self.subTest(page=page, end=end):
                    set_box_move(False)
                    self.start({"dialog.htm": script_page(PAGE_COLOUR, script)})
                    self.show("dialog.htm")
                    self.wait_for_dialog(page)
                    # A page that opens a dialog again as soon as one goes is given no other.
                    time.sleep(0.5)
                    if page != "print loop":
                        refused = self.zorv.find_log(r"^page dialog refused")
                        self.assertIsNone(refused, "a page's first dialog was refused")
                    self.assertEqual(box_move(), "true", "full drag is off while the window is open")
                    pages = web_processes(self.zorv.pid)
                    asked = time.monotonic()
                    how(self.zorv)
                    # The program's own end; its web processes, which would hold its output
                    # open, must not outlast it by much either.
                    self.assertEqual(self.zorv.process.wait(CLOSE_WITHIN + 5), 0)
                    took = time.monotonic() - asked
                    self.assertLess(took, CLOSE_WITHIN, f"the run took {took:.1f} s to end")
                    wait_until(lambda: all(process_state(p) in (None, "Z") for p in pages),
                               CLOSE_WITHIN, what="the web processes to end")
                    self.zorv.wait_exit()
                    self.assertEqual(box_move(), "false", "the drag setting was not restored")
                    with open(self.zorv.ini_path, "rb") as f:
                        self.assertIn(b"[__Dont_Touch_Me__]", f.read())
                    self.zorv.stop()


# A page that asks for the whole screen when it is clicked, and paints itself OTHER_COLOUR
# while it has it.
FULLSCREEN_PAGE = script_page(PAGE_COLOUR, (
    "document.addEventListener('click', () => document.documentElement.requestFullscreen());"
    "document.addEventListener('fullscreenchange', () => { document.body.style.background ="
    f" document.fullscreenElement ? '{rgb_css(OTHER_COLOUR)}' : '{rgb_css(PAGE_COLOUR)}'; }});"))

FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"


class Fullscreen(PaneRun):
    """A page's fullscreen ends with Escape, and with the browser that the page is in."""

    def enter(self):
        self.show("full.htm", PAGE_COLOUR)
        start = self.zorv.mark()
        self.on_window(self.zorv.click_control, OLE)
        self.zorv.wait_for_log(r"^fullscreen entered$", start)
        wait_until(lambda: FULLSCREEN in self.zorv.wm_state(), what="the window to be fullscreen")
        self.wait_for_colour(OTHER_COLOUR)

    def assert_left(self):
        wait_until(lambda: FULLSCREEN not in self.zorv.wm_state(),
                   what="the window to leave fullscreen")
        # The window is as it was before the page took the screen.
        self.assertLessEqual({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
                             self.zorv.wm_state())

    def test_fullscreen_ends(self):
        ends = {
            "Escape": lambda: self.zorv.key("Escape"),
            # The window's own keys reach the page only while the page has the focus.
            "Escape in the entry": lambda: (self.on_window(self.zorv.click_control, ENTRY),
                                            self.zorv.key("Escape")),
            "GO": lambda: self.show("page.htm", GUIDE_COLOUR),
            "Home": lambda: self.assert_home_works(self.guide, GUIDE_COLOUR),
        }
        self.start({"full.htm": FULLSCREEN_PAGE, "page.htm": solid_page(GUIDE_COLOUR)})
        for name, end in ends.items():
            with self.subTest(end=name):
                self.enter()
                ended = self.zorv.mark()
                end()
                self.assert_left()
                # The program ended it, and the GO or Home did so by letting the page's
                # browser go, which logs after the end.
                index, _ = self.zorv.wait_for_log(r"^fullscreen ended by the program$", ended)
                if name.startswith("Escape"):
                    # The page learns that it has left fullscreen.
                    self.wait_for_colour(PAGE_COLOUR)
                else:
                    self.zorv.wait_for_log(r"^browser released$", index)
                self.assert_alive()


if __name__ == "__main__":
    unittest.main()
