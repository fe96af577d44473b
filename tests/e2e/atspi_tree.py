"""Prints the accessibility tree of one running program, as a screen reader reads it over
AT-SPI, as JSON on standard output.

    atspi_tree.py PID [TIMEOUT]

waits up to TIMEOUT seconds (default 30) for an application with process id PID to show a
frame with controls on the accessibility bus, then prints its nodes depth first. Each node is
{"path": [...], "role": ..., "name": ..., "relations": {type: [target path, ...]}}, where a
path is the list of child indices from the application down. It exits 3 when pyatspi cannot be
imported, so that a caller can tell a missing module from a failure.

It runs under the interpreter that has the distribution's pyatspi, which need not be the one
that runs the tests.
"""

import json
import sys
import time

try:
    import pyatspi
except ImportError:
    sys.exit(3)


def path_of(node):
    path = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        path.append(node.getIndexInParent())
        node = node.parent
    return list(reversed(path))


def relations_of(node):
    found = {}
    for relation in node.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType()).lower()
        found[kind] = [path_of(relation.getTarget(i)) for i in range(relation.getNTargets())]
    return found


def nodes(node, path, depth):
    yield {"path": path, "role": node.getRoleName(), "name": node.name or "",
           "relations": relations_of(node)}
    if depth == 0:
        return
    for index, child in enumerate(node):
        if child is not None:
            yield from nodes(child, path + [index], depth - 1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def main():
    pid = int(sys.argv[1])
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    deadline = time.monotonic() + timeout
    while True:
        app = application(pid)
        # The frame's controls come with the window; until then the tree is not worth reading.
        if app is not None and app.childCount > 0 and app[0] is not None and app[0].childCount:
            break
        if time.monotonic() > deadline:
            print(f"atspi_tree: no application with pid {pid} and a window", file=sys.stderr)
            sys.exit(1)
        time.sleep(0.2)
    tree = []
    for index, child in enumerate(app):
        if child is not None:
            tree.extend(nodes(child, [index], 3))
    json.dump(tree, sys.stdout)


if __name__ == "__main__":
    main()
