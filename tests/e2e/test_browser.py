"""The browser pane of the real binary: the guide page at the opening, GO to the typed address,
Home back to the guide, each in a fresh browser, as the program's log and the screen show it.

Every page used here paints the pane in one solid colour, so that a few pixels of a screenshot
tell which page the pane shows."""

import os
import re
import shutil
import subprocess
import unittest
import urllib.parse

from zorv_e2e import (DEFAULT_TIMEOUT, ENTRY, GO, HOME, OLE, Zorv, make_workdir, mouse_click,
                      wait_until)

GUIDE_COLOUR = (10, 200, 30)
PAGE_COLOUR = (200, 20, 120)
# The history probe paints itself in one of these, after the length of its browser's history.
FRESH_COLOUR = (20, 40, 220)
VISITED_COLOUR = (230, 140, 0)

# Room for the rounding of colours on the way to the screen.
TOLERANCE = 8

GUIDE_NAME = "ZORV.htm"
PAGE_NAME = "page.htm"
PROBE_NAME = "probe.htm"

# A folder name that a call parser or a URI builder could trip over: blanks, a fragment mark,
# a bare percent, one that reads as an escape, a comma and parentheses.
AWKWARD_FOLDER = "guide dir #1, 100% %41 (copy)"


def rgb_css(colour):
    return "rgb({},{},{})".format(*colour)


def solid_page(colour, body=""):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head>'
            f'<body style="margin:0;background:{rgb_css(colour)}">{body}</body></html>').encode()


# The upper half of the page is a link to the probe; the lower half is plain page, where a
# right click brings up the browser's own menu rather than a link's.
LINKING_PAGE = solid_page(
    PAGE_COLOUR, f'<a href="{PROBE_NAME}" style="display:block;width:100%;height:50vh"></a>')

PROBE_PAGE = ('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="margin:0">'
              '<script>document.body.style.background = history.length == 1 ? '
              f'"{rgb_css(FRESH_COLOUR)}" : "{rgb_css(VISITED_COLOUR)}";</script>'
              '</body></html>').encode()


def pane_line(zorv):
    """The pattern of the log lines of a run that tell what the pane went through."""
    presses = "|".join(re.escape(zorv.accepted(label)) for label in (GO, HOME))
    return (rf"^({presses}|browser created|browser released|navigate: .*|navigate without argument"
            r"|load finished: .*)$")


def near(pixel, colour):
    return all(abs(p - c) <= TOLERANCE for p, c in zip(pixel, colour))


def file_uri(path):
    return "file://" + urllib.parse.quote(path)


class PaneChecks:
    """Looks at the pane and the log of the run in self.zorv."""

    zorv = None

    # Where in the pane to look, as fractions of its width and height: spread out, so that a
    # page that covers only part of the pane does not pass for one that covers it.
    SPOTS = ((0.2, 0.2), (0.8, 0.2), (0.5, 0.5), (0.2, 0.8), (0.8, 0.8))

    def pane_point(self, fx, fy, client=None):
        client = client or self.zorv.client_area()
        rect = self.zorv.control_rect(OLE)
        return (client.x + rect.x + int(rect.width * fx), client.y + rect.y + int(rect.height * fy))

    def pane_pixels(self):
        shot, client = self.zorv.client_screenshot()
        return [shot.pixel(*self.pane_point(fx, fy, client)) for fx, fy in self.SPOTS]

    def wait_for_pane(self, test, what):
        """Waits until test(pixels) holds for the pane's sample pixels; the pixels."""
        seen = [None]

        def look():
            seen[0] = self.pane_pixels()
            return test(seen[0])

        try:
            wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what=what)
        except TimeoutError:
            self.fail(f"the pane never showed {what}; last seen {seen[0]}")
        return seen[0]

    def wait_for_colour(self, colour):
        self.wait_for_pane(lambda pixels: all(near(p, colour) for p in pixels),
                           f"the colour {colour} all over")

    def wait_for_one_of(self, colours):
        """Waits until the whole pane shows one of colours in two looks running and returns that
        colour, so that what is left on the screen of a page just gone is not taken for it."""
        last = [None]

        def look():
            pixels = self.pane_pixels()
            now = next((c for c in colours if all(near(p, c) for p in pixels)), None)
            settled, last[0] = now is not None and now == last[0], now
            return settled

        try:
            wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what=f"one of {colours}")
        except TimeoutError:
            self.fail(f"the pane never settled on one of {colours}")
        return last[0]

    # The log.

    def pane_lines(self, start, end):
        """The log lines from start up to and with end that tell what the pane went through."""
        return [m.group(0) for _, m in self.zorv.find_all_log(pane_line(self.zorv), start,
                                                              end + 1)]

    def wait_line(self, pattern, start):
        index, _ = self.zorv.wait_for_log(pattern, start)
        return index

    def wait_load(self, uri, start):
        """The index of the first "load finished" of uri at or after start."""
        return self.wait_line(rf"^load finished: {re.escape(uri)}$", start)

    def assert_no_messages(self):
        shown = self.zorv.find_all_log(r"^(message: |error \d+: )")
        self.assertEqual([m.group(0) for _, m in shown], [], "the program showed a message")
        self.assertTrue(self.zorv.running(), "the program ended")

    # The entry and the buttons.

    def click_control(self, label):
        mouse_click(*self.zorv.control_point(label))

    def set_entry(self, text):
        """Puts text into the address entry in place of what it holds; nothing is stored yet."""
        self.click_control(ENTRY)
        self.zorv.key("ctrl+a")
        if text:
            self.zorv.type_text(text)
        else:
            self.zorv.key("BackSpace")

    def choose_first_menu_item(self, colour):
        """Opens the browser's own menu with a right click on the lower, plain half of the page
        shown in colour and takes its first item that can be taken."""
        x, y = self.pane_point(0.5, 0.75)
        mouse_click(x, y, 3)
        # The menu opens down and to the right of the pointer, over the page.
        self.wait_for_pane_point(x + 50, y + 30, lambda p: not near(p, colour), "the menu")
        self.zorv.key("Down", "Return")

    def wait_for_pane_point(self, x, y, test, what):
        def look():
            shot, _ = self.zorv.client_screenshot()
            return test(shot.pixel(x, y))

        wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what=what)


class OpeningTest(unittest.TestCase, PaneChecks):
    """Each case starts the program afresh: what is checked is its opening."""

    def start(self, workdir):
        self.zorv = Zorv(workdir).start()
        self.addCleanup(self.zorv.stop)

    def make_root(self):
        root = make_workdir()
        self.addCleanup(shutil.rmtree, root, True)
        return os.path.realpath(root)

    def test_opening_shows_the_guide_page_of_the_working_directory(self):
        root = self.make_root()
        for folder in (None, AWKWARD_FOLDER):
            with self.subTest(folder=folder):
                workdir = os.path.join(root, folder) if folder else root
                os.makedirs(workdir, exist_ok=True)
                with open(os.path.join(workdir, GUIDE_NAME), "wb") as f:
                    f.write(solid_page(GUIDE_COLOUR))
                self.start(workdir)
                guide = os.path.join(workdir, GUIDE_NAME)

                loaded, match = self.zorv.wait_for_log(r"^load finished: (.*)$")
                uri = match.group(1)
                opened = self.wait_line(r"^event: OpenWindow$", 0)
                self.assertEqual(self.pane_lines(opened, loaded),
                                 ["browser created", f"navigate: {guide}", f"load finished: {uri}"])
                # The address goes to the browser as the plain path; the browser reports the
                # file URI, with the characters that mean something in a URI escaped.
                self.assertTrue(uri.startswith("file:///"), uri)
                self.assertEqual(urllib.parse.unquote(uri[len("file://"):]), guide)
                self.assertNotRegex(uri, r"[ #]|%(?![0-9A-Fa-f]{2})")
                self.wait_for_colour(GUIDE_COLOUR)
                self.assert_no_messages()
                self.zorv.stop()

    def test_working_directory_without_guide_page_opens_without_message(self):
        workdir = self.make_root()
        os.remove(os.path.join(workdir, GUIDE_NAME))
        self.start(workdir)
        navigated, match = self.zorv.wait_for_log(r"^navigate: (.*)$")
        self.assertEqual(match.group(1), os.path.join(workdir, GUIDE_NAME))
        # Whatever the browser makes of the missing page, it has done with it by now.
        self.wait_line(r"^load finished: ", navigated)
        self.assertTrue(self.zorv.window())
        self.assert_no_messages()


class GoAndHomeTest(unittest.TestCase, PaneChecks):
    """One run for all cases. Each case starts from Home, so the pane shows the guide page in
    a browser of its own whatever the case before left."""

    @classmethod
    def setUpClass(cls):
        workdir = make_workdir({GUIDE_NAME: solid_page(GUIDE_COLOUR), PAGE_NAME: LINKING_PAGE,
                                PROBE_NAME: PROBE_PAGE})
        cls.addClassCleanup(shutil.rmtree, workdir, True)
        workdir = os.path.realpath(workdir)
        cls.guide = os.path.join(workdir, GUIDE_NAME)
        cls.page = os.path.join(workdir, PAGE_NAME)
        cls.probe = os.path.join(workdir, PROBE_NAME)
        cls.zorv = Zorv(workdir).start()
        cls.addClassCleanup(cls.zorv.stop)
        cls.zorv.wait_for_log(rf"^load finished: {re.escape(file_uri(cls.guide))}$")

    def setUp(self):
        self.assertTrue(self.zorv.running(), "the program has ended")
        self.home()

    def home(self):
        """Clicks Home and waits until the guide shows; the log index where this began."""
        start = self.zorv.mark()
        self.click_control(HOME)
        loaded = self.wait_load(file_uri(self.guide), start)
        self.assertEqual(self.pane_lines(start, loaded),
                         [self.zorv.accepted(HOME), "browser released", "browser created",
                          f"navigate: {self.guide}", f"load finished: {file_uri(self.guide)}"])
        self.wait_for_colour(GUIDE_COLOUR)
        return start

    def go(self, text, press=None):
        """Types text into the entry and presses GO; the log index where the press began."""
        self.set_entry(text)
        start = self.zorv.mark()
        (press or (lambda: self.click_control(GO)))()
        return start

    def assert_went(self, start, address, uri):
        """The press at start replaced the browser and sent the new one to address."""
        loaded = self.wait_load(uri, start)
        self.assertEqual(self.pane_lines(start, loaded),
                         [self.zorv.accepted(GO), "browser released", "browser created",
                          f"navigate: {address}", f"load finished: {uri}"])

    def test_go_shows_the_typed_page_without_the_blanks_around_it(self):
        presses = {"click on GO": lambda: self.click_control(GO),
                   "Enter in the entry": lambda: self.zorv.key("Return")}
        for name, press in presses.items():
            with self.subTest(press=name):
                self.home()
                start = self.go(f"   {self.page}  ", press)
                self.assert_went(start, self.page, file_uri(self.page))
                self.wait_for_colour(PAGE_COLOUR)

    def test_address_with_a_scheme_goes_as_typed(self):
        uri = file_uri(self.page)
        start = self.go(uri)
        self.assert_went(start, uri, uri)
        self.wait_for_colour(PAGE_COLOUR)

    def test_other_addresses_reach_the_browser_as_one_text(self):
        # Nothing here can load: there is no network. What counts is what the browser is given.
        addresses = ["example.invalid/x", "example.invalid/a,b(c)=d&e?f g#h%i", "12345", "TRUE"]
        for address in addresses:
            with self.subTest(address=address):
                start = self.go(f" {address} ")
                navigated, match = self.zorv.wait_for_log(r"^navigate: (.*)$", start)
                self.assertEqual(match.group(1), address)
                # The load fails, but it ends: waited for here, so that its line cannot land
                # among the next address's.
                loaded = self.wait_line(r"^load finished: ", navigated)
                lines = self.pane_lines(start, loaded)
                self.assertEqual(lines[:-1], [self.zorv.accepted(GO), "browser released",
                                              "browser created", f"navigate: {address}"])
                self.assertRegex(lines[-1], r"^load finished: ")
        # The window still answers.
        self.home()
        self.assert_no_messages()

    def test_home_after_go_shows_the_guide_and_keeps_the_typed_text(self):
        self.assert_went(self.go(self.page), self.page, file_uri(self.page))
        self.wait_for_colour(PAGE_COLOUR)
        self.home()
        # GO without typing anything goes where the entry still says.
        start = self.zorv.mark()
        self.click_control(GO)
        self.assert_went(start, self.page, file_uri(self.page))
        self.wait_for_colour(PAGE_COLOUR)

    def test_go_with_nothing_in_the_entry_empties_the_pane(self):
        for text in ("", "     "):
            with self.subTest(entry=repr(text)):
                self.home()
                start = self.go(text)
                navigated = self.wait_line(r"^navigate(: | without argument$)", start)
                self.assertEqual(self.pane_lines(start, navigated),
                                 [self.zorv.accepted(GO), "browser released", "browser created",
                                  "navigate without argument"])
                self.wait_for_pane(lambda pixels: not any(near(p, GUIDE_COLOUR) for p in pixels),
                                   "no trace of the guide page")
                self.assert_no_messages()

    def test_go_twice_to_one_address_loads_it_in_two_fresh_browsers(self):
        uri = file_uri(self.probe)
        first = self.go(self.probe)
        self.assert_went(first, self.probe, uri)
        self.assertEqual(self.wait_for_one_of([FRESH_COLOUR, VISITED_COLOUR]), FRESH_COLOUR)
        second = self.zorv.mark()
        self.click_control(GO)
        self.assert_went(second, self.probe, uri)
        # The second browser knows nothing of the first one's visit.
        self.assertEqual(self.wait_for_one_of([FRESH_COLOUR, VISITED_COLOUR]), FRESH_COLOUR)

    def test_page_after_go_sees_no_history(self):
        self.assert_went(self.go(self.probe), self.probe, file_uri(self.probe))
        self.assertEqual(self.wait_for_one_of([FRESH_COLOUR, VISITED_COLOUR]), FRESH_COLOUR)
        # The probe does see a history that the browser has: reached by a link, it is the
        # second page of its browser.
        self.assert_went(self.go(self.page), self.page, file_uri(self.page))
        self.wait_for_colour(PAGE_COLOUR)
        start = self.zorv.mark()
        mouse_click(*self.pane_point(0.5, 0.25))
        self.wait_load(file_uri(self.probe), start)
        self.assertEqual(self.wait_for_one_of([FRESH_COLOUR, VISITED_COLOUR]), VISITED_COLOUR)

    def test_every_released_browser_lets_its_view_go(self):
        # A view that something still holds keeps its widgets and its page's share of the
        # engine in this process for as long as the program runs, and each GO adds one.
        for _ in range(5):
            self.assert_went(self.go(self.page), self.page, file_uri(self.page))
            self.home()

        def views_gone():
            created = len(self.zorv.find_all_log(r"^browser created$"))
            return len(self.zorv.find_all_log(r"^browser view finalized$")) == created - 1

        wait_until(views_gone, what="every released browser's view finalized")

    def test_the_shared_page_process_gives_back_what_closed_pages_freed(self):
        # Every GO closes the released browser's page in the shared page process, whose
        # allocator would keep what that page freed for as long as the process lives.
        for _ in range(3):
            self.assert_went(self.go(self.page), self.page, file_uri(self.page))
        # After the last GO's page has closed: the Home before it closed one too, and its
        # memory may come back while the GOs begin.
        released, _ = self.zorv.find_all_log(r"^browser released$")[-1]
        self.zorv.wait_for_log(r"^page process gave back its free memory in \d+ us$", released)

    def test_back_in_the_browser_cannot_cross_go_or_home(self):
        page_uri, guide_uri = file_uri(self.page), file_uri(self.guide)
        # The browser's menu offers Back first, then Forward, Stop and Reload, each only where
        # it can be taken; with nothing to go back to, its first item reloads the page shown.
        with self.subTest(after="GO"):
            self.assert_went(self.go(self.page), self.page, page_uri)
            self.wait_for_colour(PAGE_COLOUR)
            start = self.zorv.mark()
            self.choose_first_menu_item(PAGE_COLOUR)
            _, match = self.zorv.wait_for_log(r"^load finished: (.+)$", start)
            self.assertEqual(match.group(1), page_uri, "went back across GO")
            self.wait_for_colour(PAGE_COLOUR)

            # Where the browser has a page to go back to, the same item goes back to it.
            start = self.zorv.mark()
            mouse_click(*self.pane_point(0.5, 0.25))
            self.wait_load(file_uri(self.probe), start)
            self.wait_for_one_of([FRESH_COLOUR, VISITED_COLOUR])
            start = self.zorv.mark()
            self.choose_first_menu_item(VISITED_COLOUR)
            _, match = self.zorv.wait_for_log(r"^load finished: (.+)$", start)
            self.assertEqual(match.group(1), page_uri, "Back did not go back")
            self.wait_for_colour(PAGE_COLOUR)

        with self.subTest(after="Home"):
            self.assert_went(self.go(self.page), self.page, page_uri)
            self.wait_for_colour(PAGE_COLOUR)
            self.home()
            start = self.zorv.mark()
            self.choose_first_menu_item(GUIDE_COLOUR)
            _, match = self.zorv.wait_for_log(r"^load finished: (.+)$", start)
            self.assertEqual(match.group(1), guide_uri, "went back across Home")
            self.wait_for_colour(GUIDE_COLOUR)
        self.assert_no_messages()


if __name__ == "__main__":
    unittest.main()
