"""Faults from outside the program: its web process dies, its X server goes away, and the web
process is kept in a sandbox that would limit what a hostile page could reach."""

import os
import shutil
import signal
import subprocess
import unittest

from hardening_support import (PaneChecks, descendants, file_uri, process_state, web_processes,
                               write_page)
from zorv_e2e import INI_NAME, Zorv, make_workdir, wait_until

GUIDE_COLOUR = (10, 200, 30)
PAGE_COLOUR = (200, 20, 120)
OTHER_COLOUR = (30, 60, 220)

# A settings file as a person might have written it, without the program's bookkeeping: a run
# that writes the bookkeeping changes the file, so a file left as it was tells from one
# written in full, and both from one cut short.
HAND_WRITTEN_INI = (b"; kept by hand\r\n"
                    b"[Window]\r\n"
                    b"Left=10\r\n"
                    b"Top = 20\r\n"
                    b"\r\n"
                    b"[Other]\r\n"
                    b"Name=a, b; c\r\n")

# Long enough for a program that is going to end to notice that its display has gone.
END_TIMEOUT = 30.0


class WebProcessKilled(unittest.TestCase, PaneChecks):
    def test_program_survives_and_the_next_go_and_home_show_their_pages(self):
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        workdir = os.path.realpath(workdir)
        guide = os.path.join(workdir, "ZORV.htm")
        page = os.path.join(workdir, "page.htm")
        other = os.path.join(workdir, "other.htm")
        write_page(guide, GUIDE_COLOUR)
        write_page(page, PAGE_COLOUR)
        write_page(other, OTHER_COLOUR)
        self.zorv = Zorv(workdir).start()
        self.addCleanup(self.zorv.stop)
        self.wait_load(0, file_uri(guide))

        start = self.go(page)
        self.wait_load(start, file_uri(page))
        self.wait_for_colour(PAGE_COLOUR)

        victims = web_processes(self.zorv.pid)
        self.assertTrue(victims, "no web process below the program")
        killed = self.zorv.mark()
        for pid in victims:
            os.kill(pid, signal.SIGKILL)
        self.zorv.wait_for_log(r"^web process terminated$", killed)
        wait_until(lambda: all(process_state(pid) in (None, "Z") for pid in victims),
                   what="the killed web processes to go")
        self.assert_alive()

        start = self.go(other)
        address, index = self.navigated(start)
        self.assertEqual(address, other)
        self.wait_load(index, file_uri(other))
        self.wait_for_colour(OTHER_COLOUR)

        self.assert_home_works(guide, GUIDE_COLOUR)
        self.assert_alive()
        # A new web process serves the new browsers; the killed ones are not waited for.
        live = web_processes(self.zorv.pid)
        self.assertTrue(live)
        self.assertFalse(set(live) & set(victims))
        self.assertLessEqual(len(live), 2)


class XServerGone(unittest.TestCase):
    """The program runs on a display of the test's own, which the test then ends; the
    display of the test run stays."""

    def start_display(self):
        """A private X server; (its process, its display name)."""
        read, write = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.addCleanup(lambda: server.poll() is None and (server.kill(), server.wait()))
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.assertTrue(number.isdigit(), "the X server did not start")
        return server, f":{number}"

    def start(self, workdir, extra_env=None):
        """A run whose settings file starts as the hand-written one."""
        zorv = Zorv(workdir, extra_env)
        with open(zorv.ini_path, "wb") as f:
            f.write(HAND_WRITTEN_INI)
        zorv.start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^load finished: ")
        return zorv

    def test_program_ends_and_leaves_its_settings_file_whole(self):
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        # What a run that ends normally makes of the file: the only other whole outcome.
        reference = self.start(workdir)
        reference.send_signal(signal.SIGTERM)
        self.assertEqual(reference.wait_exit(), 0)
        with open(reference.ini_path, "rb") as f:
            written = f.read()
        self.assertNotEqual(written, HAND_WRITTEN_INI)
        reference.stop()

        ways = {"SIGTERM": signal.SIGTERM, "SIGKILL": signal.SIGKILL}
        for name, signum in ways.items():
            with self.subTest(server_ended_by=name):
                server, display = self.start_display()
                zorv = self.start(workdir, {"DISPLAY": display})
                helpers = [pid for pid, _, _ in descendants(zorv.pid)]
                self.assertTrue(web_processes(zorv.pid))

                server.send_signal(signum)
                server.wait()
                zorv.wait_exit(END_TIMEOUT)

                with open(zorv.ini_path, "rb") as f:
                    self.assertIn(f.read(), (HAND_WRITTEN_INI, written),
                                  "the settings file is neither as it was nor written whole")
                self.assertEqual(sorted(os.listdir(zorv.config_home)), [INI_NAME],
                                 "a half-written file was left beside the settings file")
                # Nothing the program started lives on without it.
                wait_until(lambda: all(process_state(pid) in (None, "Z") for pid in helpers),
                           END_TIMEOUT, what="the program's helper processes to end")
                zorv.stop()


class Sandbox(unittest.TestCase):
    def test_web_process_runs_inside_bubblewrap(self):
        self.assertTrue(shutil.which("bwrap"), "bubblewrap is not installed")
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        zorv = Zorv(workdir).start()
        self.addCleanup(zorv.stop)
        zorv.wait_for_log(r"^load finished: ")

        tree = descendants(zorv.pid)
        parents = {pid: parent for pid, parent, _ in tree}
        names = {pid: name for pid, _, name in tree}
        pages = web_processes(zorv.pid)
        self.assertTrue(pages, f"no web process below the program: {tree}")
        for pid in pages:
            ancestors = []
            up = parents.get(pid)
            while up is not None and up != zorv.pid:
                ancestors.append(names[up])
                up = parents.get(up)
            self.assertIn("bwrap", ancestors, f"web process {pid} is not in the sandbox: {tree}")
            # The sandbox gives the process a file system and a process table of its own.
            for space in ("mnt", "pid"):
                self.assertNotEqual(os.readlink(f"/proc/{pid}/ns/{space}"),
                                    os.readlink(f"/proc/{zorv.pid}/ns/{space}"),
                                    f"web process {pid} shares the program's {space} namespace")


if __name__ == "__main__":
    unittest.main()
