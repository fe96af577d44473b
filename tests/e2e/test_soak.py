"""A long run of GO and Home through the real window: each press replaces the browser, so the
run must neither pile up web processes nor grow in memory."""

import os
import shutil
import unittest

from hardening_support import (PaneChecks, file_uri, rss_kib, web_processes, write_page)
from zorv_e2e import GO, HOME, Zorv, make_workdir

GUIDE_COLOUR = (10, 200, 30)
PAGE_COLOUR = (200, 20, 120)

PRESSES = 1000
# Memory and processes are first measured after this many presses, once the caches that the
# first loads fill have filled.
WARM_UP = 100
# Memory is looked at after each of this many presses, from the end of the warm-up on and up to
# the last press.
SAMPLES = 50
# How many presses go by between two looks at the pane.
LOOK_EVERY = 50
# How much the memory may grow from the first measure to the last, as a fraction.
GROWTH = 0.10
MAX_WEB_PROCESSES = 2


class Soak(unittest.TestCase, PaneChecks):
    def measure(self):
        """(live web processes, resident memory in KiB of the program, and of them)."""
        pages = web_processes(self.zorv.pid)
        return len(pages), rss_kib(self.zorv.pid), sum(rss_kib(pid) for pid in pages)

    def test_go_and_home_alternate_a_thousand_times(self):
        workdir = make_workdir()
        self.addCleanup(shutil.rmtree, workdir, True)
        workdir = os.path.realpath(workdir)
        guide = os.path.join(workdir, "ZORV.htm")
        page = os.path.join(workdir, "page.htm")
        write_page(guide, GUIDE_COLOUR)
        write_page(page, PAGE_COLOUR)
        self.zorv = Zorv(workdir).start()
        self.addCleanup(self.zorv.stop)
        self.wait_load(0, file_uri(guide))

        # GO goes where the entry says for as long as it says it.
        self.set_entry(page)
        steps = {GO: (file_uri(page), PAGE_COLOUR), HOME: (file_uri(guide), GUIDE_COLOUR)}
        samples = {WARM_UP: [], PRESSES: []}
        for press in range(1, PRESSES + 1):
            control = GO if press % 2 else HOME
            uri, colour = steps[control]
            start = self.press(control)
            self.wait_load(start, uri)
            if press % LOOK_EVERY == 0:
                self.wait_for_colour(colour)
                self.assertTrue(self.zorv.running(), f"the program ended at press {press}")
            if WARM_UP < press <= WARM_UP + SAMPLES:
                samples[WARM_UP].append(self.measure())
            if PRESSES - SAMPLES < press:
                samples[PRESSES].append(self.measure())
        self.assert_alive()

        # The web process's memory swings with its garbage collector by several percent over
        # tens of pages; the least of many looks in a row is its floor.
        def floor(taken):
            return min(m[1] for m in taken), min(m[2] for m in taken)

        (zorv0, web0), (zorv1, web1) = floor(samples[WARM_UP]), floor(samples[PRESSES])
        count0, count1 = samples[WARM_UP][0][0], samples[PRESSES][-1][0]
        first, last = zorv0 + web0, zorv1 + web1
        print(f"\nsoak: after {WARM_UP} presses: {count0} web process(es), {first} KiB "
              f"(program {zorv0}, web {web0}); after {PRESSES}: {count1} web process(es), "
              f"{last} KiB (program {zorv1}, web {web1}); growth {(last - first) / first:+.1%}",
              flush=True)
        self.assertEqual(count1, count0, "web processes piled up")
        self.assertEqual({m[0] for taken in samples.values() for m in taken}, {count0},
                         "the number of web processes changed between looks")
        self.assertLessEqual(count1, MAX_WEB_PROCESSES)
        self.assertLessEqual(last, first * (1 + GROWTH), "memory grew")
        # Every press replaced the browser: one creation and one release each.
        self.assertEqual(len(self.zorv.find_all_log(r"^browser created$")), PRESSES + 1)
        self.assertEqual(len(self.zorv.find_all_log(r"^browser released$")), PRESSES)


if __name__ == "__main__":
    unittest.main()
