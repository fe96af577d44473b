"""Drives the real zorv binary from outside, on the X display of the test run.

The end-to-end tests run under tests/support/with-display, which gives them a display of their
own with a window manager. This module starts the program, follows its debug log, finds and
measures its window, sends it mouse clicks and key strokes, reads the screen back, and ends the
program. It uses the standard library and the command-line tools xdotool, xprop, xwininfo,
wmctrl and ImageMagick's import, identify and convert.

Every wait here is bounded; a wait that runs out raises TimeoutError with the log so far, so a
test fails with what the program said rather than hangs.

Typical use::

    with Zorv(make_workdir()) as zorv:
        zorv.wait_for_log(r"^load finished: ")
        zorv.click_control(ENTRY)
        zorv.type_text("/some/page.htm")
        zorv.key("Return")
        zorv.wait_for_log(r"^navigate: (.*)$")
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass

# The labels of the window's controls, as the program logs them in its "control N LABEL" lines.
# The tests address a control by its label; its number is read from the log
# (Zorv.control_number).
OLE = "?OLE"
IMAGE1 = "?IMAGE1"
IMAGE2 = "?IMAGE2"
PANEL1 = "?PANEL1"
STRING1 = "?STRING1"
STRING2 = "?STRING2"
GO = "?BUTTON1"
PROMPT1 = "?PROMPT1"
ENTRY = "?LOC:SITE"
HOME = "?BUTTON2"

TITLE = "ZORV - Quorendal "
INI_NAME = "ZORV.INI"

# Long enough for a cold start of the web engine on a loaded machine; a healthy run needs a
# fraction of it.
DEFAULT_TIMEOUT = 30.0

_HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("ZORV_SOURCE_DIR", os.path.normpath(os.path.join(_HERE, "..", "..")))
BINARY = os.environ.get("ZORV_BINARY", os.path.join(SOURCE_DIR, "build", "app", "zorv"))

# The program's page processes load a module of the program that logs under the same domain.
_DEBUG_LINE = re.compile(
    r"^\((?:zorv|WebKitWebProcess):\d+\): zorv-DEBUG: \d\d:\d\d:\d\d\.\d{3}: (.*)$")
_CONTROL_LINE = re.compile(r"^control (\d+) (\S+): (-?\d+),(-?\d+) (\d+)x(\d+)$")
_ALLOCATED_LINE = re.compile(r"^allocated (\d+) (\S+): (-?\d+),(-?\d+) (\d+)x(\d+)$")



def end_process(process, grace=10):
    """Ends a process that the test started, if it still runs: SIGTERM, then SIGKILL after grace
    seconds."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

# The desktop setting that the drag guard switches: xfwm4 drags window outlines when box_move is
# true, so full-window drag is its opposite.
XFWM_CHANNEL, BOX_MOVE = "xfwm4", "/general/box_move"


def box_move():
    """box_move as xfconf-query prints it ("true", "false"), or None when it is not set."""
    done = subprocess.run(["xfconf-query", "-c", XFWM_CHANNEL, "-p", BOX_MOVE],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def set_box_move(value):
    subprocess.run(["xfconf-query", "-c", XFWM_CHANNEL, "-p", BOX_MOVE, "--create", "-t", "bool",
                    "-s", "true" if value else "false"], check=True)


@dataclass(frozen=True)
class Rect:
    """A rectangle in pixels; x and y are its top-left corner."""

    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        """The first column to the right of the rectangle."""
        return self.x + self.width

    @property
    def bottom(self):
        """The first row below the rectangle."""
        return self.y + self.height

    def contains(self, x, y):
        return self.x <= x < self.right and self.y <= y < self.bottom

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.width, self.height)


@dataclass(frozen=True)
class Control:
    """A control as its widget was allocated on the window; rect is client-relative."""

    number: int
    label: str
    rect: Rect


class Image:
    """An RGB picture, 8 bits per channel, rows top to bottom."""

    def __init__(self, width, height, data, source=""):
        if len(data) != width * height * 3:
            raise ValueError(f"{source}: {len(data)} bytes for {width}x{height} RGB")
        self.width = width
        self.height = height
        self.data = data
        self.source = source

    def pixel(self, x, y):
        """The (red, green, blue) of a pixel; IndexError outside the picture."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel {x},{y} outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    @classmethod
    def from_file(cls, path):
        """Decodes any picture ImageMagick reads (PNG, GIF, ...); only its first frame."""
        size = _run(["identify", "-format", "%w %h\n", path]).split()
        width, height = int(size[0]), int(size[1])
        data = subprocess.run(["convert", f"{path}[0]", "-depth", "8", "rgb:-"],
                              check=True, stdout=subprocess.PIPE).stdout
        return cls(width, height, data, path)


def _run(argv, check=True):
    """Runs a tool and returns its standard output as text."""
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and done.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    """Calls condition() until it returns something true and returns that; TimeoutError after
    timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(interval)


def make_workdir(files=None):
    """A fresh temporary working directory holding a copy of the guide page "ZORV.htm", plus
    the given files (a mapping from file name to bytes, or to a callable that is given the path
    to write). The caller removes it (shutil.rmtree) when done."""
    workdir = tempfile.mkdtemp(prefix="zorv-e2e-work.")
    shutil.copy(os.path.join(SOURCE_DIR, "guide", "ZORV.htm"), workdir)
    for name, content in (files or {}).items():
        path = os.path.join(workdir, name)
        if callable(content):
            content(path)
        else:
            with open(path, "wb") as f:
                f.write(content)
    return workdir


def solid_gif(path, width, height, colour):
    """Writes a one-colour GIF of the given size, made by ImageMagick."""
    r, g, b = colour
    _run(["convert", "-size", f"{width}x{height}", f"xc:rgb({r},{g},{b})", f"gif:{path}"])


# X properties and windows ------------------------------------------------------------------

def xprop(window, name):
    """The value of a window's property as xprop prints it after "=" (or after ":" for the
    kinds it spells out, such as window ids), or None when the window or the property is
    missing. window is an id or "root"."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    out = _run(["xprop", *where, name], check=False)
    match = re.match(rf"^{re.escape(name)}(?:\([^)]*\))?(?:\s*=\s*|:\s*)(.*)\Z", out.strip(), re.S)
    if not match or match.group(1).strip() in ("not found.", "no such atom on any window."):
        return None
    return match.group(1).strip()


def xprop_string(window, name):
    """A text property (STRING or UTF8_STRING), unquoted; None when absent."""
    value = xprop(window, name)
    if value is None:
        return None
    match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', value)
    if not match:
        raise ValueError(f"{name} is not a text: {value!r}")
    return re.sub(r"\\(.)", r"\1", match.group(1))


def xprop_numbers(window, name):
    """A property of numbers (CARDINAL, hints, decimal or hexadecimal) as a list of ints."""
    value = xprop(window, name)
    if value is None:
        return None
    return [int(v, 0) for v in value.replace(",", " ").split()]


def xprop_atoms(window, name):
    """An ATOM list property as a set of atom names; None when absent."""
    value = xprop(window, name)
    if value is None:
        return None
    return {atom.strip() for atom in value.split(",") if atom.strip()}


def xprop_windows(window, name):
    """A WINDOW list property (such as _NET_CLIENT_LIST) as a list of ids; None when absent."""
    value = xprop(window, name)
    if value is None:
        return None
    return [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", value)]


def window_geometry(window):
    """The window's own area on the screen, without the window manager's frame."""
    out = _run(["xwininfo", "-id", str(window)])

    def field(label):
        return int(re.search(rf"^\s*{label}:\s*(-?\d+)", out, re.M).group(1))

    return Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))


def frame_extents(window):
    """The window manager's frame around the window: (left, right, top, bottom)."""
    extents = xprop_numbers(window, "_NET_FRAME_EXTENTS")
    return tuple(extents) if extents else (0, 0, 0, 0)


def frame_geometry(window):
    """The window's outer rectangle on the screen, frame and caption included."""
    client = window_geometry(window)
    left, right, top, bottom = frame_extents(window)
    return Rect(client.x - left, client.y - top, client.width + left + right,
                client.height + top + bottom)


def work_area():
    """The work area of the current desktop, from _NET_WORKAREA."""
    areas = xprop_numbers("root", "_NET_WORKAREA")
    desktop = (xprop_numbers("root", "_NET_CURRENT_DESKTOP") or [0])[0]
    return Rect(*areas[4 * desktop:4 * desktop + 4])


def screenshot(path=None):
    """The whole screen as an Image, taken with import. The PNG is kept at path if given."""
    keep = path is not None
    if not keep:
        fd, path = tempfile.mkstemp(prefix="zorv-e2e-shot.", suffix=".png")
        os.close(fd)
    try:
        _run(["import", "-window", "root", path])
        return Image.from_file(path)
    finally:
        if not keep:
            os.unlink(path)


def mouse_click(x, y, button=1):
    """Moves the pointer to a point of the screen and clicks there. xdotool's synchronous move
    waits for the pointer to move, which it never does when it stands there already, so then
    it only clicks."""
    here = dict(line.split("=", 1) for line in _run(["xdotool", "getmouselocation", "--shell"]).split())
    if (int(here["X"]), int(here["Y"])) == (x, y):
        _run(["xdotool", "click", str(button)])
    else:
        _run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])


def type_text(text, delay_ms=4):
    """Types text on the keyboard, into whatever has the keyboard focus."""
    _run(["xdotool", "type", "--clearmodifiers", "--delay", str(delay_ms), "--", text])


def key(*keys):
    """Presses keys by their X names ("Tab", "Return", "ctrl+a"), one after the other."""
    _run(["xdotool", "key", "--clearmodifiers", *keys])


# The program -------------------------------------------------------------------------------

class Zorv:
    """One run of the zorv binary in a given working directory.

    The run gets a private XDG_CONFIG_HOME (so "ZORV.INI" lands in config_home), private cache
    and data directories, and G_MESSAGES_DEBUG=zorv; extra_env is added on top (a value of
    None removes the variable). Standard output and standard error are read in threads:
    stdout_lines and stderr_lines hold every line, and log holds the text of every debug line
    after its time stamp, the program's and its page processes', in order, whichever stream it
    came through. Log positions are
    indices into log: mark() gives the next one, and the find and wait methods take a start.
    Use it as a context manager, or call start() and stop(); stop() ends a run that is still
    going and removes the private directories.
    """

    def __init__(self, workdir, extra_env=None, binary=BINARY):
        self.workdir = workdir
        self.binary = binary
        self.home = tempfile.mkdtemp(prefix="zorv-e2e-home.")
        self.config_home = os.path.join(self.home, "config")
        os.mkdir(self.config_home)
        self.env = dict(os.environ)
        self.env.update(XDG_CONFIG_HOME=self.config_home,
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        G_MESSAGES_DEBUG="zorv")
        for name, value in (extra_env or {}).items():
            if value is None:
                self.env.pop(name, None)
            else:
                self.env[name] = value
        self.process = None
        self.stdout_lines = []
        self.stderr_lines = []
        self.log = []
        self._changed = threading.Condition()
        self._readers = []
        self._window = None
        self._numbers = None
        self._controls = None

    # Running and ending.

    def start(self):
        """Starts the program; returns self."""
        self.process = subprocess.Popen([self.binary], cwd=self.workdir, env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self._readers = [
            threading.Thread(target=self._read, args=(self.process.stdout, self.stdout_lines),
                             daemon=True),
            threading.Thread(target=self._read, args=(self.process.stderr, self.stderr_lines),
                             daemon=True),
        ]
        for reader in self._readers:
            reader.start()
        return self

    def _read(self, stream, lines):
        # GLib writes debug messages to standard output unless told otherwise, so both
        # streams are read; the debug lines all come through one of them, in their order.
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self._changed:
                lines.append(line)
                match = _DEBUG_LINE.match(line)
                if match:
                    self.log.append(match.group(1))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def _reading(self):
        return any(reader.is_alive() for reader in self._readers)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process is not None and self.process.poll() is None

    def send_signal(self, signum):
        """Sends a signal to the program's process (and to nothing else)."""
        self.process.send_signal(signum)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end and returns its exit code, once its standard error has
        been read to the end."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"zorv did not end within {timeout} s; log:\n{self.log_text()}")
        for reader in self._readers:
            reader.join(timeout)
        return code

    def stop(self):
        """Ends the run if it still goes (SIGTERM, then SIGKILL) and cleans up."""
        if self.process is not None:
            end_process(self.process)
        for reader in self._readers:
            reader.join(10)
        if self.process is not None:
            self.process.stdout.close()
            self.process.stderr.close()
        shutil.rmtree(self.home, ignore_errors=True)

    @property
    def ini_path(self):
        """Where the program writes "ZORV.INI": its private configuration directory."""
        return os.path.join(self.config_home, INI_NAME)

    # The log.

    def log_text(self):
        """Everything the program wrote so far, standard output then standard error."""
        with self._changed:
            return "\n".join(self.stdout_lines + ["-- stderr:"] + self.stderr_lines)

    def mark(self):
        """The current length of the log, for waiting on lines that come after this moment."""
        with self._changed:
            return len(self.log)

    def find_log(self, pattern, start=0, end=None):
        """(index, match) of the first log line at or after start (before end) that matches
        the regex pattern, or None."""
        regex = re.compile(pattern)
        with self._changed:
            lines = self.log[start:end]
        for offset, line in enumerate(lines):
            match = regex.search(line)
            if match:
                return start + offset, match
        return None

    def find_all_log(self, pattern, start=0, end=None):
        """Every (index, match) of log lines from start (before end) matching pattern."""
        regex = re.compile(pattern)
        with self._changed:
            lines = self.log[start:end]
        found = ((start + i, regex.search(line)) for i, line in enumerate(lines))
        return [(index, match) for index, match in found if match]

    def wait_for_log(self, pattern, start=0, timeout=DEFAULT_TIMEOUT):
        """Waits for a log line at or after index start that matches the regex pattern and
        returns (index, match). TimeoutError, with the log, when none comes in time or the
        program ends first."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._changed:
            index = start
            while True:
                while index < len(self.log):
                    match = regex.search(self.log[index])
                    if match:
                        return index, match
                    index += 1
                ended = self.process.poll() is not None and not self._reading()
                left = deadline - time.monotonic()
                if ended or left <= 0:
                    why = "zorv ended" if ended else f"{timeout} s passed"
                    raise TimeoutError(f"no log line matching {pattern!r} ({why}); output:\n"
                                       + "\n".join(self.stdout_lines + ["-- stderr:"]
                                                    + self.stderr_lines))
                self._changed.wait(min(left, 0.5))

    def control_numbers(self):
        """{label: number} of every control, from the lines that the program logs for them
        when the window opens. A label that two controls share raises ValueError."""
        if self._numbers is None:
            self.wait_for_log(r"^event: OpenWindow$")
            numbers = {}
            for _, match in self.find_all_log(_CONTROL_LINE.pattern):
                number, label = int(match.group(1)), match.group(2)
                if numbers.setdefault(label, number) != number:
                    raise ValueError(f"controls {numbers[label]} and {number} are both {label}")
            self._numbers = numbers
        return self._numbers

    def control_number(self, label):
        """The number of the control with the given label, as the program logs it."""
        numbers = self.control_numbers()
        if label not in numbers:
            raise KeyError(f"no control {label} in the log; it has {sorted(numbers)}")
        return numbers[label]

    def accepted(self, label):
        """The log line with which the program accepts a command of the control with the given
        label."""
        return f"accepted: {self.control_number(label)}"

    def controls(self):
        """The controls by label, each with the rectangle that its widget was last given on
        the window. The program logs the rectangles it asks for when the window opens, and
        each allocation as the toolkit makes it; this waits until every control has one."""
        if self._controls is None:
            labels = {number: label for label, number in self.control_numbers().items()}

            def allocated():
                found = {}
                for _, match in self.find_all_log(_ALLOCATED_LINE.pattern):
                    number = int(match.group(1))
                    if number in labels:
                        rect = Rect(*(int(match.group(i)) for i in range(3, 7)))
                        found[labels[number]] = Control(number, match.group(2), rect)
                return found if len(found) == len(labels) else None

            self._controls = wait_until(allocated, what="every control's allocation")
        return self._controls

    def control_rect(self, label):
        """A control's rectangle relative to the client area."""
        return self.controls()[label].rect

    # The window.

    def window(self, title=TITLE, timeout=DEFAULT_TIMEOUT):
        """The X id of this run's managed, mapped top-level window with exactly the given
        title. Waits until the window manager lists it."""
        if self._window is not None and title == TITLE:
            return self._window

        def look():
            for window in xprop_windows("root", "_NET_CLIENT_LIST") or []:
                pid = xprop_numbers(window, "_NET_WM_PID")
                if pid and pid[0] == self.pid and xprop_string(window, "_NET_WM_NAME") == title:
                    return window
            return None

        window = wait_until(look, timeout, what=f"a window titled {title!r}")
        if title == TITLE:
            self._window = window
        return window

    def client_area(self):
        """The window's client area on the screen."""
        return window_geometry(self.window())

    def frame(self):
        """The window's outer rectangle on the screen, with the window manager's frame."""
        return frame_geometry(self.window())

    def wm_state(self):
        """The atoms of _NET_WM_STATE, as a set of names."""
        return xprop_atoms(self.window(), "_NET_WM_STATE") or set()

    def wait_settled(self, timeout=DEFAULT_TIMEOUT):
        """Waits until the window's frame stays where it is between two looks, after a move
        or a change of state; returns the frame."""
        last = [None]

        def same():
            now = (self.frame(), frozenset(self.wm_state()))
            stable, last[0] = now == last[0], now
            return stable

        wait_until(same, timeout, interval=0.2, what="the window to settle")
        return last[0][0]

    def activate(self):
        """Raises the window and gives it the keyboard focus."""
        _run(["xdotool", "windowactivate", "--sync", str(self.window())])

    def unmaximize(self):
        """Asks the window manager to restore the window from maximized, and waits for it."""
        _run(["wmctrl", "-i", "-r", hex(self.window()), "-b",
              "remove,maximized_vert,maximized_horz"])
        wait_until(lambda: not ({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
                                & self.wm_state()), what="the window to be restored")
        return self.wait_settled()

    def request_close(self):
        """Asks the window manager to close the window, as its close command does."""
        _run(["wmctrl", "-i", "-c", hex(self.window())])

    def destroy_window(self):
        """Destroys the window on the display as another program can (XDestroyWindow), without
        asking the program or the window manager."""
        _run(["xdotool", "windowclose", str(self.window())])

    def toolkit_complaints(self):
        """The warnings and critical messages that the program's libraries wrote so far."""
        with self._changed:
            lines = self.stdout_lines + self.stderr_lines
        return [line for line in lines if re.match(r"^\(zorv:\d+\): .*-(WARNING|CRITICAL) \*\*", line)]

    def close_box_point(self):
        """The screen point of the caption's close box. xfwm4's caption carries its buttons
        as squares of the caption's height, the close box rightmost."""
        frame = self.frame()
        left, right, top, bottom = frame_extents(self.window())
        caption = top - bottom
        return frame.right - right - caption // 2, frame.y + top - caption // 2

    def click_close_box(self):
        """Clicks the close box in the window's caption."""
        mouse_click(*self.close_box_point())

    # Input.

    def control_point(self, label):
        """The screen point in the middle of a control."""
        client = self.client_area()
        rect = self.control_rect(label)
        return client.x + rect.x + rect.width // 2, client.y + rect.y + rect.height // 2

    def click_control(self, label):
        """Clicks the middle of a control with the first mouse button."""
        mouse_click(*self.control_point(label))

    def type_text(self, text, delay_ms=4):
        """Types text into whatever has the focus; see the module's type_text."""
        type_text(text, delay_ms)

    def key(self, *keys):
        """Presses keys; see the module's key."""
        key(*keys)

    # The screen.

    def client_screenshot(self, path=None):
        """(screenshot, client area): the whole screen, and where the window's client area is
        on it, read right after it."""
        shot = screenshot(path)
        return shot, self.client_area()

    def settled_screenshot(self, region=None, timeout=DEFAULT_TIMEOUT):
        """A screenshot taken once two in a row agree within region (client-relative Rect;
        the whole client area when None), so that drawing in progress is not caught half
        done. Returns (screenshot, client area)."""
        last = [None]

        def look():
            shot, client = self.client_screenshot()
            area = region.moved(client.x, client.y) if region else client
            rows = []
            for y in range(max(area.y, 0), min(area.bottom, shot.height)):
                lo = (y * shot.width + max(area.x, 0)) * 3
                hi = (y * shot.width + min(area.right, shot.width)) * 3
                rows.append(shot.data[lo:hi])
            now = (client, b"".join(rows))
            if now == last[0]:
                return shot, client
            last[0] = now
            return None

        return wait_until(look, timeout, interval=0.2, what="the screen to stop changing")
