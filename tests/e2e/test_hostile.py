"""Addresses and working directories chosen to trip the program up: text that reads as syntax,
text at and over the entry's length, text beyond ASCII, addresses that run script or carry a
password, and working directories that are the root, awkwardly named, long, gone or out of a
user's sight. After each, the program must still run, and GO and Home must still work."""

import os
import shutil
import tempfile
import unittest
import urllib.parse

from hardening_support import NOBODY, PLAIN_INPUT, PaneChecks, as_nobody, file_uri, write_page
from zorv_e2e import BINARY, Zorv, make_workdir

GUIDE_COLOUR = (10, 200, 30)
NEXT_COLOUR = (200, 20, 120)

# The address entry takes this many characters.
ENTRY_LENGTH = 255

# The longest working directory that the program can read; a longer one counts as unreadable.
MAX_DIRECTORY = 260


def private_dir(prefix):
    """A fresh directory under /tmp that every user may enter and list, by its real name."""
    path = os.path.realpath(tempfile.mkdtemp(prefix=prefix))
    os.chmod(path, 0o755)
    return path


def unquoted_file_uri(uri):
    """The path that a file URI names, or None for any other URI."""
    return urllib.parse.unquote(uri[len("file://"):]) if uri.startswith("file://") else None


def nested_dir(base, length):
    """Makes directories below base until the path is exactly length characters; the path."""
    path, left = base, length - len(base)
    while left > 0:
        # One component holds at most 255 bytes; none is left with a single character to go,
        # which a "/" alone would take.
        part = min(200, left - 1)
        if left - (part + 1) == 1:
            part -= 1
        path = os.path.join(path, "d" * part)
        left -= part + 1
    os.makedirs(path)
    assert len(path) == length, (path, length)
    return path


class TypedAddresses(unittest.TestCase, PaneChecks):
    """One run for the whole table; each row types an address and presses GO."""

    @classmethod
    def setUpClass(cls):
        cls.pages = private_dir("zorv-e2e-typed.")
        cls.addClassCleanup(shutil.rmtree, cls.pages, True)
        workdir = make_workdir()
        cls.addClassCleanup(shutil.rmtree, workdir, True)
        cls.workdir = os.path.realpath(workdir)
        write_page(os.path.join(cls.workdir, "ZORV.htm"), GUIDE_COLOUR)
        cls.guide = os.path.join(cls.workdir, "ZORV.htm")
        cls.zorv = Zorv(cls.workdir, PLAIN_INPUT).start()
        cls.addClassCleanup(cls.zorv.stop)
        cls.zorv.wait_for_log(rf"^load finished: {file_uri(cls.guide)}$")

    def setUp(self):
        self.assertTrue(self.zorv.running(), "the program has ended")

    def page(self, name, colour):
        """A page of that name in the pages directory, painted in colour; its path."""
        path = os.path.join(self.pages, name)
        write_page(path, colour)
        return path

    def check_row(self, typed, sent, colour=None, loads=True, path=None):
        """GO with typed in the entry sends sent (None: no argument) to a fresh browser; the
        pane then shows colour, and the loaded page is the file path, when they are given."""
        start = self.go(typed)
        address, index = self.navigated(start)
        self.assertEqual(address, sent)
        if loads:
            uri = self.wait_load(index)
            if path is not None:
                self.assertEqual(unquoted_file_uri(uri), path, f"loaded {uri}")
        if colour is not None:
            self.wait_for_colour(colour)
        self.assert_alive()

    def test_addresses(self):
        name_room = ENTRY_LENGTH - len(self.pages) - len("/.htm")
        at_length = self.page("L" * name_room + ".htm", (120, 10, 10))
        self.assertEqual(len(at_length), ENTRY_LENGTH)
        unicode_page = self.page("ünïcödé.htm", (10, 120, 10))
        quoted = self.page("say \"hi\" it's.htm", (10, 10, 120))
        punctuated = self.page("a,b (c)=d&e.htm", (120, 120, 10))
        fragment = self.page("part#two.htm", (120, 10, 120))
        percent = self.page("100%25 %zz.htm", (10, 120, 120))
        query = self.page("what?x=1.htm", (60, 30, 90))
        spaced = self.page("sp ace.htm", (90, 60, 30))
        missing = os.path.join(self.pages, "there is no such page.htm")

        # (name, typed, sent, colour shown, whether a load finishes, file loaded)
        rows = [
            ("blanks only, the entry full of them", " " * ENTRY_LENGTH, None, None, False, None),
            ("255 characters", at_length, at_length, (120, 10, 10), True, at_length),
            ("a 256th character typed", at_length + "X", at_length, (120, 10, 10), True,
             at_length),
            ("beyond ASCII", unicode_page, unicode_page, (10, 120, 10), True, unicode_page),
            ("quotes", quoted, quoted, (10, 10, 120), True, quoted),
            ("commas, parentheses, = and &", punctuated, punctuated, (120, 120, 10), True,
             punctuated),
            # A path is a path, not a URI: "#", "%" and "?" are characters of the file's name.
            ("#", fragment, fragment, (120, 10, 120), True, fragment),
            ("% and what reads as an escape", percent, percent, (10, 120, 120), True, percent),
            ("? and =", query, query, (60, 30, 90), True, query),
            # No load finishes for a script address; the row after it shows a page, and by then
            # any window that the script could have opened would be open.
            ("a script address", "javascript:alert(1)", "javascript:alert(1)", None, False,
             None),
            ("after the script address", spaced, spaced, (90, 60, 30), True, spaced),
            ("a data address", "data:text/html,<body style=background:rgb(1,2,3)>",
             "data:text/html,<body style=background:rgb(1,2,3)>", (1, 2, 3), True, None),
            ("a file address with an escape", file_uri(spaced), file_uri(spaced), (90, 60, 30),
             True, spaced),
            ("a path to nothing", missing, missing, None, True, None),
            ("a number", "12", "12", None, True, None),
            ("TRUE", "TRUE", "TRUE", None, True, None),
            ("FALSE", "FALSE", "FALSE", None, True, None),
            # The password is not logged: the log shows the address without its user-info.
            ("user-info", "http://user:secret@127.0.0.1:9/", "http://127.0.0.1:9/", None, True,
             None),
            # Without a scheme the text is a web address with user-info; the log shows the
            # address that is loaded, without it.
            ("user-info without a scheme", "user:secret@127.0.0.1:9/", "http://127.0.0.1:9/",
             None, True, None),
        ]
        for name, typed, sent, colour, loads, path in rows:
            with self.subTest(row=name):
                self.check_row(typed, sent, colour, loads, path)

        self.assertNotIn("secret", self.zorv.log_text(), "the password reached the log")
        # The window still answers.
        self.assert_home_works(self.guide, GUIDE_COLOUR)
        self.assert_alive()


class LongNonAsciiAddress(unittest.TestCase, PaneChecks):
    """Characters beyond ASCII take more than one byte each. An address that fits the entry
    in characters must reach the browser whole, whatever its length in bytes."""

    def test_address_of_fewer_than_255_characters_but_more_bytes_goes_whole(self):
        pages = private_dir("zorv-e2e-wide.")
        self.addCleanup(shutil.rmtree, pages, True)
        # 80 characters of 3 bytes each (a name holds at most 255 bytes): the path has fewer
        # than 120 characters and well over 255 bytes.
        folder = os.path.join(pages, "€" * 80)
        os.mkdir(folder)
        page = os.path.join(folder, "wide.htm")
        write_page(page, (40, 90, 160))
        self.assertLessEqual(len(page), ENTRY_LENGTH)
        self.assertGreater(len(page.encode()), ENTRY_LENGTH)

        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        self.zorv = Zorv(workdir, PLAIN_INPUT).start()
        self.addCleanup(self.zorv.stop)
        self.zorv.wait_for_log(r"^load finished: ")

        start = self.go(page)
        address, index = self.navigated(start)
        self.assertEqual(address, page)
        self.assertEqual(unquoted_file_uri(self.wait_load(index)), page)
        self.wait_for_colour((40, 90, 160))
        self.assert_alive()


class WorkingDirectories(unittest.TestCase, PaneChecks):
    """Each case starts the program in its own working directory."""

    @classmethod
    def setUpClass(cls):
        # The page that GO goes to after each opening, readable by every user.
        cls.pages = private_dir("zorv-e2e-next.")
        cls.addClassCleanup(shutil.rmtree, cls.pages, True)
        cls.next_page = os.path.join(cls.pages, "next.htm")
        write_page(cls.next_page, NEXT_COLOUR)
        os.chmod(cls.next_page, 0o644)

    def scratch(self, prefix="zorv-e2e-cwd."):
        path = private_dir(prefix)
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def open_in(self, workdir, extra_env=None, binary=BINARY):
        """Starts the program in workdir; the address that the opening sent the browser to."""
        self.zorv = Zorv(workdir, extra_env, binary).start()
        self.addCleanup(self.zorv.stop)
        opened, _ = self.zorv.wait_for_log(r"^event: OpenWindow$")
        _, match = self.zorv.wait_for_log(r"^navigate: (.*)$", opened)
        return match.group(1)

    def assert_still_works(self, guide, colour=None):
        """Home goes to the guide address again, and GO then shows a page."""
        self.assert_alive()
        self.assert_home_works(guide, colour)
        start = self.go(self.next_page)
        address, _ = self.navigated(start)
        self.assertEqual(address, self.next_page)
        self.wait_load(start, file_uri(self.next_page))
        self.wait_for_colour(NEXT_COLOUR)
        self.assert_alive()

    def test_root_directory(self):
        # The root's own slash stands right before the one put in before the page's name.
        self.assertEqual(self.open_in("/"), "//ZORV.htm")
        self.assert_still_works("//ZORV.htm")

    def test_awkward_names_are_taken_as_they_are(self):
        folder = os.path.join(self.scratch(), "Ünï & 'co' #1 (100%) a=b, c?")
        os.mkdir(folder)
        write_page(os.path.join(folder, "ZORV.htm"), GUIDE_COLOUR)
        guide = os.path.join(folder, "ZORV.htm")
        self.assertEqual(self.open_in(folder), guide)
        self.assertEqual(unquoted_file_uri(self.wait_load(0)), guide)
        self.wait_for_colour(GUIDE_COLOUR)
        self.assert_still_works(guide, GUIDE_COLOUR)

    def test_long_working_directories_are_cut_at_the_address_length(self):
        # (length of the directory, what of "<directory>/ZORV.htm" is left, colour shown)
        cases = [
            (246, "/ZORV.htm", GUIDE_COLOUR),
            (250, "/ZORV", (150, 150, 20)),
            (254, "/", None),
        ]
        for length, tail, colour in cases:
            with self.subTest(length=length):
                folder = nested_dir(self.scratch("zorv-e2e-long."), length)
                write_page(os.path.join(folder, "ZORV.htm"), GUIDE_COLOUR)
                # The address cut after "ZORV" names a file of that name: it is what shows.
                write_page(os.path.join(folder, "ZORV"), (150, 150, 20))
                address = folder + tail
                self.assertEqual(len(address), ENTRY_LENGTH)
                self.assertEqual(self.open_in(folder), address)
                self.wait_load(0)
                if colour is not None:
                    self.wait_for_colour(colour)
                self.assert_still_works(address, colour)
                self.zorv.stop()

    def test_working_directory_beyond_ascii_fits_in_characters(self):
        # Two bytes a character: the address has far fewer than 255 characters, and its 255th
        # byte is the first of a character.
        prefix = self.scratch() + "/"
        if (ENTRY_LENGTH - len(prefix)) % 2 == 0:
            prefix += "x"
        folder = prefix + "é" * ((ENTRY_LENGTH - len(prefix)) // 2 + 1)
        self.assertEqual(folder.encode()[ENTRY_LENGTH - 1:ENTRY_LENGTH], "é".encode()[:1])
        os.mkdir(folder)
        write_page(os.path.join(folder, "ZORV.htm"), GUIDE_COLOUR)
        guide = os.path.join(folder, "ZORV.htm")
        self.assertLessEqual(len(guide), ENTRY_LENGTH)
        self.assertGreater(len(folder.encode()), ENTRY_LENGTH)
        self.assertEqual(self.open_in(folder), guide)
        self.assertEqual(unquoted_file_uri(self.wait_load(0)), guide)
        self.wait_for_colour(GUIDE_COLOUR)
        self.assert_still_works(guide, GUIDE_COLOUR)

    def test_folder_names_are_kept_whole(self):
        # A folder's name may end in a blank, take more bytes than characters, or not be UTF-8
        # at all; its own guide shows all the same. The sibling "trail" has a guide of another
        # colour, which would show if the blank were cut.
        other_colour = (150, 20, 20)
        rows = [
            ("a trailing blank", lambda base: b"trail "),
            # 143 characters in all, 270 bytes: more than the 260 that the path limit allows.
            ("143 characters of two bytes",
             lambda base: "\u00e9".encode() * (143 - len(base) - 1)),
            ("Latin-1 bytes", lambda base: b"d\xe9j\xe0"),
        ]
        for name, folder_name in rows:
            with self.subTest(name):
                base = os.fsencode(self.scratch("z."))
                folder = os.path.join(base, folder_name(base))
                os.mkdir(folder)
                os.mkdir(os.path.join(base, b"trail"))
                write_page(os.path.join(folder, b"ZORV.htm"), GUIDE_COLOUR)
                write_page(os.path.join(base, b"trail", b"ZORV.htm"), other_colour)
                guide = os.path.join(folder, b"ZORV.htm")
                if name.startswith("143"):
                    self.assertEqual(len(os.fsdecode(folder)), 143)
                    self.assertGreater(len(folder), MAX_DIRECTORY)
                # The debug log shows bytes that are not UTF-8 as escapes.
                logged = guide.decode("utf-8", "backslashreplace")
                self.assertEqual(self.open_in(os.fsdecode(folder)), logged)
                self.wait_load(0)
                self.wait_for_colour(GUIDE_COLOUR)
                self.assertIsNone(self.zorv.find_log(r"web process terminated"),
                                  "the web process ended")
                self.assert_still_works(logged, GUIDE_COLOUR)
                # A page process that the address brought down later counts as well.
                self.assertIsNone(self.zorv.find_log(r"web process terminated"),
                                  "the web process ended")
                self.zorv.stop()

    def test_working_directory_too_long_to_read(self):
        folder = nested_dir(self.scratch("zorv-e2e-long."), 300)
        self.assertGreater(len(folder), MAX_DIRECTORY)
        self.assertEqual(self.open_in(folder), "/ZORV.htm")
        self.assert_still_works("/ZORV.htm")

    def test_working_directory_removed_while_running(self):
        folder = os.path.join(self.scratch(), "going")
        os.mkdir(folder)
        write_page(os.path.join(folder, "ZORV.htm"), GUIDE_COLOUR)
        guide = os.path.join(folder, "ZORV.htm")
        self.assertEqual(self.open_in(folder), guide)
        self.wait_for_colour(GUIDE_COLOUR)
        shutil.rmtree(folder)
        # Home reads the working directory afresh and finds none.
        self.assert_still_works("/ZORV.htm")

    def test_directory_below_one_that_cannot_be_listed(self):
        base = self.scratch("zorv-e2e-locked.")
        locked = os.path.join(base, "locked")
        folder = os.path.join(locked, "Inner Dir")
        os.makedirs(folder)
        write_page(os.path.join(folder, "ZORV.htm"), GUIDE_COLOUR)
        os.chmod(folder, 0o755)
        os.chmod(os.path.join(folder, "ZORV.htm"), 0o644)
        # Others may pass through but not list it.
        os.chmod(locked, 0o311)
        self.addCleanup(os.chmod, locked, 0o755)

        env, wrapper = as_nobody(base)
        guide = os.path.join(folder, "ZORV.htm")
        self.assertEqual(self.open_in(folder, env, wrapper), guide)
        with open(f"/proc/{self.zorv.pid}/status") as f:
            self.assertRegex(f.read(), rf"(?m)^Uid:\s+{NOBODY}\s", "not run as the other user")
        self.assertEqual(unquoted_file_uri(self.wait_load(0)), guide)
        self.wait_for_colour(GUIDE_COLOUR)
        self.assert_still_works(guide, GUIDE_COLOUR)
        # The run could write where it was told to: its bookkeeping lands there at the end.
        self.zorv.stop()
        self.assertTrue(os.path.exists(os.path.join(env["XDG_CONFIG_HOME"], "ZORV.INI")))


if __name__ == "__main__":
    unittest.main()
