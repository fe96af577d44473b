"""The window as a screen reader meets it: the accessibility tree of the real binary, read over
AT-SPI on the test display's private session bus."""

import json
import os
import shutil
import subprocess
import sys
import unittest

from zorv_e2e import ENTRY, PROMPT1, TITLE, Zorv, make_workdir

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "atspi_tree.py")

# The window's controls in creation order, as (label in the program's log, role, name): the
# drawn texts are labels with their own text, the pictures are images named after their
# pictures, the panel is a nameless panel, the buttons are what the toolkit makes of them, and
# the entry is named by its prompt. The first is the browser pane's host, whose contents are
# the web engine's.
CONTROLS = [
    ("?OLE", "filler", ""),
    ("?IMAGE1", "image", "logo"),
    ("?IMAGE2", "image", "company name"),
    ("?PANEL1", "panel", ""),
    ("?STRING1", "label", "Quorendal"),
    ("?STRING2", "label", "ZORV"),
    ("?BUTTON1", "push button", "GO"),
    ("?PROMPT1", "label", "Address :"),
    ("?LOC:SITE", "text", "Address :"),
    ("?BUTTON2", "push button", "Home"),
]
LABELS = [label for label, _, _ in CONTROLS]


def tree_reader():
    """An interpreter that can import pyatspi: this one, or the distribution's."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.access(python, os.X_OK):
            done = subprocess.run([python, "-c", "import pyatspi"], capture_output=True)
            if done.returncode == 0:
                return python
    return None


class AccessibilityTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.python = tree_reader()
        if cls.python is None:
            raise unittest.SkipTest("pyatspi is not installed (Debian: python3-pyatspi)")
        cls.workdir = make_workdir()
        # The toolkit's accessibility bridge is on unless turned off; make sure it is not.
        cls.zorv = Zorv(cls.workdir, extra_env={"NO_AT_BRIDGE": None}).start()
        try:
            cls.zorv.wait_for_log(r"^load finished: file://")
            cls.zorv.window()
            done = subprocess.run([cls.python, TREE, str(cls.zorv.pid)], capture_output=True,
                                  text=True, timeout=120)
            if done.returncode != 0:
                raise AssertionError(f"reading the tree failed: {done.stderr}")
            cls.tree = json.loads(done.stdout)
        except BaseException:
            cls.zorv.stop()
            shutil.rmtree(cls.workdir, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.zorv.stop()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def node(self, path):
        for node in self.tree:
            if node["path"] == path:
                return node
        self.fail(f"no node at {path} in the tree:\n{json.dumps(self.tree, indent=1)}")

    def controls(self):
        """The nodes of the window's client area, in order."""
        frame = self.node([0])
        self.assertEqual(("frame", TITLE), (frame["role"], frame["name"]))
        layout = [0, 0]
        children = [n for n in self.tree
                    if len(n["path"]) == 3 and n["path"][:2] == layout]
        return sorted(children, key=lambda n: n["path"])

    def test_every_control_has_its_role_and_name(self):
        # The program numbers its controls in the order it creates them.
        numbers = self.zorv.control_numbers()
        self.assertEqual(LABELS, sorted(numbers, key=numbers.get))
        shown = [(n["role"], n["name"]) for n in self.controls()]
        self.assertEqual([(role, name) for _, role, name in CONTROLS], shown)

    def test_the_entry_is_labelled_by_its_prompt(self):
        controls = self.controls()
        prompt_at, entry_at = LABELS.index(PROMPT1), LABELS.index(ENTRY)
        prompt, entry = controls[prompt_at], controls[entry_at]
        self.assertEqual([prompt["path"]], entry["relations"].get("labelled by"),
                         f"relations of the entry: {entry['relations']}")
        self.assertEqual([entry["path"]], prompt["relations"].get("label for"),
                         f"relations of the prompt: {prompt['relations']}")
        # Nothing else claims to label the entry or to be labelled by the prompt.
        others = [n for i, n in enumerate(controls) if i not in (prompt_at, entry_at)]
        self.assertEqual([], [n for n in others if n["relations"]])


if __name__ == "__main__":
    unittest.main()
