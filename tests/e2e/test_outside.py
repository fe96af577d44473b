"""New windows and outside schemes in the real binary: a link or a script that asks for a new
window, and an address of a scheme that the pane does not show, go to the desktop's default
handler, and the pane keeps its page. The desktop here is a private XDG data folder whose one
handler records what it was given."""

import os
import shutil
import stat
import tempfile
import time
import unittest

from hardening_support import PaneChecks, write_page
from local_server import LocalServer, Reply
from zorv_e2e import OLE, Zorv, make_workdir, wait_until

GUIDE_COLOUR = (10, 200, 30)
PAGE_COLOUR = (200, 20, 120)

# The schemes that the recording handler takes; "tel:" has no handler on this desktop.
HANDLED = ("mailto", "http", "https")

# The pane's log lines that a load in the pane would leave.
PANE_LOAD = r"^(browser created|load finished: .*)$"


def page(body, script=""):
    """A page in PAGE_COLOUR whose one element, when there is one, covers the whole pane."""
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head>'
            '<body style="margin:0;background:rgb({},{},{})">{}<script>{}</script></body></html>'
            .format(*PAGE_COLOUR, body, script)).encode()


def covering_link(href, extra=""):
    return (f'<a href="{href}" {extra} style="display:block;width:100vw;height:100vh">'
            '</a>')


def install_recorder(data_home, record):
    """A desktop entry in data_home that appends each address it is given to record, and the
    default-application list that makes it the handler of HANDLED."""
    apps = os.path.join(data_home, "applications")
    os.makedirs(apps, exist_ok=True)
    script = os.path.join(data_home, "record-address")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{record}"\n')
    os.chmod(script, stat.S_IRWXU)
    with open(os.path.join(apps, "zorv-recorder.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                f"Exec={script} %u\nNoDisplay=true\n"
                "MimeType=" + "".join(f"x-scheme-handler/{s};" for s in HANDLED) + "\n")
    with open(os.path.join(apps, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n"
                + "".join(f"x-scheme-handler/{s}=zorv-recorder.desktop\n" for s in HANDLED))


class OutsideLinks(unittest.TestCase, PaneChecks):
    """One run for the whole table; each row opens a page with GO and clicks it, or types an
    address, and looks at what the handler recorded and what the pane shows."""

    @classmethod
    def setUpClass(cls):
        cls.server = LocalServer({"/new": Reply(b"fetched", {"Content-Type": "text/plain"})})
        cls.server.start()
        cls.addClassCleanup(cls.server.stop)
        cls.pages = os.path.realpath(tempfile.mkdtemp(prefix="zorv-e2e-outside."))
        cls.addClassCleanup(shutil.rmtree, cls.pages, True)
        workdir = make_workdir()
        cls.addClassCleanup(shutil.rmtree, workdir, True)
        write_page(os.path.join(workdir, "ZORV.htm"), GUIDE_COLOUR)
        cls.record = os.path.join(cls.pages, "recorded")
        cls.zorv = Zorv(workdir)
        install_recorder(cls.zorv.env["XDG_DATA_HOME"], cls.record)
        cls.zorv.start()
        cls.addClassCleanup(cls.zorv.stop)
        cls.zorv.wait_for_log(r"^load finished: file://")

    def recorded(self):
        try:
            with open(self.record) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def show(self, name, content):
        """GO to a page of the pages folder; waits until the pane shows it, and returns the log
        indexes of the GO and of the line after the page's load."""
        path = os.path.join(self.pages, name)
        with open(path, "wb") as f:
            f.write(content)
        start = self.go(path)
        index, _ = self.zorv.wait_for_log(r"^load finished: file://", start)
        self.wait_for_colour(PAGE_COLOUR)
        return start, index + 1

    def click_page(self):
        start = self.zorv.mark()
        self.on_window(self.zorv.click_control, OLE)
        return start

    def expect_recorded(self, before, uri):
        wait_until(lambda: len(self.recorded()) > before, what=f"the handler to get {uri}")
        self.assertEqual(self.recorded()[before:], [uri])

    def assert_page_kept(self, since):
        self.wait_for_colour(PAGE_COLOUR)
        loads = [m.group(0) for _, m in self.zorv.find_all_log(PANE_LOAD, since)]
        self.assertEqual(loads, [], "the pane went somewhere")

    def test_links_and_schemes(self):
        new = self.server.url("/new")
        mail = "mailto:someone@example.org?subject=hi"
        # (name, page body, page script, what the handler gets, or else the log line that
        # tells the outcome). A page's script runs by itself; a body is clicked.
        rows = [
            ("a link to a new window", covering_link(new, 'target="_blank"'), "", new, None),
            ("window.open on a click",
             covering_link("#", f'onclick="window.open(\'{new}\'); return false"'), "", new,
             None),
            ("a mailto: link", covering_link(mail), "", mail, None),
            ("a tel: link with no handler", covering_link("tel:+4912345"), "", None,
             r"^outside failed: tel:\+4912345$"),
            ("a page that goes to mailto: by itself", "",
             f'setTimeout(() => location.href = "{mail}", 0)', None,
             r"^outside refused, not asked by the user: mailto:"),
            ("a page that opens a window by itself", "",
             f'setTimeout(() => window.open("{new}"), 0)', None, None),
        ]
        for name, body, script, uri, outcome in rows:
            with self.subTest(row=name):
                before = len(self.recorded())
                went, start = self.show(name.replace(" ", "_").replace(":", "") + ".htm",
                                        page(body, script))
                if body:
                    went = start = self.click_page()
                if uri is not None:
                    self.expect_recorded(before, uri)
                elif outcome is not None:
                    # A page's own script may act before its load has finished.
                    self.zorv.wait_for_log(outcome, went)
                else:
                    # The engine refuses a window that no click asked for before anything here
                    # hears of it, so there is no line to wait for; a handler started all the
                    # same would show in the record at the end.
                    time.sleep(1)
                self.assert_page_kept(start)
                self.assert_alive()

        with self.subTest(row="a typed mailto: address"):
            before = len(self.recorded())
            start = self.go(mail)
            address, _ = self.navigated(start)
            self.assertEqual(address, mail)
            self.expect_recorded(before, mail)
            self.assert_alive()

        # Every address reached the handler once, none that a page sent unasked, and the pane
        # never fetched the new window's address itself.
        self.assertEqual(self.recorded(), [new, new, mail, mail])
        self.assertNotIn("/new", [path for path, _ in self.server.requests])


if __name__ == "__main__":
    unittest.main()
