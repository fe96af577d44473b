"""The program's life from outside: the full-window-drag guard against the real xfconf daemon
of the test display, the end of a run by the close box and by signals, and what is left in
"ZORV.INI"."""

import os
import shutil
import signal
import subprocess
import unittest

from zorv_e2e import Zorv, make_workdir, wait_until

# xfwm4 drags window outlines when box_move is true: full-window drag is its opposite.
CHANNEL, PROPERTY = "xfwm4", "/general/box_move"


def box_move():
    done = subprocess.run(["xfconf-query", "-c", CHANNEL, "-p", PROPERTY],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def set_box_move(value):
    subprocess.run(["xfconf-query", "-c", CHANNEL, "-p", PROPERTY, "--create", "-t", "bool",
                    "-s", "true" if value else "false"], check=True)


def full_drag_on():
    return box_move() == "false"


class DragGuard(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        # The display's window manager has started the xfconf daemon; wait until it answers.
        wait_until(lambda: subprocess.run(["xfconf-query", "-l"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   what="the xfconf daemon")

    def start(self):
        zorv = Zorv(self.workdir).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^event: OpenWindow$")
        return zorv

    def close(self, zorv):
        zorv.send_signal(signal.SIGTERM)
        self.assertEqual(zorv.wait_exit(), 0)

    def test_full_drag_on_is_off_while_the_window_is_open_and_on_again_after(self):
        set_box_move(False)
        zorv = self.start()
        self.assertFalse(full_drag_on())
        self.close(zorv)
        self.assertTrue(full_drag_on())

    def test_full_drag_off_is_left_alone(self):
        set_box_move(True)
        zorv = self.start()
        self.assertEqual(box_move(), "true")
        # The user turns it on meanwhile: the program does not switch it back off.
        set_box_move(False)
        self.close(zorv)
        self.assertTrue(full_drag_on())

    def test_what_the_user_sets_meanwhile_gives_way_to_the_restore(self):
        set_box_move(False)
        zorv = self.start()
        set_box_move(True)
        self.close(zorv)
        self.assertTrue(full_drag_on(), "the read at start gave on, so on it is afterwards")

    def test_a_second_copy_finds_full_drag_off_and_leaves_it(self):
        set_box_move(False)
        first = self.start()
        second = self.start()
        self.assertFalse(full_drag_on())
        self.close(first)
        self.assertTrue(full_drag_on(), "the first copy switches it on though the second runs")
        self.close(second)
        self.assertTrue(full_drag_on())


class EndOfRun(unittest.TestCase):
    """However the window is closed, the run ends with exit code 0, the drag setting restored
    and the bookkeeping written."""

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        wait_until(lambda: box_move() is not None or subprocess.run(
            ["xfconf-query", "-l"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0,
            what="the xfconf daemon")

    def check_end(self, end):
        set_box_move(False)
        zorv = Zorv(self.workdir).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^load finished: ")
        self.assertFalse(os.path.exists(zorv.ini_path), "nothing is written before the end")
        end(zorv)
        self.assertEqual(zorv.wait_exit(), 0)
        self.assertTrue(full_drag_on())
        with open(zorv.ini_path, "rb") as f:
            content = f.read()
        self.assertIn(b"[__Dont_Touch_Me__]", content)
        self.assertIn(b"Sectors=0", content)
        return zorv

    def test_signals_close_the_window_as_a_close_request(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal.Signals(signum).name):
                zorv = self.check_end(lambda z: z.send_signal(signum))
                self.assertIsNotNone(zorv.find_log(r"^event: CloseDown$"))
                self.assertIsNotNone(zorv.find_log(r"^browser released$"))

    def test_the_close_box_ends_the_run(self):
        zorv = self.check_end(lambda z: z.request_close())
        self.assertIsNotNone(zorv.find_log(r"^event: CloseWindow$"))
        self.assertIsNone(zorv.find_log(r"^message: "), "closing asks no question")

    def test_a_window_destroyed_by_another_program_is_closed(self):
        zorv = self.check_end(lambda z: z.destroy_window())
        self.assertIsNotNone(zorv.find_log(r"^event: CloseWindow$"))
        self.assertIsNotNone(zorv.find_log(r"^browser released$"))
        self.assertEqual([], zorv.toolkit_complaints())

    def test_a_later_run_leaves_the_file_as_it_was(self):
        config = None
        first = Zorv(self.workdir).start()
        self.addCleanup(first.stop)
        first.wait_for_log(r"^load finished: ")
        first.send_signal(signal.SIGTERM)
        self.assertEqual(first.wait_exit(), 0)
        with open(first.ini_path, "rb") as f:
            written = f.read()
        config = first.config_home
        stat = os.stat(first.ini_path)
        second = Zorv(self.workdir, extra_env={"XDG_CONFIG_HOME": config}).start()
        self.addCleanup(second.stop)
        second.wait_for_log(r"^load finished: ")
        second.send_signal(signal.SIGTERM)
        self.assertEqual(second.wait_exit(), 0)
        with open(first.ini_path, "rb") as f:
            self.assertEqual(f.read(), written)
        self.assertEqual(os.stat(first.ini_path).st_ino, stat.st_ino, "not even rewritten")


if __name__ == "__main__":
    unittest.main()
