"""The window's icon as the window list and the task bar read it: _NET_WM_ICON of the real
binary's window, from the installed icon theme when the icon is installed and from the copy
compiled into the program when it is not."""

import os
import shutil
import subprocess
import tempfile
import unittest

from zorv_e2e import SOURCE_DIR, Zorv, make_workdir

ICONS = os.path.join(SOURCE_DIR, "resources", "icons", "hicolor")
SIZES = (16, 24, 32, 48, 64, 128, 256)


def window_icons(window):
    """The pictures of _NET_WM_ICON as {(width, height): [ARGB, ...]}; {} when it is unset."""
    # xprop reads only the first part of a long property unless told how much to read.
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "-len", str(1 << 24),
                          "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                         capture_output=True, text=True, check=True).stdout
    if "=" not in out:
        return {}
    numbers = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons, i = {}, 0
    while i + 2 <= len(numbers):
        width, height = numbers[i], numbers[i + 1]
        icons[(width, height)] = numbers[i + 2:i + 2 + width * height]
        i += 2 + width * height
    return icons


def png_argb(path):
    """A PNG's pixels as ARGB numbers, rows top to bottom, as _NET_WM_ICON holds them."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return [(a << 24) | (r << 16) | (g << 8) | b
            for r, g, b, a in zip(data[0::4], data[1::4], data[2::4], data[3::4])]


def alpha(argb):
    return argb >> 24


class WindowIconTest(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def icons_of_run(self, extra_env=None, data_home=None):
        zorv = Zorv(self.workdir, extra_env=extra_env)
        if data_home is not None:
            zorv.env["XDG_DATA_HOME"] = data_home
        with zorv:
            zorv.wait_for_log(r"^event: OpenWindow$")
            return window_icons(zorv.window())

    def test_uninstalled_program_shows_its_own_icon(self):
        icons = self.icons_of_run()
        self.assertTrue(icons, "the window has no _NET_WM_ICON")
        for (width, height), pixels in icons.items():
            with self.subTest(size=(width, height)):
                self.assertEqual(width, height)
                self.assertIn(width, SIZES)
                self.assertEqual(len(pixels), width * height, "the icon's pixels are cut short")
                # The disc stands on a transparent background, so no box shows on a dark panel.
                corners = [pixels[0], pixels[width - 1], pixels[-width], pixels[-1]]
                self.assertEqual([0, 0, 0, 0], [alpha(p) for p in corners])
                self.assertEqual(255, alpha(pixels[(height // 2) * width + width // 2]))
                expected = png_argb(os.path.join(ICONS, f"{width}x{width}", "apps", "zorv.png"))
                self.assertEqual(expected, pixels, "the window's icon is not the program's")

    def test_installed_icon_comes_before_the_compiled_in_copy(self):
        # A user's own icon theme entry, in a colour that the program's icon does not have.
        data_home = tempfile.mkdtemp(prefix="zorv-e2e-data.")
        self.addCleanup(shutil.rmtree, data_home, ignore_errors=True)
        for size in SIZES:
            folder = os.path.join(data_home, "icons", "hicolor", f"{size}x{size}", "apps")
            os.makedirs(folder)
            subprocess.run(["convert", "-size", f"{size}x{size}", "xc:rgb(255,0,0)",
                            f"png32:{folder}/zorv.png"], check=True)
        icons = self.icons_of_run(data_home=data_home)
        self.assertTrue(icons, "the window has no _NET_WM_ICON")
        for size, pixels in icons.items():
            with self.subTest(size=size):
                self.assertEqual({0xFFFF0000}, set(pixels))


if __name__ == "__main__":
    unittest.main()
