"""Downloads in the real binary: a response that the server sends as an attachment asks where to
save it, in a save dialog of the program's own, and no file of the user's is deleted or replaced
without the dialog's confirmation. Each row runs the program with a home folder and XDG folders
of its own, and looks at every file under that home afterwards."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from hardening_support import PaneChecks, descendants, write_page
from local_server import LocalServer, Reply
from zorv_e2e import (TITLE, Zorv, make_workdir, wait_until, xprop, xprop_numbers,
                      xprop_windows)

GUIDE_COLOUR = (10, 200, 30)
DIALOG_TITLE = "Save the download"

# What the user had before the download, and what the server sends; large enough that the
# engine writes it in more than one go.
OLD_BYTES = b"the user's own thesis, chapter one\n" * 50
NEW_BYTES = bytes(range(256)) * 1200


def attachment(filename):
    return Reply(NEW_BYTES, {"Content-Type": "application/vnd.oasis.opendocument.text",
                             "Content-Disposition": f'attachment; filename="{filename}"'})


ROUTES = {
    "/thesis": attachment("thesis.odt"),
    # A suggestion with folders in it must not lead the dialog out of the download folder.
    "/foldered": attachment("../../etc/thesis.odt"),
    # Half a file, and then nothing more until the test ends.
    "/stalling": Reply(NEW_BYTES, attachment("thesis.odt").headers, stall_after=len(NEW_BYTES) // 2),
    # A page that sends itself to the attachment, with nobody clicking anything.
    "/redirecting": Reply(b'<!DOCTYPE html><script>location.href = "/thesis";</script>',
                          {"Content-Type": "text/html"}),
}


def files_under(folder):
    """{path relative to folder: bytes} of every file below folder, hidden ones included."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


class Downloads(unittest.TestCase, PaneChecks):

    @classmethod
    def setUpClass(cls):
        cls.server = LocalServer(ROUTES).start()
        cls.addClassCleanup(cls.server.stop)
        workdir = make_workdir()
        cls.addClassCleanup(shutil.rmtree, workdir, True)
        write_page(os.path.join(workdir, "ZORV.htm"), GUIDE_COLOUR)
        cls.workdir = workdir

    def start(self, download_folder, existing):
        """Runs the program with a home of its own; download_folder, when given, is the XDG
        download folder below that home; existing is a file below home that holds OLD_BYTES."""
        self.home = os.path.realpath(tempfile.mkdtemp(prefix="zorv-e2e-download-home."))
        self.addCleanup(shutil.rmtree, self.home, True)
        self.zorv = Zorv(self.workdir, {"HOME": self.home})
        self.addCleanup(self.zorv.stop)
        if download_folder is not None:
            os.makedirs(os.path.join(self.home, download_folder))
            with open(os.path.join(self.zorv.config_home, "user-dirs.dirs"), "w") as f:
                f.write(f'XDG_DOWNLOAD_DIR="$HOME/{download_folder}"\n')
        if existing is not None:
            with open(os.path.join(self.home, existing), "wb") as f:
                f.write(OLD_BYTES)
        self.zorv.start()
        self.zorv.wait_for_log(r"^load finished: file://")

    def open_dialog(self, path):
        """GO to the server's path; the save dialog that it brings up, once it has the focus,
        and the name it suggests."""
        start = self.go(self.server.url(path))
        _, match = self.zorv.wait_for_log(r"^download asks where to save: (.*)$", start)
        dialog = self.zorv.window(DIALOG_TITLE)
        self.assertEqual(xprop(dialog, "WM_TRANSIENT_FOR").split()[-1], hex(self.zorv.window()),
                         "the save dialog is not transient for the window")
        self.focus(dialog)
        # The file chooser fills its list after it is shown; keys typed before that can go
        # to the list's search instead of the name.
        time.sleep(0.5)
        return dialog, match.group(1), start

    def focus(self, window):
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=True)

    def windows(self):
        """The titles of the program's top-level windows; the question before replacing a file
        has an empty one."""
        titles = []
        for window in xprop_windows("root", "_NET_CLIENT_LIST") or []:
            owner = xprop_numbers(window, "_NET_WM_PID")
            if owner and owner[0] == self.zorv.pid:
                titles.append(xprop(window, "_NET_WM_NAME") or "")
        return sorted(title.strip('"') for title in titles)

    # The actions on the dialog; each returns the log line that ends the download.

    def cancel(self, dialog):
        self.zorv.key("Escape")
        return r"^download cancelled$"

    def close_dialog(self, dialog):
        subprocess.run(["wmctrl", "-i", "-c", hex(dialog)], check=True)
        return r"^download cancelled$"

    def keep_after_asking(self, dialog):
        # Return on the suggested name of an existing file asks before replacing it; Escape
        # answers that question, and a second Escape closes the dialog.
        self.zorv.key("Return")
        wait_until(lambda: len(self.windows()) == 3, what="the question before replacing")
        self.zorv.key("Escape")
        wait_until(lambda: len(self.windows()) == 2, what="the question to close")
        self.focus(dialog)
        self.zorv.key("Escape")
        return r"^download cancelled$"

    def replace_after_asking(self, dialog):
        self.zorv.key("Return")
        wait_until(lambda: len(self.windows()) == 3, what="the question before replacing")
        self.zorv.key("Return")
        return r"^download saved: "

    def save_as_fresh(self, dialog):
        self.zorv.key("ctrl+a")
        self.zorv.type_text("fresh.odt")
        self.zorv.key("Return")
        return r"^download saved: "

    def kill_while_saving(self, dialog):
        """Replaces the existing file after the question, and ends the program the hard way
        once half the new file has arrived."""
        start = self.zorv.mark()
        self.replace_after_asking(dialog)
        self.zorv.wait_for_log(r"^download saving to: ", start)

        def half_written():
            return any(len(data) >= len(NEW_BYTES) // 2 for data in files_under(self.home).values())

        wait_until(half_written, what="half of the download on disk")
        # All at once, the engine's processes first, as a crash or a power cut would end them:
        # an engine process left alive tidies up after the program.
        for pid, _, _ in reversed(descendants(self.zorv.pid)):
            os.kill(pid, signal.SIGKILL)
        self.zorv.process.kill()
        self.zorv.wait_exit()
        return None

    def close_window(self, dialog):
        self.zorv.request_close()
        self.assertEqual(self.zorv.wait_exit(), 0)
        return None

    def without_partial_files(self, existing):
        """After an interrupted download: the existing file as it was, and beside it at most a
        hidden temporary file (which the engine may give a suffix of its own while it writes)."""
        found = files_under(self.home)
        self.assertEqual(found.pop(existing), OLD_BYTES)
        for path in found:
            folder, name = os.path.split(path)
            self.assertEqual(folder, os.path.dirname(existing))
            self.assertRegex(name, r"^\.thesis\.odt\.[^.]+\.part(\.wkdownload)?$")

    def test_downloads(self):
        # (name, download folder, existing file, path, action, files under home afterwards)
        kept = {"thesis.odt": OLD_BYTES}
        kept_below = {"Downloads/thesis.odt": OLD_BYTES}
        rows = [
            ("cancel keeps a file in the home folder", None, "thesis.odt", "/thesis",
             self.cancel, kept),
            ("cancel keeps a file in the download folder", "Downloads", "Downloads/thesis.odt",
             "/thesis", self.cancel, kept_below),
            ("closing the dialog keeps the file", "Downloads", "Downloads/thesis.odt",
             "/thesis", self.close_dialog, kept_below),
            ("refusing to replace keeps the file", None, "thesis.odt", "/thesis",
             self.keep_after_asking, kept),
            ("closing the window keeps the file", "Downloads", "Downloads/thesis.odt",
             "/thesis", self.close_window, kept_below),
            ("a page that redirects itself to an attachment", "Downloads",
             "Downloads/thesis.odt", "/redirecting", self.cancel, kept_below),
            ("a suggestion with folders in it", "Downloads", "Downloads/thesis.odt",
             "/foldered", self.cancel, kept_below),
            ("a new name in the home folder", None, "thesis.odt", "/thesis",
             self.save_as_fresh, {"thesis.odt": OLD_BYTES, "fresh.odt": NEW_BYTES}),
            ("a new name in the download folder", "Downloads", "Downloads/thesis.odt",
             "/thesis", self.save_as_fresh,
             {"Downloads/thesis.odt": OLD_BYTES, "Downloads/fresh.odt": NEW_BYTES}),
            # The file that the download is to replace stays whole until the download is.
            ("a replacing download cut off halfway", "Downloads", "Downloads/thesis.odt", "/stalling",
             self.kill_while_saving, None),
            ("replacing after the question", "Downloads", "Downloads/thesis.odt", "/thesis",
             self.replace_after_asking, {"Downloads/thesis.odt": NEW_BYTES}),
        ]
        for name, folder, existing, path, action, after in rows:
            if after is None:
                after = self.without_partial_files
            with self.subTest(row=name):
                self.start(folder, existing)
                dialog, suggested, start = self.open_dialog(path)
                self.assertEqual(suggested, "thesis.odt")
                end = action(dialog)
                if end is not None:
                    self.zorv.wait_for_log(end, start)
                    wait_until(lambda: self.windows() == [TITLE], what="the dialog to close")
                    self.assert_alive()
                    self.assertIsNone(self.zorv.find_log(r"^download (failed|saved)", start)
                                      if end.endswith("cancelled$") else None)
                if callable(after):
                    after(existing)
                else:
                    self.assertEqual(files_under(self.home), after)
                self.zorv.stop()


if __name__ == "__main__":
    unittest.main()
