#!/usr/bin/python3
"""The guides against the programs: every example test file of the guides
loads in kvarel-check as the guide says, the guides quote each program's
--help as it stands, the manual pages say what --help says, and the settings
and session names the operator's guide has written are the ones the sources
read and install.

Usage: docs_test.py --docs DIR --demo-images DIR --man DIR
                    --kvarel EXE --check EXE --passwd EXE --results EXE --session EXE
                    --import EXE --programs NAME,... --description FILE --changelog FILE
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ARGS = None
FENCE = re.compile(r"^(\s*)```(.*)$")
GUIDES = ("operator.md", "author.md")


def help_env():
    # The settings file's default place, as the manual pages show it.
    env = {key: value for key, value in os.environ.items() if key != "XDG_CONFIG_DIRS"}
    env["LC_ALL"] = "C.UTF-8"
    return env


def help_text(program):
    return subprocess.run([program, "--help"], check=True, capture_output=True, encoding="utf-8",
                          env=help_env()).stdout


def fenced_blocks(markdown):
    """(info string, lines) of every fenced block, indentation removed."""
    blocks, lines = [], markdown.split("\n")
    i = 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        i += 1
        if not opening:
            continue
        indent, info = len(opening.group(1)), opening.group(2).strip()
        body = []
        while not FENCE.match(lines[i]):
            body.append(lines[i][indent:])
            i += 1
        i += 1
        blocks.append((info, body))
    return blocks


def read_guide(name):
    with open(os.path.join(ARGS.docs, name), encoding="utf-8") as guide:
        return guide.read()


def help_sections(text):
    """The usage line and the blocks under the headings "Параметры:" and "Код выхода:"."""
    lines = text.rstrip("\n").split("\n")
    sections = [next(line for line in lines if line.startswith("Использование:"))]
    for heading in ("Параметры:", "Код выхода:"):
        if heading in lines:
            start = lines.index(heading)
            end = lines.index("", start) if "" in lines[start:] else len(lines)
            sections.append("\n".join(lines[start:end]))
    return sections


def plain(text):
    text = re.sub(r"\x1b\[[0-9;]*m", "", text)
    return " ".join(re.sub(r".\x08", "", text).split())


class ExampleFiles(unittest.TestCase):
    """Each ```tst block is a whole test file; the test writes it as an author
    saves it, in Windows-1251 with CR LF, next to the demo test's pictures. An
    ```opt block right after it is its options file, written in UTF-8 with a
    byte order mark; its seed=N is the draw's, so that the report shown is
    the one kvarel-check gives."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-docs-")
        shutil.copytree(ARGS.demo_images, os.path.join(self.work, "image"))

    def tearDown(self):
        shutil.rmtree(self.work)

    def check(self, lines, *options):
        path = os.path.join(self.work, "Test.tst")
        if self.options is not None:
            with open(os.path.join(self.work, "Test.opt"), "wb") as options_file:
                options_file.write(b"\xef\xbb\xbf" + ("\r\n".join(self.options) + "\r\n").encode("utf-8"))
        elif os.path.exists(os.path.join(self.work, "Test.opt")):
            os.remove(os.path.join(self.work, "Test.opt"))
        with open(path, "wb") as test_file:
            test_file.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))
        return subprocess.run([ARGS.check, *options, path], capture_output=True, encoding="utf-8")

    def test_every_example_loads_as_its_guide_says(self):
        examples = 0
        for guide in GUIDES:
            blocks = fenced_blocks(read_guide(guide))
            for index, (info, lines) in enumerate(blocks):
                words = info.split()
                if not words or words[0] != "tst":
                    continue
                examples += 1
                with self.subTest(guide=guide, example=lines[0]):
                    marks = dict(word.partition("=")[::2] for word in words[1:])
                    self.options, seed = None, []
                    if index + 1 < len(blocks) and blocks[index + 1][0].split()[:1] == ["opt"]:
                        opt_marks = dict(word.partition("=")[::2] for word in blocks[index + 1][0].split()[1:])
                        self.options = blocks[index + 1][1]
                        seed = ["--seed", opt_marks["seed"]] if "seed" in opt_marks else []
                        index += 1
                    report = json.loads(self.check(lines, "--json", *seed).stdout)
                    if "broken" in marks:
                        self.assertFalse(report["ok"], "the example was meant to be broken")
                    else:
                        self.assertTrue(report["ok"], report["error"])
                        self.assertEqual(report["loadedCount"], int(marks["questions"]))
                        self.assertEqual(report["askCount"], int(marks["ask"]))
                        self.assertEqual(report["warnings"], [])
                    shown = blocks[index + 1] if index + 1 < len(blocks) else ("", [])
                    if self.options is not None:
                        self.assertEqual(report["options"]["mistakes"] != [], "broken" in marks)
                    if shown[0] == "text kvarel-check":
                        run = self.check(lines, *seed)
                        self.assertEqual(run.returncode, 1 if "broken" in marks else 0)
                        self.assertEqual(run.stdout, "\n".join(shown[1]) + "\n")
        self.assertGreaterEqual(examples, 3, "the author's guide lost its ```tst examples")


class HelpInGuides(unittest.TestCase):
    """The guides quote the usage, options and exit codes in --help's own words."""

    def test_guides_quote_help(self):
        for guide, program in (("author.md", ARGS.check), ("operator.md", ARGS.passwd), ("operator.md", ARGS.seal),
                               ("operator.md", ARGS.kvarel), ("operator.md", ARGS.results), ("operator.md", ARGS.session),
                               ("author.md", ARGS.import_)):
            text = read_guide(guide)
            for section in help_sections(help_text(program)):
                with self.subTest(guide=guide, section=section.split("\n")[0]):
                    self.assertTrue(section in text, f"{guide} does not quote:\n{section}")


class ManualPages(unittest.TestCase):
    """The pages are made from --help; this shows that nothing was lost or
    garbled on the way, and that man and apropos read them."""

    def test_pages_say_what_help_says(self):
        for program in (ARGS.kvarel, ARGS.check, ARGS.passwd, ARGS.results, ARGS.seal, ARGS.session, ARGS.import_):
            name = os.path.basename(program)
            page = os.path.join(ARGS.man, name + ".1.gz")
            with self.subTest(page=name):
                env = dict(help_env(), MANWIDTH="80")
                shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                                       encoding="utf-8", env=env)
                self.assertEqual(shown.returncode, 0)
                self.assertEqual(shown.stderr, "", "groff warnings")
                rendered = plain(shown.stdout)
                text = help_text(program)
                for line in text.rstrip("\n").split("\n"):
                    if not line:
                        continue
                    if line.startswith("Использование:"):
                        line = line[len("Использование:"):]
                    elif line.endswith(":") and not line[0].isspace():
                        line = line[:-1].upper()
                    self.assertTrue(plain(line) in rendered, f"the page lost: {line}")
                whatis = subprocess.run(["lexgrog", page], capture_output=True, encoding="utf-8", env=env)
                self.assertEqual(whatis.stdout.strip(), f'{page}: "{text.split(chr(10))[0]}"')


class SettingsInGuides(unittest.TestCase):
    """The settings and session names that the operator's guide has the
    administrator write are the ones the programs read and the package installs."""

    @staticmethod
    def source(*parts):
        """A path in the source tree, which holds the guides' folder."""
        return os.path.join(os.path.dirname(os.path.abspath(ARGS.docs)), *parts)

    def setting_keys(self):
        keys = set()
        for folder in ("app", "run", "tools", "platform"):
            for place, _, names in os.walk(self.source(folder)):
                for name in names:
                    if name.endswith((".h", ".cpp")):
                        with open(os.path.join(place, name), encoding="utf-8") as text:
                            keys.update(re.findall(r'constexpr const char\* \w+Key = "(\w+)";', text.read()))
        return keys

    def ini_blocks(self):
        return [lines for info, lines in fenced_blocks(read_guide("operator.md")) if info == "ini"]

    def test_program_settings_are_keys_the_programs_read(self):
        known = self.setting_keys()
        self.assertIn("TestFolder", known, "no setting keys found in the sources")
        written = 0
        for lines in self.ini_blocks():
            if lines[0] != "[General]":
                continue  # another program's file: a login manager's, Samba's
            for line in lines[1:]:
                if not line.strip():
                    continue
                key = line.partition("=")[0].strip()
                written += 1
                with self.subTest(line=line):
                    self.assertIn(key, known)
        self.assertGreaterEqual(written, 3, "the guide lost its settings examples")

    def test_login_managers_get_the_session_the_package_installs(self):
        with open(self.source("packaging", "CMakeLists.txt"), encoding="utf-8") as text:
            installed = re.findall(r"install\(FILES (\S+)\.desktop DESTINATION share/xsessions\)", text.read())
        self.assertEqual(len(installed), 1, "the package's exam session file")
        named = []
        for lines in self.ini_blocks():
            for line in lines:
                key, _, value = line.partition("=")
                if key in ("autologin-session", "Session", "XSession"):
                    named.append((key, value.removesuffix(".desktop")))
        self.assertEqual({key for key, _ in named}, {"autologin-session", "Session", "XSession"})
        for key, value in named:
            with self.subTest(key=key):
                self.assertEqual(value, installed[0])
        self.assertIn(f"/usr/share/xsessions/{installed[0]}.desktop", read_guide("operator.md"))

    def test_session_installed_from_the_sources_is_linked_where_login_managers_look(self):
        with open(self.source("packaging", "CMakeLists.txt"), encoding="utf-8") as text:
            entry = re.search(r"install\(FILES (\S+\.desktop) DESTINATION (share/xsessions)\)", text.read())
        with open(self.source("README.md"), encoding="utf-8") as readme:
            prefix = re.search(r"cmake --install build --prefix (\S+)", readme.read()).group(1)
        self.assertIn(f"sudo ln -s {prefix}/{entry.group(2)}/{entry.group(1)} /usr/share/xsessions/\n",
                      read_guide("operator.md"))


def section(markdown, heading):
    """The text under a heading, up to the next heading of its level or above."""
    start = markdown.index(heading + "\n")
    level = heading.split(" ")[0]
    ends = [markdown.find("\n" + "#" * depth + " ", start + len(heading)) for depth in range(1, len(level) + 1)]
    ends = [end for end in ends if end >= 0]
    return markdown[start:min(ends) if ends else len(markdown)]


NUMBERS = {4: "четыре", 5: "пять", 6: "шесть", 7: "семь", 8: "восемь"}


class ProgramLists(unittest.TestCase):
    """Every text that lists the programs names the ones the build installs, in
    the build's order."""

    def named(self, text):
        return list(dict.fromkeys(re.findall(r"\bkvarel(?:-[a-z]+)?\b", text)))

    def test_operator_guide_installs_every_program_with_its_page(self):
        install = section(read_guide("operator.md"), "## Установка")
        paragraph = install[install.index("Пакет ставит"):].split("\n\n")[0]
        self.assertIn(f"Пакет ставит {NUMBERS[len(ARGS.programs)]} программ", paragraph)
        self.assertEqual(re.findall(r"`(kvarel[a-z-]*)`\s+\(", paragraph), ARGS.programs)
        self.assertEqual(re.findall(r"`man (kvarel[a-z-]*)`", paragraph), ARGS.programs)

    def test_operator_guide_removes_the_settings_file_the_package_leaves(self):
        settings = re.search(r"по умолчанию (/\S+)\)", help_text(ARGS.passwd)).group(1)
        install = section(read_guide("operator.md"), "## Установка")
        self.assertIn(f"sudo rm -r {os.path.dirname(settings)}\n", install)

    def test_readme_names_every_manual_page(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(ARGS.docs)), "README.md"), encoding="utf-8") as readme:
            self.assertEqual(re.findall(r"`man (kvarel[a-z-]*)`", readme.read()), ARGS.programs)

    def test_kvarel_help_sees_every_other_page(self):
        see_also = help_text(ARGS.kvarel).split("См. также:\n")[1]
        self.assertEqual(["kvarel", *re.findall(r"(kvarel[a-z-]*)\(1\)", see_also)], ARGS.programs)

    def test_package_description_names_every_program(self):
        with open(ARGS.description, encoding="utf-8") as description:
            self.assertEqual(self.named(description.read()), ARGS.programs)

    def test_newest_changelog_entry_names_every_program(self):
        with open(ARGS.changelog, encoding="utf-8") as changelog:
            newest = changelog.read().split("\n -- ")[0]
        self.assertEqual(self.named(newest.split("\n", 1)[1]), ARGS.programs)


# Wordings the guides and the programs' own texts once had, each with the word that replaced it.
MISWORDINGS = (
    ("a set-up is «схема», not «устройство»", r"[Уу]стройств\w* (из|которое)|это устройство|При устройстве"),
    ("a login shell is «командная оболочка»", r"командн\w+ строк\w* (под|\(оболочка)|(без|нет) командной строки"),
    ("a file one relies on is one to «доверять»", r"\b(верит|верить|верят)\b"),
    ("a session or program «завершается»", r"\bкончается\b"),
    ("a character is «символ», as in kvarel-check", r"(?<![а-яёА-ЯЁ])[Зз]нак(|а|ов|и|ом|ами)\b"),
    ("an attempt's states agree with «попытка»", r"\bзавершён\b"),
)


class Wording(unittest.TestCase):
    def texts(self):
        source = os.path.dirname(os.path.abspath(ARGS.docs))
        for name in (*[os.path.join(ARGS.docs, guide) for guide in GUIDES], os.path.join(source, "README.md"),
                     *[os.path.join(source, "packaging", entry) for entry in ("kvarel.desktop", "kvarel-exam.desktop")]):
            with open(name, encoding="utf-8") as text:
                yield os.path.basename(name), text.read()
        for program in (ARGS.kvarel, ARGS.check, ARGS.passwd, ARGS.results, ARGS.seal, ARGS.session, ARGS.import_):
            yield os.path.basename(program) + " --help", help_text(program)

    def test_texts_keep_to_the_words_chosen(self):
        for name, text in self.texts():
            for rule, wrong in MISWORDINGS:
                with self.subTest(text=name, rule=rule):
                    self.assertEqual([found.group(0) for found in re.finditer(wrong, text)], [])


class ProgramHelp(unittest.TestCase):
    def test_windowed_programs_answer_help_and_version_without_a_display(self):
        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "xcb"  # a window would abort here
        for program, argument, start in ((ARGS.kvarel, "--help", "kvarel - "), (ARGS.kvarel, "-h", "kvarel - "),
                                         (ARGS.kvarel, "--version", "Kvarel "),
                                         (ARGS.session, "--help", "kvarel-session - ")):
            with self.subTest(program=os.path.basename(program), argument=argument):
                run = subprocess.run([program, argument], capture_output=True, encoding="utf-8", env=env,
                                     timeout=30)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(run.stdout.startswith(start), run.stdout)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--docs", "--demo-images", "--man", "--kvarel", "--check", "--passwd", "--results", "--seal", "--session"):
        parser.add_argument(option, required=True)
    parser.add_argument("--import", dest="import_", required=True)
    parser.add_argument("--programs", required=True, type=lambda names: names.split(","))
    parser.add_argument("--description", required=True)
    parser.add_argument("--changelog", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
