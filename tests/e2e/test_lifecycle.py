"""The program's life from outside: the full-window-drag guard against the real xfconf daemon
of the test display, the end of a run by the close box, by signals and by ends that no program
can answer, and what is left in "ZORV.INI"."""

import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from hardening_support import descendants, process_state, web_processes
from zorv_e2e import GO, Zorv, box_move, make_workdir, set_box_move, wait_until



def full_drag_on():
    return box_move() == "false"


# However the program ends, its guardian has full-window drag back on within this time.
RESTORE_TIMEOUT = 2.0
GUARDIAN_NAME = "zorv-guardian"


def guardian_of(zorv):
    """The pid of the run's guardian, the child that puts the drag setting back."""
    found = wait_until(lambda: [pid for pid, parent, name in descendants(zorv.pid)
                                if parent == zorv.pid and name == GUARDIAN_NAME],
                       what="the guardian process")
    return found[0]


def gone(pid):
    return process_state(pid) in (None, "Z")


def xfconfd_pid():
    """The pid of the xfconf daemon on the test display's bus, or None."""
    done = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                           "--object-path", "/org/freedesktop/DBus", "--method",
                           "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.xfce.Xfconf"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    match = re.fullmatch(r"\(uint32 (\d+),\)", done.stdout.strip())
    return int(match.group(1)) if match else None


def wait_for_xfconfd():
    # The display's window manager has started the xfconf daemon, or a test has ended it and
    # xfconf's own client starts it again; wait until it answers.
    wait_until(lambda: subprocess.run(["xfconf-query", "-l"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL).returncode == 0,
               what="the xfconf daemon")


class DragGuard(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        wait_for_xfconfd()

    def start(self, extra_env=None):
        zorv = Zorv(self.workdir, extra_env).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^event: OpenWindow$")
        return zorv

    def close(self, zorv):
        zorv.send_signal(signal.SIGTERM)
        self.assertEqual(zorv.wait_exit(), 0)

    def test_full_drag_on_is_off_while_the_window_is_open_and_on_again_after(self):
        set_box_move(False)
        zorv = self.start()
        guardian = guardian_of(zorv)
        self.assertFalse(full_drag_on())
        self.close(zorv)
        self.assertTrue(full_drag_on())
        # Told that the program put the setting back, the guardian has ended.
        wait_until(lambda: gone(guardian), RESTORE_TIMEOUT, what="the guardian to end")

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

    def test_the_guardian_keeps_nothing_of_the_program(self):
        set_box_move(False)
        zorv = self.start()
        guardian = guardian_of(zorv)
        fds = {int(fd): os.readlink(f"/proc/{guardian}/fd/{fd}")
               for fd in os.listdir(f"/proc/{guardian}/fd")}
        self.assertEqual(sorted(fd for fd, target in fds.items() if target == "/dev/null"),
                         [0, 1, 2], f"standard streams: {fds}")
        others = [target for target in fds.values() if target != "/dev/null"]
        self.assertEqual(len(others), 1, f"only its socket to the program: {fds}")
        self.assertTrue(others[0].startswith("socket:"), others)
        self.assertEqual(os.readlink(f"/proc/{guardian}/cwd"), "/")
        # A session of its own: no terminal, and no Ctrl+C or hang-up of the program's.
        self.assertEqual(os.getsid(guardian), guardian)
        self.assertNotEqual(os.getpgid(guardian), os.getpgid(zorv.pid))
        self.close(zorv)


class AbnormalEnd(unittest.TestCase):
    """Ends that the program cannot answer: full-window drag is back on all the same, within
    RESTORE_TIMEOUT, and the guardian that put it back has ended."""

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        wait_for_xfconfd()

    def start(self, extra_env=None, wait=r"^load finished: "):
        set_box_move(False)
        zorv = Zorv(self.workdir, extra_env).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(wait)
        self.assertFalse(full_drag_on())
        return zorv, guardian_of(zorv)

    def assert_restored(self, zorv, guardian):
        zorv.wait_exit()
        ended = time.monotonic()
        wait_until(full_drag_on, RESTORE_TIMEOUT, what="full-window drag to be back on")
        wait_until(lambda: gone(guardian), RESTORE_TIMEOUT, what="the guardian to end")
        self.assertLess(time.monotonic() - ended, RESTORE_TIMEOUT + 1)

    def test_signals_that_end_the_process_at_once(self):
        for signum in (signal.SIGKILL, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
                       signal.SIGALRM, signal.SIGABRT, signal.SIGSEGV):
            with self.subTest(signal=signal.Signals(signum).name):
                zorv, guardian = self.start()
                zorv.send_signal(signum)
                self.assert_restored(zorv, guardian)
                self.assertLess(zorv.process.returncode, 0, "ended by a signal")
                self.assertIsNone(zorv.find_log(r"^event: CloseDown$"), "an end, not a close")
                zorv.stop()

    def test_x_server_killed(self):
        # A display of the test's own, so that the test run's display stays.
        read, write = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.addCleanup(lambda: server.poll() is None and (server.kill(), server.wait()))
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.assertTrue(number.isdigit(), "the X server did not start")
        zorv, guardian = self.start({"DISPLAY": f":{number}"})
        server.kill()
        server.wait()
        self.assert_restored(zorv, guardian)
        # The exit procedures ran before the end: the bookkeeping is written.
        self.assertTrue(os.path.exists(zorv.ini_path), "ZORV.INI was not written")
        with open(zorv.ini_path, "rb") as f:
            self.assertEqual(f.read().replace(b"\r\n", b"\n"), b"[__Dont_Touch_Me__]\nSectors=0\n")
        self.assertIn("display lost", zorv.log)

    def test_the_web_engine_aborting(self):
        # The engine ends the program when a page process it is starting dies before it has
        # said who it is: kill the page process, press GO, and kill the new one at once.
        for _ in range(3):
            zorv, guardian = self.start()
            old = web_processes(zorv.pid)
            killed = zorv.mark()
            for pid in old:
                os.kill(pid, signal.SIGKILL)
            zorv.wait_for_log(r"^web process terminated$", killed)
            # Once the program has let go of the dead process; a GO at once reuses nothing.
            time.sleep(0.3)
            zorv.click_control(GO)
            new = wait_until(lambda: [p for p in web_processes(zorv.pid) if p not in old],
                             interval=0.002, what="a new page process")
            for pid in new:
                os.kill(pid, signal.SIGKILL)
            try:
                zorv.process.wait(5)
            except subprocess.TimeoutExpired:
                zorv.stop()  # the engine coped this time; try again
                continue
            self.assertTrue(any("readPIDFromPeer" in line for line in zorv.stderr_lines),
                            zorv.log_text())
            self.assert_restored(zorv, guardian)
            return
        self.skipTest("the web engine did not abort in three tries")

    def test_settings_daemon_restarted_while_the_window_is_open(self):
        zorv, _ = self.start(wait=r"^event: OpenWindow$")
        daemon = xfconfd_pid()
        self.assertIsNotNone(daemon, "xfconfd is not running")
        # As a session's end would: it saves "off" on its way out, so that a daemon started
        # again could not give "on" from its profile.
        os.kill(daemon, signal.SIGTERM)
        wait_until(lambda: xfconfd_pid() is None and gone(daemon), what="xfconfd to end")
        zorv.send_signal(signal.SIGTERM)
        self.assertEqual(zorv.wait_exit(), 0)
        self.assertIsNotNone(xfconfd_pid(), "the restore started the daemon again")
        self.assertTrue(full_drag_on())


class SecondCopy(unittest.TestCase):
    """Each copy's guardian undoes only what its own copy switched."""

    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)
        wait_for_xfconfd()

    def start(self):
        zorv = Zorv(self.workdir).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^event: OpenWindow$")
        return zorv, guardian_of(zorv)

    def test_a_killed_second_copy_leaves_the_first_copys_switch_alone(self):
        set_box_move(False)
        first, first_guardian = self.start()
        second, second_guardian = self.start()
        self.assertFalse(full_drag_on())
        second.send_signal(signal.SIGKILL)
        second.wait_exit()
        # The second copy's guardian has nothing to undo: it ends and leaves the setting off.
        wait_until(lambda: gone(second_guardian), RESTORE_TIMEOUT, what="its guardian to end")
        self.assertFalse(full_drag_on(), "the second copy switched nothing")
        first.send_signal(signal.SIGKILL)
        first.wait_exit()
        wait_until(full_drag_on, RESTORE_TIMEOUT, what="full-window drag to be back on")
        wait_until(lambda: gone(first_guardian), RESTORE_TIMEOUT, what="its guardian to end")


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
