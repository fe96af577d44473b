"""The guide window of the real binary, as the window manager and the screen show it, and the
entry's binding, focus and default button as the program's log reports them."""

import configparser
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from known_font import MeasuringFont
from zorv_e2e import (ENTRY, GO, HOME, IMAGE1, IMAGE2, OLE, PANEL1, PROMPT1, SOURCE_DIR, STRING1,
                      STRING2, BINARY, Image, Rect, Zorv, make_workdir, solid_gif, work_area,
                      xprop_atoms, xprop_numbers, xprop_string)

BACKGROUND = (223, 238, 244)

# Each control of the window definition by its label: its number, and where it stands, in
# dialog units: (number, x, y, width, height).
DEFINED = {
    "?OLE": (1, 2, 29, 397, 239),
    "?IMAGE1": (2, 1, -1, 38, 30),
    "?IMAGE2": (3, 37, -1, 217, 30),
    "?PANEL1": (4, 263, 0, 135, 28),
    "?STRING1": (5, 266, 6, 130, 9),
    "?STRING2": (6, 319, 15, 20, 12),
    "?BUTTON1": (7, 261, 271, 28, 13),
    "?PROMPT1": (8, 3, 272, 33, 9),
    "?LOC:SITE": (9, 37, 273, 222, 10),
    "?BUTTON2": (10, 353, 272, 45, 13),
}
CLIENT_UNITS = (399, 287)

PICTURES = {IMAGE1: "logo.gif", IMAGE2: "company_name.gif"}

# Motif hint bits: with the "all" bit set, each further bit takes its item away.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC = {"all": 1, "resize": 2, "move": 4, "minimize": 8, "maximize": 16, "close": 32}
MWM_DECOR = {"all": 1, "border": 2, "resizeh": 4, "title": 8, "menu": 16, "minimize": 32,
             "maximize": 64}

MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


def mul_div(number, numerator, denominator):
    """number * numerator / denominator, rounded to the nearest, halves away from zero."""
    product = number * numerator
    quotient, remainder = divmod(abs(product), denominator)
    if 2 * remainder >= denominator:
        quotient += 1
    return quotient if product >= 0 else -quotient


def to_pixels(units, x_units, y_units):
    """Dialog units to pixels, for an average character width and a character height."""
    width, height = units
    return mul_div(x_units, 2 * width, 8), mul_div(y_units, height, 8)


def average_char_width(letters_width):
    """The window system's average character width from the width of the 52 letters."""
    return (letters_width // 26 + 1) // 2


def defined_rect(units, label):
    """Where the definition puts a control, in pixels of the given dialog unit."""
    _, x, y, width, height = DEFINED[label]
    return Rect(*to_pixels(units, x, y), *to_pixels(units, width, height))


def centre_y(rect):
    """The row of a rectangle's centre, as the toolkit works it out when it orders widgets by
    their places on screen."""
    return rect.y + rect.height // 2


def ink_box(shot, client, rect, threshold=60):
    """The smallest rectangle, client-relative, around the pixels within rect that are clearly
    darker than the background; None when there are none."""
    xs, ys = [], []
    for y in range(rect.y, rect.bottom):
        for x in range(rect.x, rect.right):
            pixel = shot.pixel(client.x + x, client.y + y)
            if max(b - p for p, b in zip(pixel, BACKGROUND)) > threshold:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def dialog_units_of(controls):
    """Every (average character width, character height) under which the logged rectangles
    are the definition's dialog units converted to pixels."""
    found = []
    for width in range(1, 64):
        for height in range(1, 128):
            units = (width, height)
            if all((c.rect.x, c.rect.y, c.rect.width, c.rect.height) ==
                   (*to_pixels(units, d[1], d[2]), *to_pixels(units, d[3], d[4]))
                   for c, d in ((controls[label], DEFINED[label]) for label in DEFINED)):
                found.append(units)
    return found


def enabled(mask, bits):
    """The names of the items that a Motif hint field leaves on."""
    if mask & bits["all"]:
        return {name for name, bit in bits.items() if name != "all" and not mask & bit}
    return {name for name, bit in bits.items() if name != "all" and mask & bit}


def is_ink_on_background(pixel, tolerance=0.03):
    """Whether a pixel is the background, or black text blended into it by antialiasing: every
    channel darkened by the same share."""
    shares = [1 - value / base for value, base in zip(pixel, BACKGROUND)]
    return min(shares) >= -tolerance and max(shares) - min(shares) <= tolerance


def expected_picture_pixel(rect, picture, cx, cy):
    """What a centred picture control shows at (cx, cy) of its own rectangle: the picture in a
    box as large as both, centred with the remainder dropped, and the background around it."""
    left = (max(rect.width, picture.width) - picture.width) // 2
    top = (max(rect.height, picture.height) - picture.height) // 2
    px, py = cx - left, cy - top
    if 0 <= px < picture.width and 0 <= py < picture.height:
        return picture.pixel(px, py)
    return BACKGROUND


class PictureChecks:
    """Compares the picture controls on a screenshot with the program's own pictures."""

    def assert_pictures_drawn(self, shot, client, controls):
        for label, name in PICTURES.items():
            with self.subTest(picture=name):
                picture = Image.from_file(os.path.join(SOURCE_DIR, "resources", name))
                rect = controls[label].rect
                others = [c.rect for other, c in controls.items() if other != label]
                compared, wrong = 0, []
                for cy in range(rect.height):
                    for cx in range(rect.width):
                        x, y = rect.x + cx, rect.y + cy
                        # Rows above the client area are not the window's to show, and where
                        # the controls overlap the stacking is not the picture's to decide.
                        if not client.contains(client.x + x, client.y + y) or x < 0 or y < 0:
                            continue
                        if any(o.contains(x, y) for o in others):
                            continue
                        want = expected_picture_pixel(rect, picture, cx, cy)
                        got = shot.pixel(client.x + x, client.y + y)
                        compared += 1
                        if got != want:
                            wrong.append(((cx, cy), got, want))
                self.assertGreater(compared, rect.width * rect.height // 2)
                self.assertEqual([], wrong[:8],
                                 f"{len(wrong)} of {compared} pixels of {name} differ "
                                 "((x, y) in the control, shown, expected)")


def start_opened(workdir, **kwargs):
    """A started run whose window is open and whose guide page has loaded."""
    zorv = Zorv(workdir, **kwargs).start()
    try:
        zorv.wait_for_log(r"^load finished: file://")
        zorv.window()
    except BaseException:
        zorv.stop()
        raise
    return zorv


class OpenedRun(unittest.TestCase):
    """One run for the whole class, in a working directory of its own, whose window is open and
    whose guide page has loaded; a class gives the run's environment through extra_env()."""

    @classmethod
    def extra_env(cls):
        return None

    @classmethod
    def setUpClass(cls):
        cls.workdir = make_workdir()
        cls.addClassCleanup(shutil.rmtree, cls.workdir, True)
        cls.zorv = start_opened(cls.workdir, extra_env=cls.extra_env())
        cls.addClassCleanup(cls.zorv.stop)


class OpenWindowTest(OpenedRun, PictureChecks):
    """Read-only looks at one window, as it opens."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.window = cls.zorv.window()
        cls.controls = cls.zorv.controls()
        cls.shot, cls.client = cls.zorv.settled_screenshot()

    def test_caption_is_the_title_with_its_trailing_blank(self):
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            with self.subTest(prop=prop):
                self.assertEqual("ZORV - Quorendal ", xprop_string(self.window, prop))

    def test_opens_maximized(self):
        self.assertLessEqual(MAXIMIZED, self.zorv.wm_state())

    def test_open_is_followed_by_sized(self):
        opened, _ = self.zorv.wait_for_log(r"^event: OpenWindow$")
        sized, _ = self.zorv.wait_for_log(r"^event: Sized$", opened)
        between = [line for line in self.zorv.log[opened + 1:sized]
                   if line.startswith(("event: ", "accepted: "))]
        self.assertEqual([], between, "window events between OpenWindow and Sized")

    def test_controls_are_the_definition_in_one_dialog_unit(self):
        # Every control has its number, and its allocation is logged under the label that its
        # creation was.
        self.assertEqual({label: (d[0], label) for label, d in DEFINED.items()},
                         {label: (c.number, c.label) for label, c in self.controls.items()})
        self.assertEqual(1, len(dialog_units_of(self.controls)),
                         f"dialog units fitting the logged rectangles: {self.controls}")

    def test_hints_leave_out_the_minimize_box_only(self):
        flags, functions, decorations = xprop_numbers(self.window, "_MOTIF_WM_HINTS")[:3]
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS)
        self.assertEqual(set(MWM_FUNC) - {"all", "minimize"}, enabled(functions, MWM_FUNC))
        self.assertEqual(set(MWM_DECOR) - {"all", "minimize"}, enabled(decorations, MWM_DECOR))

    def test_window_manager_offers_no_minimize(self):
        actions = xprop_atoms(self.window, "_NET_WM_ALLOWED_ACTIONS")
        self.assertNotIn("_NET_WM_ACTION_MINIMIZE", actions)
        for action in ("_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                       "_NET_WM_ACTION_MAXIMIZE_VERT"):
            self.assertIn(action, actions)

    def background_points(self):
        c = {label: control.rect for label, control in self.controls.items()}
        address_row = [c[label] for label in (GO, PROMPT1, ENTRY, HOME)]
        row_top = min(r.y for r in address_row)
        row_bottom = max(r.bottom for r in address_row)
        return {
            "left of the logo": (c[IMAGE1].x - 1, c[IMAGE1].y + c[IMAGE1].height // 2),
            "between the banner and the panel": ((c[IMAGE2].right + c[PANEL1].x) // 2,
                                                 c[PANEL1].y + c[PANEL1].height // 2),
            "right of the panel": (c[PANEL1].right + 40, c[PANEL1].y + 10),
            "left of the browser pane": (c[OLE].x // 2, c[OLE].y + c[OLE].height // 2),
            "right of the browser pane": (c[OLE].right + 40, c[OLE].y + c[OLE].height // 2),
            "between the pane and the address row": (c[ENTRY].x + c[ENTRY].width // 2,
                                                     (c[OLE].bottom + row_top) // 2),
            "between GO and Home": ((c[GO].right + c[HOME].x) // 2, c[GO].y + c[GO].height // 2),
            "below the address row": (c[ENTRY].x + 20, row_bottom + 40),
        }

    def test_background_around_and_between_controls(self):
        for where, (x, y) in self.background_points().items():
            with self.subTest(where=where, point=(x, y)):
                self.assertFalse([label for label, c in self.controls.items()
                                  if c.rect.contains(x, y)],
                                 "the point is meant to lie outside every control")
                self.assertTrue(self.client.contains(self.client.x + x, self.client.y + y))
                self.assertEqual(BACKGROUND, self.shot.pixel(self.client.x + x, self.client.y + y))

    def test_background_behind_texts_and_inside_the_panel(self):
        panel = self.controls[PANEL1].rect
        boxes = {
            "the prompt": self.controls[PROMPT1].rect,
            "the panel's inside": Rect(panel.x + 2, panel.y + 2, panel.width - 4, panel.height - 4),
            "the first string": self.controls[STRING1].rect,
            "the second string": self.controls[STRING2].rect,
        }
        for where, box in boxes.items():
            with self.subTest(where=where, box=box):
                pixels = [self.shot.pixel(self.client.x + x, self.client.y + y)
                          for y in range(box.y, box.bottom) for x in range(box.x, box.right)]
                foreign = [p for p in pixels if not is_ink_on_background(p)]
                self.assertEqual([], foreign[:8], f"{len(foreign)} pixels are neither the "
                                 "background nor text on it")
                plain = sum(p == BACKGROUND for p in pixels)
                self.assertGreater(plain, len(pixels) // 3, "too little plain background")
                if where != "the panel's inside":
                    self.assertTrue(any(max(p) < 128 for p in pixels), "no text drawn in the box")

    def test_pictures_start_at_the_control_and_are_cut(self):
        for label, name in PICTURES.items():
            rect = self.controls[label].rect
            picture = Image.from_file(os.path.join(SOURCE_DIR, "resources", name))
            # With this machine's font both controls are smaller than their pictures; the
            # larger case has a test of its own.
            self.assertLess(rect.width, picture.width, name)
            self.assertLess(rect.height, picture.height, name)
        self.assert_pictures_drawn(self.shot, self.client, self.controls)


class LargerDialogUnitTest(unittest.TestCase, PictureChecks):
    """A larger "System" font makes the picture controls larger than their pictures, which are
    then centred with the background around them."""

    FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>System</string></test>
    <edit name="pixelsize" mode="assign"><times><name>pixelsize</name><double>1.6</double></times></edit>
  </match>
</fontconfig>
"""

    def test_pictures_are_centred_in_larger_controls(self):
        workdir = make_workdir({"fonts.conf": self.FONTS_CONF.encode()})
        self.addCleanup(shutil.rmtree, workdir, True)
        zorv = start_opened(workdir, extra_env={"FONTCONFIG_FILE": os.path.join(workdir, "fonts.conf")})
        self.addCleanup(zorv.stop)
        controls = zorv.controls()
        for label, name in PICTURES.items():
            rect = controls[label].rect
            picture = Image.from_file(os.path.join(SOURCE_DIR, "resources", name))
            self.assertGreater(rect.width, picture.width, name)
            self.assertGreater(rect.height, picture.height, name)
        shot, client = zorv.settled_screenshot()
        self.assert_pictures_drawn(shot, client, controls)


class KnownFontTest(OpenedRun):
    """The window with a "System" font whose letters the test has measured itself: every
    widget must get the rectangle that the definition's dialog units give for that font, and
    the panel and texts must be drawn where and how the definition says."""

    FONT = MeasuringFont()

    @classmethod
    def extra_env(cls):
        return cls.FONT.install(cls.workdir)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.controls = cls.zorv.controls()
        cls.shot, cls.client = cls.zorv.settled_screenshot()

    def test_every_widget_gets_its_rectangle_in_the_fonts_dialog_unit(self):
        width = average_char_width(self.FONT.letters_width)
        units = (width, self.FONT.character_height)
        # The font is chosen so that the two halvings of the formula matter: a width taken as
        # the letters' width over 52 would be one pixel less.
        self.assertEqual((12, 17), units)
        self.assertNotEqual(width, self.FONT.letters_width // 52)
        for label in DEFINED:
            with self.subTest(control=label):
                self.assertEqual(label, self.controls[label].label)
                self.assertEqual(defined_rect(units, label), self.controls[label].rect)

    def test_panel_has_an_edge_of_two_lines_on_every_side(self):
        panel = self.controls[PANEL1].rect
        middle_x, middle_y = panel.x + panel.width // 2, panel.y + panel.height // 2
        sides = {
            "top": [(middle_x, panel.y), (middle_x, panel.y + 1)],
            "left": [(panel.x, middle_y), (panel.x + 1, middle_y)],
            "bottom": [(middle_x, panel.bottom - 1), (middle_x, panel.bottom - 2)],
            "right": [(panel.right - 1, middle_y), (panel.right - 2, middle_y)],
        }
        for side, (outer, inner) in sides.items():
            with self.subTest(side=side):
                shown = [self.shot.pixel(self.client.x + x, self.client.y + y)
                         for x, y in (outer, inner, (inner[0] * 2 - outer[0], inner[1] * 2 - outer[1]))]
                self.assertNotEqual(BACKGROUND, shown[0], "outer line")
                self.assertNotEqual(BACKGROUND, shown[1], "inner line")
                # One line is the highlight and the other the shadow, and inside them the
                # panel is not filled.
                self.assertNotEqual(shown[0], shown[1])
                self.assertEqual(BACKGROUND, shown[2], "inside the edge")

    def test_texts_are_drawn_in_their_own_fonts_and_aligned(self):
        # The window's font here has no ink: a text drawn in it would leave its box empty.
        for label in (STRING1, STRING2, PROMPT1):
            rect = self.controls[label].rect
            with self.subTest(text=label):
                ink = ink_box(self.shot, self.client, rect)
                self.assertIsNotNone(ink, f"no text in {rect}")
                left, right = ink.x - rect.x, rect.right - ink.right
                if label == STRING2:
                    self.assertGreater(left, 2, f"ink {ink} in {rect}")
                    self.assertLessEqual(abs(left - right), 2, f"not centred: ink {ink} in {rect}")
                else:
                    self.assertLessEqual(left, 2, f"not left-aligned: ink {ink} in {rect}")
                    self.assertGreater(right, left, f"ink {ink} in {rect}")


class PictureFilesTest(unittest.TestCase, PictureChecks):
    def test_picture_files_in_the_working_directory_have_no_effect(self):
        red = (255, 0, 0)
        workdir = make_workdir({
            "logo.gif": lambda path: solid_gif(path, 72, 58, red),
            "company_name.gif": lambda path: solid_gif(path, 430, 58, red),
        })
        self.addCleanup(shutil.rmtree, workdir, True)
        zorv = start_opened(workdir)
        self.addCleanup(zorv.stop)
        shot, client = zorv.settled_screenshot()
        self.assert_pictures_drawn(shot, client, zorv.controls())


class RestoredWindowTest(OpenedRun):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.zorv.wait_settled()
        cls.before_restore = cls.zorv.mark()
        cls.frame = cls.zorv.unmaximize()
        cls.client = cls.zorv.client_area()

    def test_restored_client_area_is_the_defined_size(self):
        found = dialog_units_of(self.zorv.controls())
        self.assertEqual(1, len(found))
        expected = to_pixels(found[0], *CLIENT_UNITS)
        self.assertEqual(expected, (self.client.width, self.client.height))

    def test_restored_frame_is_centred_in_the_work_area(self):
        area = work_area()
        centre_x = area.x + (area.width - self.frame.width) / 2
        centre_y = area.y + (area.height - self.frame.height) / 2
        self.assertLessEqual(abs(self.frame.x - centre_x), 1, f"frame {self.frame} in {area}")
        self.assertLessEqual(abs(self.frame.y - centre_y), 1, f"frame {self.frame} in {area}")

    def test_restoring_reports_sized(self):
        self.zorv.wait_for_log(r"^event: Sized$", self.before_restore)


class EntryTest(unittest.TestCase):
    """The entry's text reaches the variable when the focus leaves it; each case has a run of
    its own, so that no case sees what another typed."""

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        self.zorv = None

    def open(self, extra_env=None):
        self.zorv = start_opened(self.workdir, extra_env=extra_env)
        self.addCleanup(self.zorv.stop)

    def type_into_entry(self, text):
        self.zorv.activate()
        self.zorv.click_control(ENTRY)
        self.zorv.type_text(text)

    def test_leaving_with_tab_stores_the_text_and_navigates_nowhere(self):
        self.open()
        address = os.path.join(self.workdir, "typed page.htm")
        self.type_into_entry(address)
        start = self.zorv.mark()
        self.zorv.key("Tab")
        stored, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(ENTRY)}$", start)
        self.zorv.click_control(HOME)
        home, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(HOME)}$", stored)
        navigations = self.zorv.find_all_log(r"^navigate(: | without argument$)", start, home)
        self.assertEqual([], navigations)
        # The text was stored: GO, with the entry unchanged since, sends it.
        start = self.zorv.mark()
        self.zorv.click_control(GO)
        go, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(GO)}$", start)
        _, navigated = self.zorv.wait_for_log(r"^navigate: (.*)$", go)
        self.assertEqual(address, navigated.group(1))
        self.assertEqual([], self.zorv.find_all_log(rf"^{self.zorv.accepted(ENTRY)}$", start,
                                                    go))

    def test_tab_moves_on_in_creation_order(self):
        # With this font GO's centre and the entry's lie on one row, where an order by places
        # on screen would put the entry first, because it stands further left.
        self.open(MeasuringFont().install(self.workdir))
        controls = self.zorv.controls()
        self.assertEqual(centre_y(controls[GO].rect), centre_y(controls[ENTRY].rect))
        self.assertLess(controls[ENTRY].rect.x, controls[GO].rect.x)
        # The creation order, as the program numbers the controls: GO, the prompt, the entry
        # and Home, one after the other.
        self.assertEqual([7, 8, 9, 10],
                         [controls[label].number for label in (GO, PROMPT1, ENTRY, HOME)])
        self.zorv.activate()
        start = self.zorv.mark()
        self.zorv.click_control(GO)
        go, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(GO)}$", start)
        # From GO to the entry, and from the entry to Home.
        self.zorv.key("Tab")
        self.zorv.type_text("/nowhere")
        self.zorv.key("Tab", "space")
        stored, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(ENTRY)}$", go + 1)
        _, pressed = self.zorv.wait_for_log(r"^accepted: \d+$", stored + 1)
        self.assertEqual(self.zorv.accepted(HOME), pressed.group(0))
        self.assertEqual([], self.zorv.find_all_log(r"^accepted: ", go + 1, stored))

    def test_go_and_enter_store_the_text_first_and_send_it(self):
        presses = {
            "click on GO": lambda: self.zorv.click_control(GO),
            "Enter in the entry": lambda: self.zorv.key("Return"),
        }
        for how, press in presses.items():
            with self.subTest(how=how):
                self.open()
                address = os.path.join(self.workdir, f"page for {how}.htm")
                self.type_into_entry(address)
                start = self.zorv.mark()
                press()
                stored, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(ENTRY)}$", start)
                go, _ = self.zorv.wait_for_log(rf"^{self.zorv.accepted(GO)}$", start)
                self.assertLess(stored, go)
                navigate, navigated = self.zorv.wait_for_log(r"^navigate: (.*)$", start)
                self.assertLess(go, navigate)
                self.assertEqual(address, navigated.group(1))
                # The press left the focus on GO, so the space bar presses it again.
                start = self.zorv.mark()
                self.zorv.key("space")
                _, again = self.zorv.wait_for_log(r"^accepted: \d+$", start)
                self.assertEqual(self.zorv.accepted(GO), again.group(0))
                self.zorv.stop()

    def test_entry_takes_no_256th_character(self):
        # The bound variable would cut a longer text to 255 by itself; what shows that the
        # entry refused the 256th character is that one BackSpace then leaves 254.
        self.open()
        typed = "/zorv-absent/"
        typed += "".join(str(i % 10) for i in range(256 - len(typed)))
        self.assertEqual(256, len(typed))
        self.type_into_entry(typed)
        self.zorv.key("BackSpace")
        start = self.zorv.mark()
        self.zorv.click_control(GO)
        _, navigated = self.zorv.wait_for_log(r"^navigate: (.*)$", start)
        self.assertEqual(typed[:254], navigated.group(1))


class CloseTest(unittest.TestCase):
    """However the window is closed, the program ends normally and writes "ZORV.INI"."""

    WAYS = {
        "close box": (lambda zorv: zorv.click_close_box(), "CloseWindow"),
        "window manager's close": (lambda zorv: zorv.request_close(), "CloseWindow"),
        "SIGTERM": (lambda zorv: zorv.send_signal(signal.SIGTERM), "CloseDown"),
        "SIGINT": (lambda zorv: zorv.send_signal(signal.SIGINT), "CloseDown"),
        "SIGHUP": (lambda zorv: zorv.send_signal(signal.SIGHUP), "CloseDown"),
    }

    def test_closing_ends_with_code_0_and_writes_the_ini_file(self):
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        for way, (close, event) in self.WAYS.items():
            with self.subTest(way=way):
                zorv = start_opened(workdir)
                self.addCleanup(zorv.stop)
                self.assertFalse(os.path.exists(zorv.ini_path))
                start = zorv.mark()
                close(zorv)
                self.assertEqual(0, zorv.wait_exit())
                self.assertTrue(zorv.find_log(rf"^event: {event}$", start), zorv.log[start:])
                with open(zorv.ini_path, encoding="ascii") as f:
                    text = f.read()
                ini = configparser.ConfigParser(interpolation=None)
                ini.optionxform = str
                ini.read_string(text)
                self.assertEqual(["__Dont_Touch_Me__"], ini.sections(), text)
                self.assertEqual({"Sectors": "0"}, dict(ini["__Dont_Touch_Me__"]), text)


class NoDisplayTest(unittest.TestCase):
    def test_without_display_it_exits_1_with_one_line_why(self):
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        config = tempfile.mkdtemp(prefix="zorv-e2e-home.")
        self.addCleanup(shutil.rmtree, config, True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "G_MESSAGES_DEBUG")}
        env["XDG_CONFIG_HOME"] = config
        done = subprocess.run([BINARY], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(1, done.returncode)
        lines = [line for line in done.stderr.splitlines() if line.strip()]
        self.assertEqual(1, len(lines), done.stderr)
        self.assertIn("DISPLAY", lines[0])
        self.assertEqual([], os.listdir(config), "nothing of the program may have run")


if __name__ == "__main__":
    unittest.main()
