#!/usr/bin/python3
"""The README installs and packages from build/ once scripts/run-demo.sh has
built it: every file the install rules take from the build tree must come out
of the targets that the script builds, or cmake --install and cpack stop at
the first one missing.

Usage: demo_builds_installed_test.py BUILD_DIR RUN_DEMO_SCRIPT
"""
import os
import re
import subprocess
import sys
import unittest

BUILD = SCRIPT = None


def installed_from_build_tree():
    files = set()
    for folder, _, names in os.walk(BUILD):
        if "cmake_install.cmake" not in names:
            continue
        with open(os.path.join(folder, "cmake_install.cmake"), encoding="utf-8") as rules:
            for statement in re.findall(r"file\(INSTALL [^)]*\)", rules.read()):
                for path in re.findall(r'"([^"$]+)"', statement.partition(" FILES ")[2]):
                    if path.startswith(BUILD + os.sep):
                        files.add(os.path.relpath(path, BUILD))
    return files


def reached_from(targets):
    """Every file the targets lead ninja to make or read, walked down the build graph."""
    seen, due = set(), set(targets)
    while due:
        seen |= due
        answer = subprocess.run(["ninja", "-C", BUILD, "-t", "query", *sorted(due)], check=True,
                                capture_output=True, encoding="utf-8").stdout
        due, inputs = set(), False
        for line in answer.splitlines():
            if line.startswith("  ") and not line.startswith("    "):
                inputs = line.strip().startswith("input:")
            elif inputs and line.startswith("    "):
                node = line.strip().lstrip("|").strip()
                if not node.startswith("/") and node not in seen:
                    due.add(node)
    return seen


def demo_targets():
    with open(SCRIPT, encoding="utf-8") as script:
        found = re.search(r"cmake --build build .*--target ((?:[\w.-]+ ?)+)", script.read())
    assert found, "run-demo.sh builds no named targets"
    return found.group(1).split()


class DemoBuild(unittest.TestCase):
    def test_demo_script_builds_every_file_the_install_rules_take(self):
        needed = installed_from_build_tree()
        self.assertIn("bin/kvarel", needed, "no install rules found")
        self.assertEqual(sorted(needed - reached_from(demo_targets())), [])


if __name__ == "__main__":
    BUILD, SCRIPT = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
