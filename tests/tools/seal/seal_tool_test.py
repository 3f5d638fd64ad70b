#!/usr/bin/python3
"""kvarel-seal as an operator runs it: the demo test sealed for two passwords
piped in, told apart from a wrong one by --check, listed by --list with the
sizes of what it holds, and read back by kvarel-check with the plain test's
report. Pictures the program would not show (missing, or a link out of the
folder) are left out and named; nothing is written when the input is wrong.

Usage: seal_tool_test.py KVAREL-SEAL KVAREL-CHECK DEMO_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SEAL = CHECK = DEMO = None


def run(*args, given=""):
    return subprocess.run(list(args), input=given, capture_output=True, encoding="utf-8", timeout=60)


class SealTool(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-seal-")
        self.folder = os.path.join(self.work, "exam")
        shutil.copytree(DEMO, self.folder)
        self.sealed = os.path.join(self.folder, "Test.kvt")

    def tearDown(self):
        shutil.rmtree(self.work)

    def test_sealed_for_two_passwords_and_checked(self):
        done = run(SEAL, "--count", "2", self.folder, given="jw\nоц\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(os.stat(self.sealed).st_mode & 0o777, 0o644)
        for password, code in (("jw", 0), ("оц", 0), ("JW", 1), ("", 1)):
            with self.subTest(password=password):
                self.assertEqual(run(SEAL, "--check", self.folder, given=password + "\n").returncode, code)
        listed = run(SEAL, "--list", self.folder, given="оц\n")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        sizes = dict(line.rsplit(": ", 1) for line in listed.stdout.splitlines())
        self.assertEqual(sizes["Паролей"], "2")
        self.assertEqual(sizes["Test.tst"], f"{os.path.getsize(os.path.join(self.folder, 'Test.tst'))} байт")
        for name in sorted(os.listdir(os.path.join(self.folder, "image"))):
            self.assertEqual(sizes["image\\" + name],
                             f"{os.path.getsize(os.path.join(self.folder, 'image', name))} байт")
        plain = run(CHECK, "--seed", "5", os.path.join(self.folder, "Test.tst"))
        shutil.rmtree(os.path.join(self.folder, "image"))
        os.remove(os.path.join(self.folder, "Test.tst"))
        opened = run(CHECK, "--seed", "5", self.sealed, given="jw\n")
        self.assertEqual(opened.returncode, 0, opened.stderr)
        self.assertEqual(opened.stdout, plain.stdout)

    def test_pictures_the_program_would_not_show_are_left_out(self):
        os.remove(os.path.join(self.folder, "image", "fig2.ico"))
        outside = os.path.join(self.work, "outside.jpg")
        shutil.move(os.path.join(self.folder, "image", "fig3.jpg"), outside)
        os.symlink(outside, os.path.join(self.folder, "image", "fig3.jpg"))
        done = run(SEAL, self.folder, given="jw\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ("fig2.ico", "fig3.jpg"):
            self.assertIn(f"рисунка image\\{name} нет в папке", done.stderr)
        listed = run(SEAL, "--list", self.folder, given="jw\n").stdout
        self.assertNotIn("fig2.ico", listed)
        self.assertNotIn("fig3.jpg", listed)
        self.assertIn("image\\fig1.bmp", listed)

    def test_nothing_is_written_when_the_input_is_wrong(self):
        for name, args, given, code in (("a line too many", ["--count", "1"], "jw\nоц\n", 1),
                                        ("input ends early", ["--count", "2"], "jw\n", 1),
                                        ("an empty password", [], "\n", 1),
                                        ("no folder", [], "jw\n", 2),
                                        ("a count of nine", ["--count", "9"], "jw\n", 2)):
            with self.subTest(case=name):
                folder = [] if name == "no folder" else [self.folder]
                self.assertEqual(run(SEAL, *args, *folder, given=given).returncode, code)
                self.assertFalse(os.path.exists(self.sealed))
        missing = run(SEAL, os.path.join(self.work, "none"), given="jw\n")
        self.assertEqual(missing.returncode, 1)
        self.assertIn("Test.tst", missing.stderr)

    def test_a_damaged_file_is_refused_with_its_reason(self):
        self.assertEqual(run(SEAL, self.folder, given="jw\n").returncode, 0)
        with open(self.sealed, "r+b") as sealed:
            sealed.seek(500)
            byte = sealed.read(1)
            sealed.seek(500)
            sealed.write(bytes([byte[0] ^ 1]))
        checked = run(SEAL, "--check", self.folder, given="jw\n")
        self.assertEqual(checked.returncode, 1)
        self.assertIn("Запечатанный тест повреждён: контрольная сумма не сходится", checked.stderr)


def main():
    global SEAL, CHECK, DEMO
    SEAL, CHECK, DEMO = (os.path.abspath(arg) for arg in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
