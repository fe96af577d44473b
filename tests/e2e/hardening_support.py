"""What the hardening tests share: pages in one colour, a look at the pane, the entry and the
buttons, and the program's processes as /proc shows them.

Every page here paints the whole pane in one colour, so that a few pixels of a screenshot tell
which page the pane shows."""

import os
import re
import shlex
import urllib.parse

from zorv_e2e import (BINARY, DEFAULT_TIMEOUT, ENTRY, GO, HOME, OLE, TITLE, key, type_text,
                      wait_until, xprop_numbers, xprop_string, xprop_windows)

# Room for the rounding of colours on the way to the screen.
TOLERANCE = 8

# The name that the kernel gives the web engine's page process: its file name, cut to the 15
# characters that a process name holds.
WEB_PROCESS_NAME = "WebKitWebProces"

# A user who owns nothing here and is in no group.
NOBODY = 65534


def pane_line(zorv):
    """The pattern of the log lines of a run that tell what the pane went through."""
    presses = "|".join(re.escape(zorv.accepted(label)) for label in (GO, HOME))
    return (rf"^({presses}|browser created|browser released|navigate: .*|navigate without argument"
            r"|load finished: .*)$")


def rgb_css(colour):
    return "rgb({},{},{})".format(*colour)


def solid_page(colour):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"></head>'
            f'<body style="margin:0;background:{rgb_css(colour)}"></body></html>').encode()


def write_page(path, colour):
    with open(path, "wb") as f:
        f.write(solid_page(colour))


def file_uri(path):
    return "file://" + urllib.parse.quote(path)


def near(pixel, colour):
    return all(abs(p - c) <= TOLERANCE for p, c in zip(pixel, colour))


# Processes -------------------------------------------------------------------------------

def _process_table():
    """{pid: (parent pid, name)} of every process that can be read right now."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The name stands in parentheses and may itself hold blanks and parentheses.
        close = stat.rindex(")")
        parent = int(stat[close + 2:].split()[1])
        table[int(entry)] = (parent, stat[stat.index("(") + 1:close])
    return table


def descendants(pid):
    """[(pid, parent pid, name)] of every process below pid, parents before their children."""
    table = _process_table()
    children = {}
    for child, (parent, _) in table.items():
        children.setdefault(parent, []).append(child)
    found, todo = [], [pid]
    while todo:
        for child in sorted(children.get(todo.pop(0), [])):
            found.append((child, table[child][0], table[child][1]))
            todo.append(child)
    return found


def web_processes(pid):
    """The pids of the live page processes below pid (zombies left out)."""
    return [child for child, _, name in descendants(pid)
            if name == WEB_PROCESS_NAME and process_state(child) not in (None, "Z")]


def process_state(pid):
    """The one-letter state of a process, or None when it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2]


def rss_kib(pid):
    """The resident set of a process in KiB; 0 when it has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            match = re.search(r"^VmRSS:\s+(\d+) kB$", f.read(), re.M)
    except OSError:
        return 0
    return int(match.group(1)) if match else 0


# Windows ---------------------------------------------------------------------------------

def toplevels_of(pid):
    """{window id: title} of every managed top-level window that belongs to pid."""
    found = {}
    for window in xprop_windows("root", "_NET_CLIENT_LIST") or []:
        owner = xprop_numbers(window, "_NET_WM_PID")
        if owner and owner[0] == pid:
            found[window] = xprop_string(window, "_NET_WM_NAME")
    return found


# The pane, the entry and the buttons -----------------------------------------------------

# The input method that a run must use for type_any: the toolkit's own, which takes a character
# by its code after ctrl+shift+u.
PLAIN_INPUT = {"GTK_IM_MODULE": "gtk-im-context-simple"}


def type_any(text):
    """Types text into whatever has the focus. ASCII goes as key strokes; every other
    character goes by its code through the input method, since a key that xdotool maps for it
    on the fly can reach the program as another character when the machine is busy."""
    for run in re.findall(r"[\x00-\x7f]+|[^\x00-\x7f]", text):
        if ord(run[0]) < 0x80:
            type_text(run)
        else:
            key("ctrl+shift+u")
            type_text(format(ord(run), "x"))
            key("space")


class PaneChecks:
    """Looks at the pane and the log of the run in self.zorv; mixed into a TestCase."""

    zorv = None

    # Spread out, so that a page that covers only part of the pane does not pass for one that
    # covers it.
    SPOTS = ((0.2, 0.2), (0.8, 0.2), (0.5, 0.5), (0.2, 0.8), (0.8, 0.8))

    def pane_pixels(self):
        shot, client = self.on_window(self.zorv.client_screenshot)
        rect = self.zorv.control_rect(OLE)
        return [shot.pixel(client.x + rect.x + int(rect.width * fx),
                           client.y + rect.y + int(rect.height * fy))
                for fx, fy in self.SPOTS]

    def wait_for_colour(self, colour):
        seen = [None]

        def look():
            seen[0] = self.pane_pixels()
            return all(near(p, colour) for p in seen[0])

        try:
            wait_until(look, DEFAULT_TIMEOUT, interval=0.1, what=f"the colour {colour}")
        except TimeoutError:
            self.fail(f"the pane never showed {colour} all over; last seen {seen[0]}")

    def on_window(self, action, *args):
        """Does something to the program's window. When the window has gone because the
        program ended, the test fails saying so rather than with the X error."""
        try:
            return action(*args)
        except RuntimeError:
            code = self.zorv.process.poll()
            if code is None:
                raise
            self.fail(f"the program ended with code {code}; the end of its output:\n"
                      + self.zorv.log_text()[-3000:])

    def set_entry(self, text):
        """Puts text into the address entry in place of what it holds."""
        self.on_window(self.zorv.click_control, ENTRY)
        self.zorv.key("ctrl+a", "BackSpace")
        type_any(text)

    def press(self, control):
        """Clicks GO or Home; the log index where the press began."""
        start = self.zorv.mark()
        self.on_window(self.zorv.click_control, control)
        return start

    def go(self, text):
        self.set_entry(text)
        return self.press(GO)

    def navigated(self, start):
        """What the browser that the press at start made was sent to (None for no argument),
        and the index of that line. The press must have replaced the browser first."""
        index, match = self.zorv.wait_for_log(r"^navigate(?:: (.*)| without argument)$", start)
        lines = [m.group(0)
                 for _, m in self.zorv.find_all_log(pane_line(self.zorv), start, index + 1)]
        self.assertEqual(lines[1:3], ["browser released", "browser created"], lines)
        self.assertIn(lines[0], [self.zorv.accepted(GO), self.zorv.accepted(HOME)])
        return match.group(1), index

    def wait_load(self, start, uri=None):
        """The uri of the first "load finished" at or after start (of uri, when given)."""
        pattern = rf"^load finished: ({re.escape(uri) if uri is not None else '.*'})$"
        _, match = self.zorv.wait_for_log(pattern, start)
        return match.group(1)

    def assert_alive(self):
        """The program runs, has only its own window and has shown no message."""
        windows = list(toplevels_of(self.zorv.pid).values())
        # Asked after the windows, so that a window gone with its program tells as an end.
        code = self.zorv.process.poll()
        self.assertIsNone(code, f"the program ended with code {code}; the end of its output:\n"
                          + self.zorv.log_text()[-3000:])
        shown = [m.group(0) for _, m in self.zorv.find_all_log(r"^(message: |error \d+: )")]
        self.assertEqual(shown, [], "the program showed a message")
        self.assertEqual(windows, [TITLE], "a window other than the program's own is open")

    def assert_home_works(self, guide, colour=None):
        """Home sends a fresh browser to the guide address; it shows colour when given."""
        start = self.press(HOME)
        address, index = self.navigated(start)
        self.assertEqual(address, guide)
        self.wait_load(index)
        if colour is not None:
            self.wait_for_colour(colour)


def as_nobody(base, env=None):
    """What runs the program as NOBODY, since root passes every permission check: the run's
    environment (env, with a home below base that NOBODY owns and its configuration, cache,
    data and run directories, unless env names them) and a wrapper to start instead of the
    binary, which keeps the process, so that the run's pid is the program's."""
    home = os.path.join(base, "home")
    env = dict(env or {}, HOME=home)
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run")):
        if name not in env:
            env[name] = os.path.join(home, sub)
            os.makedirs(env[name], 0o700)
    os.makedirs(home, 0o700, exist_ok=True)
    for root, dirs, _ in os.walk(home):
        for path in [root] + [os.path.join(root, d) for d in dirs]:
            os.chown(path, NOBODY, NOBODY)
    wrapper = os.path.join(base, "as-nobody")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec setpriv --reuid={NOBODY} --regid={NOBODY} --clear-groups "
                f"-- {shlex.quote(BINARY)}\n")
    os.chmod(wrapper, 0o755)
    return env, wrapper
