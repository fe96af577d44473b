""""ZORV.INI" as people leave it: hand-written lists, every kind of line ending, a byte-order
mark, and files and folders that cannot be written. Each case is a whole run of the real
program, which must open its guide page, say nothing, end with exit code 0, and leave the file
as the case says: whatever the program cannot keep it leaves as it found it."""

import fcntl
import os
import shutil
import signal
import stat
import tempfile
import time
import unittest

from hardening_support import NOBODY, as_nobody
from zorv_e2e import BINARY, INI_NAME, Zorv, make_workdir

BOM = b"\xef\xbb\xbf"
SECTION = b"[__Dont_Touch_Me__]"




def lines(ending, *texts, head=b""):
    return head + b"".join(text + ending for text in texts)


def with_bookkeeping(ending, *texts, head=b""):
    """A file of the given lines that already holds a list of the program's own form."""
    return lines(ending, *texts, SECTION, b"Sectors=1", b"Sectors_1=Family,Item,Type", head=head)


def bookkeeping_added(original, ending):
    """What the first run makes of a file without the list: its lines as they were, then the
    list with no records, in the file's own line ending."""
    return original + ending + SECTION + ending + b"Sectors=0" + ending


PERSONAL = (b"; written by hand", b"[Window]", b"Left = 10", b"Name=a, b; c")

# (name, the file before the run, the file after it)
CONTENT_CASES = [
    ("count larger than the records present",
     lines(b"\n", SECTION, b"Sectors=5", b"Sectors_1=A,B,C", b"Sectors_2=D,E,F"), None),
    ("a count that is not a number",
     lines(b"\n", SECTION, b"Sectors=many", b"Sectors_1=A,B,C"), None),
    ("a record with more than three fields",
     lines(b"\n", SECTION, b"Sectors=1", b"Sectors_1=A,B,C,D,E"), None),
    ("a record with fewer than three fields",
     lines(b"\n", SECTION, b"Sectors=1", b"Sectors_1=A"), None),
    ("a field of more than 99 characters",
     lines(b"\n", SECTION, b"Sectors=1", b"Sectors_1=" + b"F" * 120 + b",Item,Type"), None),
    ("a field of non-ASCII text longer than a field holds",
     lines(b"\n", SECTION, b"Sectors=1", b"Sectors_1=" + "\u00e9".encode() * 70 + b",I,T"), None),
    ("CRLF endings with the list", with_bookkeeping(b"\r\n", *PERSONAL), None),
    ("LF endings with the list", with_bookkeeping(b"\n", *PERSONAL), None),
    ("CR-only endings with the list", with_bookkeeping(b"\r", *PERSONAL), None),
    ("a byte-order mark with the list", with_bookkeeping(b"\r\n", *PERSONAL, head=BOM), None),
    ("a heading without its closing bracket",
     lines(b"\n", b"[__Dont_Touch_Me__   ", b"Sectors=1", b"Sectors_1=a,b,c"), None),
    ("the list in another letter case",
     lines(b"\n", b"[__DONT_TOUCH_ME__]", b"SECTORS=1", b"sectors_1=A,B,C"), None),
]
for ending_name, ending in (("CRLF", b"\r\n"), ("LF", b"\n"), ("CR-only", b"\r")):
    for head_name, head in (("", b""), (" and a byte-order mark", BOM)):
        before = lines(ending, *PERSONAL, head=head)
        CONTENT_CASES.append((f"{ending_name} endings{head_name} without the list", before,
                              bookkeeping_added(before, ending)))


class SettingsFile(unittest.TestCase):
    def setUp(self):
        self.workdir = make_workdir()
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def run_once(self, prepare=None, extra_env=None, binary=BINARY):
        """One whole run: prepare(zorv) sets the stage before the start; the run shows its
        guide page, says nothing and ends with exit code 0 on SIGTERM."""
        zorv = Zorv(self.workdir, extra_env, binary)
        self.addCleanup(zorv.stop)
        if prepare:
            prepare(zorv)
        zorv.start()
        zorv.wait_for_log(r"^load finished: file://")
        zorv.send_signal(signal.SIGTERM)
        self.assertEqual(zorv.wait_exit(), 0, zorv.log_text())
        self.assertIsNone(zorv.find_log(r"^message: "), "the program showed a message")
        self.assertEqual([line for line in zorv.stderr_lines if "CRITICAL" in line], [])
        return zorv

    def test_hand_written_content(self):
        for name, before, after in CONTENT_CASES:
            with self.subTest(name):
                def prepare(zorv, before=before):
                    with open(zorv.ini_path, "wb") as f:
                        f.write(before)

                zorv = self.run_once(prepare)
                with open(zorv.ini_path, "rb") as f:
                    self.assertEqual(f.read(), before if after is None else after)
                self.assertEqual(os.listdir(zorv.config_home), [INI_NAME],
                                 "a temporary file was left behind")

    def test_a_read_only_file_stays_as_it_was(self):
        before = lines(b"\r\n", *PERSONAL)
        for mode in (0o444, 0o400):
            with self.subTest(mode=oct(mode)):
                def prepare(zorv):
                    with open(zorv.ini_path, "wb") as f:
                        f.write(before)
                    os.chmod(zorv.ini_path, mode)
                    zorv.before = os.stat(zorv.ini_path)

                zorv = self.run_once(prepare)
                after = os.stat(zorv.ini_path)
                self.assertEqual((after.st_ino, stat.S_IMODE(after.st_mode)),
                                 (zorv.before.st_ino, mode))
                with open(zorv.ini_path, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_a_directory_in_the_files_place_is_left_alone(self):
        def prepare(zorv):
            os.mkdir(zorv.ini_path)
            with open(os.path.join(zorv.ini_path, "inside"), "wb") as f:
                f.write(b"kept")

        zorv = self.run_once(prepare)
        self.assertTrue(os.path.isdir(zorv.ini_path))
        self.assertEqual(os.listdir(zorv.ini_path), ["inside"])
        with open(os.path.join(zorv.ini_path, "inside"), "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertEqual(os.listdir(zorv.config_home), [INI_NAME])

    def test_only_an_absolute_configuration_folder_counts(self):
        # The XDG rules call a relative XDG_CONFIG_HOME invalid: like an empty or a missing one,
        # it gives the folder ".config" in the home directory, never a folder below the one the
        # program was started in.
        for name, value in (("relative", "cfg"), ("relative with a dot", "./cfg"),
                            ("empty", ""), ("unset", None)):
            with self.subTest(name):
                home = tempfile.mkdtemp(prefix="zorv-e2e-userhome.")
                self.addCleanup(shutil.rmtree, home, True)
                zorv = self.run_once(extra_env={"HOME": home, "XDG_CONFIG_HOME": value})
                with open(os.path.join(home, ".config", INI_NAME), "rb") as f:
                    self.assertEqual(f.read(), SECTION + b"\nSectors=0\n")
                self.assertEqual(sorted(os.listdir(self.workdir)), ["ZORV.htm"])
                self.assertEqual(os.listdir(zorv.config_home), [])

    def test_the_next_save_removes_what_a_killed_save_left(self):
        # What a save that was killed half-way leaves, an hour old; a save under way in another
        # copy, which holds its lock; one too young to tell from a save that has only just
        # begun; another user's; and names that only look alike.
        hour_ago = time.time() - 3600

        def prepare(zorv):
            def plant(name, age=hour_ago, owner=None):
                path = os.path.join(zorv.config_home, name)
                with open(path, "wb") as f:
                    f.write(b"x" * 4096)
                if owner is not None:
                    os.chown(path, owner, owner)
                os.utime(path, (age, age))
                return path

            plant(".ZORV.INI.Ab12Cd")
            plant(".ZORV.INI.9zY8xW")
            zorv.kept = [INI_NAME, ".ZORV.INI.Young1", ".ZORV.INI.Busy12", ".ZORV.INI.abc",
                         "ZORV.INI.Ab12Cd", ".ZORV.INI.Ab12Cd.bak"]
            plant(".ZORV.INI.Young1", age=time.time())
            busy = open(plant(".ZORV.INI.Busy12"), "rb")
            self.addCleanup(busy.close)
            fcntl.flock(busy, fcntl.LOCK_EX)
            for name in (".ZORV.INI.abc", "ZORV.INI.Ab12Cd", ".ZORV.INI.Ab12Cd.bak"):
                plant(name)
            if os.geteuid() == 0:
                plant(".ZORV.INI.Other1", owner=NOBODY)
                zorv.kept.append(".ZORV.INI.Other1")

        # The first run has the file to create, so it saves.
        zorv = self.run_once(prepare)
        self.assertEqual(sorted(os.listdir(zorv.config_home)), sorted(zorv.kept))
        with open(zorv.ini_path, "rb") as f:
            self.assertEqual(f.read(), SECTION + b"\nSectors=0\n")

    def test_a_configuration_directory_that_cannot_be_created(self):
        # The configuration directory would lie in a folder that the user may not write. Root
        # may write anywhere, so as root the run is made as another user.
        base = os.path.realpath(tempfile.mkdtemp(prefix="zorv-e2e-noconfig."))
        self.addCleanup(shutil.rmtree, base, True)
        os.chmod(base, 0o755)
        for name in ("work", "closed"):
            os.mkdir(os.path.join(base, name), 0o755)
        shutil.copy(os.path.join(self.workdir, "ZORV.htm"), os.path.join(base, "work"))
        self.addCleanup(os.chmod, os.path.join(base, "closed"), 0o755)
        os.chmod(os.path.join(base, "closed"), 0o555)
        config = os.path.join(base, "closed", "config")
        env, binary = {"XDG_CONFIG_HOME": config}, BINARY
        if os.geteuid() == 0:
            env, binary = as_nobody(base, env)
        self.workdir = os.path.join(base, "work")
        self.run_once(extra_env=env, binary=binary)
        self.assertEqual(os.listdir(os.path.join(base, "closed")), [])


if __name__ == "__main__":
    unittest.main()
