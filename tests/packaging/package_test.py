#!/usr/bin/python3
"""The Debian package, built by CPack from this build tree: its files, its
declared dependencies, lintian, the exam session's entry, and an install and
purge in a throwaway root that leaves the machine's own package database alone;
the installed exam session runs the demo test on a virtual display.

Usage: package_test.py CPACK BUILD_DIR VERSION
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import pyatspi
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop_harness import Session, system_settings  # noqa: E402

CPACK = BUILD = VERSION = None
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PROGRAMS = ("kvarel", "kvarel-check", "kvarel-import", "kvarel-passwd", "kvarel-results", "kvarel-seal", "kvarel-session")
HELPERS = ("usr/libexec/kvarel/kvarel-picture-helper",  # started by the programs, not by users
           "usr/libexec/kvarel/kvarel-picture-probe",
           "usr/libexec/kvarel/kvarel-share-copy")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
DOC = "usr/share/doc/kvarel"
# Where a file of the package may lie; anything else is a mistake of the install rules.
PLACES = ("usr/bin/", "usr/libexec/kvarel/", "usr/share/applications/", "usr/share/xsessions/", "usr/share/icons/hicolor/",
          "usr/share/man/man1/", DOC + "/")
SESSION_ENTRY = "usr/share/xsessions/kvarel-exam.desktop"
LINTIAN_INFO_TAGS = ("hardening-no-bindnow", "hardening-no-relro",
                     "desktop-entry-lacks-icon-entry", "desktop-entry-lacks-keywords-entry", "unused-override")


def run(command, **options):
    return subprocess.run(command, capture_output=True, encoding="utf-8", **options)


def must(command, **options):
    result = run(command, **options)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kvarel-package-")
        must([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.work])
        debs = glob.glob(os.path.join(cls.work, "kvarel_*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.entries = {}  # path -> mode string
        for line in must(["dpkg-deb", "-c", cls.deb]).splitlines():
            fields = line.split(maxsplit=5)
            cls.entries[os.path.normpath(fields[5]).lstrip("./").rstrip("/")] = fields[0]
        cls.files = {path for path, mode in cls.entries.items() if mode.startswith("-")}
        cls.tree = os.path.join(cls.work, "tree")
        must(["dpkg-deb", "-x", cls.deb, cls.tree])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def field(self, name):
        return must(["dpkg-deb", "-f", self.deb, name]).strip()

    def depends(self):
        return {re.split(r"[ (]", alternative.strip())[0]
                for item in self.field("Depends").split(",") for alternative in item.split("|")}

    def test_holds_the_files_each_user_needs(self):
        expected = [f"usr/bin/{p}" for p in PROGRAMS] + list(HELPERS)
        expected += [f"usr/share/man/man1/{p}.1.gz" for p in PROGRAMS]
        expected += [f"usr/share/icons/hicolor/{s}x{s}/apps/kvarel.png" for s in ICON_SIZES]
        expected += ["usr/share/applications/kvarel.desktop", SESSION_ENTRY, f"{DOC}/copyright", f"{DOC}/changelog.Debian.gz",
                     f"{DOC}/operator.md", f"{DOC}/author.md", f"{DOC}/examples/demo/Test.tst",
                     f"{DOC}/examples/demo/image/dog5.bmp"]
        for path in expected:
            with self.subTest(path=path):
                self.assertIn(path, self.files)

    def test_installs_no_password_file_nor_anything_under_etc(self):
        self.assertEqual([path for path in self.entries if path == "etc" or path.startswith("etc/")], [])

    def test_every_file_lies_where_it_belongs(self):
        self.assertEqual(sorted(path for path in self.files if not path.startswith(PLACES)), [])

    def test_programs_are_executable_and_the_rest_is_not(self):
        for path in sorted(self.files):
            with self.subTest(path=path):
                self.assertEqual(self.entries[path], "-rwxr-xr-x" if path.startswith("usr/bin/") or path in HELPERS else "-rw-r--r--")

    def test_control_fields(self):
        for name, expected in (("Package", "kvarel"), ("Version", f"{VERSION}-2"), ("Section", "education"),
                               ("Priority", "optional"),
                               ("Architecture", must(["dpkg", "--print-architecture"]).strip())):
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        summary, _, extended = self.field("Description").partition("\n")
        self.assertEqual(summary, "computer-based multiple-choice testing of students")
        with open(os.path.join(SOURCE, "packaging", "description.txt"), encoding="utf-8") as written:
            # The text as written, word for word: no markup escaped on the way.
            self.assertEqual(extended.replace("\n .\n", "\n\n").split(), written.read().split())

    def test_depends_on_what_the_programs_load(self):
        depends = self.depends()
        for why, package in (("window toolkit", "libqt6widgets6"), ("metafiles drawn as SVG", "libqt6svg6"),
                             ("JPEG pictures", "libjpeg62-turbo"), ("password hashes", "libsodium23"),
                             ("WMF pictures", "libwmf-0.2-7"), ("EMF pictures", "libemf2svg1"),
                             ("the results' workbook", "libxlsxwriter4"),
                             ("faces of the window and of the printed sheets", "fonts-liberation"),
                             ("the exam session's screen", "x11-xserver-utils")):
            with self.subTest(why=why):
                self.assertIn(package, depends)

    def test_depends_on_the_package_of_every_linked_library(self):
        depends = self.depends()
        for program in [f"usr/bin/{p}" for p in PROGRAMS] + list(HELPERS):
            dynamic = must(["readelf", "-d", os.path.join(self.tree, program)])
            for soname in re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic):
                with self.subTest(program=program, library=soname):
                    owners = {line.split(":")[0] for line in must(["dpkg", "-S", f"*/{soname}"]).splitlines()}
                    self.assertTrue(owners & depends, f"{soname} comes from {owners}, Depends has none of them")

    def test_icons_are_the_emblem_at_every_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = Image.open(os.path.join(self.tree, f"usr/share/icons/hicolor/{size}x{size}/apps/kvarel.png"))
                self.assertEqual(icon.size, (size, size))
                self.assertEqual(icon.mode, "RGBA")
                self.assertEqual(icon.getpixel((0, 0))[3], 0, "the white ground is transparent")
                self.assertEqual(icon.getpixel((size // 2, size // 2))[3], 255, "the medallion is opaque")

    def entry(self, path):
        with open(os.path.join(self.tree, path), encoding="utf-8") as entry:
            return dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)

    def test_desktop_entry_starts_the_program_with_its_icon(self):
        keys = self.entry("usr/share/applications/kvarel.desktop")
        self.assertEqual((keys["Type"], keys["Exec"], keys["Icon"]), ("Application", "kvarel", "kvarel"))

    def test_session_entry_is_valid_and_starts_the_installed_session(self):
        must(["desktop-file-validate", os.path.join(self.tree, SESSION_ENTRY)])
        keys = self.entry(SESSION_ENTRY)
        self.assertEqual(keys["Name"], "Kvarel — экзамен")
        for key in ("Exec", "TryExec"):
            with self.subTest(key=key):
                self.assertIn(f"usr/bin/{keys[key]}", self.files)
                self.assertEqual(keys[key], "kvarel-session")

    def test_lintian_finds_no_errors_or_warnings(self):
        result = run(["lintian", "--fail-on", "error,warning", self.deb])
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_lintian_finds_the_binaries_hardened_and_the_entries_complete(self):
        # Hardening needs the build tree configured with -DKVAREL_DEBIAN_HARDENING=ON, as the set-up scripts do.
        shown = run(["lintian", "--display-info", self.deb]).stdout
        tags = [line for line in shown.splitlines() if line.startswith("I:") and line.split()[2] in LINTIAN_INFO_TAGS]
        self.assertEqual(tags, [])

    def test_every_program_is_compiled_with_fortified_functions(self):
        # lintian can tell only whether a binary calls a fortified function, which
        # a program that passes no size known at compile time never does: the
        # build's own commands say whether each was compiled fortified.
        for path in PROGRAMS + HELPERS:
            target = os.path.basename(path)
            with self.subTest(target=target):
                commands = must(["ninja", "-C", BUILD, "-t", "commands", target]).splitlines()
                compiles = [c for c in commands if " -c " in c]
                self.assertTrue(compiles)
                self.assertEqual([c for c in compiles if "-D_FORTIFY_SOURCE=2" not in c], [])

    def test_dependencies_can_be_met_on_this_system(self):
        simulation = must(["apt-get", "install", "--simulate", "--no-install-recommends", self.deb])
        self.assertRegex(simulation, r"(?m)^Inst kvarel ")

    def test_installs_and_purges_cleanly_in_a_throwaway_root(self):
        root = os.path.join(self.work, "root")
        admin = os.path.join(root, "var/lib/dpkg")
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, folder))
        for name in ("status", "available"):
            open(os.path.join(admin, name), "w").close()
        # The dependencies are installed on this machine, not in the throwaway root.
        dpkg = ["dpkg", f"--root={root}", f"--log={root}/dpkg.log", "--force-not-root", "--force-depends"]
        must(dpkg + ["--install", self.deb])
        status = must(["dpkg-query", f"--admindir={admin}", "-W", "-f=${Status}", "kvarel"])
        self.assertEqual(status, "install ok installed")
        self.assertFalse(os.path.exists(os.path.join(root, "etc")))

        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assertTrue(must([os.path.join(root, "usr/bin", program), "--help"]).startswith(program + " - "))
        self.assertEqual(must([os.path.join(root, "usr/bin/kvarel"), "--version"]), f"Kvarel {VERSION}\n")
        must([os.path.join(root, "usr/bin/kvarel-check"), os.path.join(root, DOC, "examples/demo/Test.tst")])
        self.run_exam_session_on_demo(root)

        must(dpkg + ["--purge", "kvarel"])
        left = [os.path.relpath(os.path.join(folder, name), root)
                for folder, folders, files in os.walk(root) for name in files + folders]
        self.assertEqual(sorted(path for path in left if not path.startswith(("var", "dpkg.log"))), [])

    def run_exam_session_on_demo(self, root):
        """The installed session, set to the installed demo test, starts the installed program there: the
        operator's password and the registration lead to the demo's first question."""
        config = system_settings(os.path.join(self.work, "xdg"),
                                 ["[General]", f'TestFolder="{os.path.join(root, DOC, "examples/demo")}"'])
        with Session(window_manager=False) as session:
            pyatspi.Registry.getDesktop(0)  # before the session: see the end-to-end test of the session
            app = session.launch(os.path.join(root, "usr/bin/kvarel-session"), self.work, name="kvarel", xdg=config)
            app.focused("password text")
            app.type("jw")
            app.key("Return")
            for prompt, answer in (("Введите фамилию", "Petrov"), ("Введите номер группы", "7")):
                app.focused("text", prompt, window="Регистрация")
                app.type(answer)
                app.key("Return")
            app.click(app.find("push button", "Start"))
            app.wait_title("Вопрос  1 из 6")


if __name__ == "__main__":
    CPACK, BUILD, VERSION = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
