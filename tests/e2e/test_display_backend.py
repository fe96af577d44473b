"""Which display system the real binary draws on when a session offers both X11 and Wayland:
X11 wherever an X display can be had, Wayland only where none can, and the user's GDK_BACKEND
above both. The Wayland side is a headless weston of the test's own."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from zorv_e2e import Zorv, end_process, make_workdir

SOCKET = "zorv-e2e-wayland"

# (what the session offers, environment on top of the test display's, backend expected).
# A None value removes the variable.
CASES = [
    ("both displays", {}, "x11"),
    ("only Wayland", {"DISPLAY": None}, "wayland"),
    ("an X display that cannot be opened", {"DISPLAY": ":999"}, "wayland"),
    ("both, and the user asks for Wayland", {"GDK_BACKEND": "wayland"}, "wayland"),
    ("both, and the user asks for X11", {"GDK_BACKEND": "x11"}, "x11"),
]


class DisplayBackendTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        weston = shutil.which("weston")
        runtime_dir = os.environ.get("XDG_RUNTIME_DIR")
        if weston is None:
            raise unittest.SkipTest("weston is not installed (Debian: weston)")
        if not runtime_dir:
            raise unittest.SkipTest("no XDG_RUNTIME_DIR for the Wayland socket")
        cls.log = tempfile.NamedTemporaryFile(prefix="zorv-e2e-weston.", suffix=".log")
        cls.weston = subprocess.Popen(
            [weston, "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0",
             "--no-config"], stdin=subprocess.DEVNULL, stdout=cls.log, stderr=cls.log)
        socket = os.path.join(runtime_dir, SOCKET)
        deadline = time.monotonic() + 20
        while not os.path.exists(socket):
            if cls.weston.poll() is not None or time.monotonic() > deadline:
                cls.tearDownClass()
                raise unittest.SkipTest("headless weston did not start here")
            time.sleep(0.05)
        cls.workdir = make_workdir()

    @classmethod
    def tearDownClass(cls):
        end_process(cls.weston)
        cls.log.close()
        if hasattr(cls, "workdir"):
            shutil.rmtree(cls.workdir, ignore_errors=True)

    def test_backend_chosen(self):
        for offered, env, expected in CASES:
            with self.subTest(offered):
                # GDK_BACKEND of the caller's would decide every case alike.
                run_env = {"WAYLAND_DISPLAY": SOCKET, "GDK_BACKEND": None, **env}
                with Zorv(self.workdir, extra_env=run_env) as zorv:
                    _, match = zorv.wait_for_log(r"^display backend: (\S+)$")
                    self.assertEqual(expected, match.group(1))
                    if expected == "x11":
                        # The window is the X server's, where the window manager keeps it.
                        zorv.window()
                    else:
                        zorv.wait_for_log(r"^event: OpenWindow$")


if __name__ == "__main__":
    unittest.main()
