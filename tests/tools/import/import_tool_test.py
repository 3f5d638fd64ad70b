#!/usr/bin/python3
"""kvarel-import on a Russian bank exported from a learning system in each of
its three formats: the written test loads in kvarel-check with its pictures
shown and no warning, the report names every loss, and the exit code says
whether anything was lost or nothing was written. The author's guide quotes
--help as it stands.

Usage: import_tool_test.py KVAREL_IMPORT KVAREL_CHECK DOCS_DIR
"""
import base64
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import resource
import struct
import unittest
import zlib

from PIL import Image

IMPORT = CHECK = DOCS = None


def picture(kind, **extra):
    """A small picture of the kind, in bytes: a red square with a blue corner."""
    image = Image.new("RGBA" if kind == "PNG" else "RGB", (40, 30), (200, 30, 30, 255))
    for x in range(10):
        for y in range(10):
            image.putpixel((x, y), (20, 20, 200, 0 if extra.pop("see_through", False) else 255)
                           if kind == "PNG" else (20, 20, 200))
    out = io.BytesIO()
    if kind == "GIF" and extra.get("frames"):
        second = Image.new("RGB", (40, 30), (0, 200, 0))
        image.save(out, "GIF", save_all=True, append_images=[second], duration=100, loop=0)
    else:
        image.save(out, kind)
    return out.getvalue()


def embedded(name, data):
    return f'<file name="{name}" path="/" encoding="base64">{base64.b64encode(data).decode()}</file>'


def moodle_bank():
    png = Image.new("RGBA", (40, 30), (200, 30, 30, 255))
    png.putpixel((0, 0), (0, 0, 0, 0))
    out = io.BytesIO()
    png.save(out, "PNG")
    see_through = out.getvalue()
    questions = [
        '<question type="category"><category><text>$course$/top/Физика</text></category></question>',
        '<question type="multichoice"><name><text>Схема цепи</text></name>'
        '<questiontext format="html"><text><![CDATA[<p>Какой прибор показан на&nbsp;схеме?</p>'
        '<p><img src="@@PLUGINFILE@@/%D1%81%D1%85%D0%B5%D0%BC%D0%B0%201.png" alt=""></p>]]></text>'
        + embedded("схема 1.png", see_through) + '</questiontext><single>true</single>'
        '<answer fraction="100" format="html"><text><![CDATA[<p>Амперметр</p>]]></text></answer>'
        '<answer fraction="0" format="html"><text>Вольтметр</text></answer></question>',
        '<question type="multichoice"><name><text>Фотография</text></name>'
        '<questiontext format="html"><text><![CDATA[Что на фото? <img src="@@PLUGINFILE@@/photo.jpeg">'
        '<img src="@@PLUGINFILE@@/extra.png">]]></text>'
        + embedded("photo.jpeg", picture("JPEG")) + embedded("extra.png", picture("PNG")) + '</questiontext>'
        '<answer fraction="0"><text>Озеро</text></answer><answer fraction="100"><text>Провод</text></answer>'
        '<answer fraction="0"><text>Лампа</text></answer></question>',
        '<question type="multichoice"><name><text>Анимация</text></name>'
        '<questiontext format="html"><text><![CDATA[Какой цвет первым? <img src="@@PLUGINFILE@@/a.gif">]]></text>'
        + embedded("a.gif", picture("GIF", frames=2)) + '</questiontext>'
        '<answer fraction="100"><text>Красный</text></answer><answer fraction="0"><text>Зелёный</text></answer>'
        '</question>',
        '<question type="truefalse"><name><text>Старый рисунок</text></name>'
        '<questiontext format="moodle_auto_format"><text>Ток течёт от «+» к «−»?</text></questiontext>'
        '<image>old.bmp</image><image_base64>' + base64.b64encode(picture("BMP")).decode() + '</image_base64>'
        '<answer fraction="100"><text>true</text><feedback><text>Да, так принято.</text></feedback></answer>'
        '<answer fraction="0"><text>false</text></answer></question>',
        '<question type="multichoice"><name><text>Два верных</text></name>'
        '<questiontext format="html"><text>Какие из величин векторные?</text></questiontext>'
        '<single>false</single><answer fraction="50"><text>Сила</text></answer>'
        '<answer fraction="50"><text>Скорость</text></answer><answer fraction="0"><text>Масса</text></answer>'
        '</question>',
        '<question type="shortanswer"><name><text>Единица силы</text></name>'
        '<questiontext format="html"><text>Назовите единицу силы.</text></questiontext>'
        '<answer fraction="100"><text>Ньютон</text></answer></question>',
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n' + "\n".join(questions) + "\n</quiz>\n").encode()


def png_claiming(width, height):
    """A PNG whose header claims width x height, with the pixels of one row only."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0" * (1 + 3 * 64)))
            + chunk(b"IEND", b""))


def pictured_bank(pictures):
    """A Moodle XML bank of one question for each (name, bytes) picture."""
    questions = [
        f'<question type="multichoice"><name><text>Рисунок {i + 1}</text></name>'
        f'<questiontext format="html"><text><![CDATA[Что это? <img src="@@PLUGINFILE@@/{name}">]]></text>'
        + embedded(name, data) + '</questiontext>'
        '<answer fraction="100"><text>Да</text></answer><answer fraction="0"><text>Нет</text></answer></question>'
        for i, (name, data) in enumerate(pictures)]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<quiz>\n' + "\n".join(questions) + "\n</quiz>\n").encode()


GIFT = """// Тест по информатике
$CATEGORY: $course$/top/Информатика

::Байт::Сколько битов в одном байте? {
=Восемь
~Четыре
~Шестнадцать
}

::Двоичная::[html]<p>Какое число записано в <b>двоичной</b> системе?</p> {=1101 ~19A ~1012}

::Клавиатура:: Клавиатура — устройство ввода. {TRUE}

::Знаки::Что означает знак \\= в выражении a \\= b?\\nВыберите ответ. {=присваивание ~сравнение}
"""

AIKEN = """Сколько будет 2 + 2?
А) Три
Б) Четыре
В) Пять
ОТВЕТ: Б

Столица России?
A. Москва
B. Казань
ANSWER: A
"""


class ImportTool(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-import-")

    def tearDown(self):
        shutil.rmtree(self.work)

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_import(self, *args):
        return subprocess.run([IMPORT, *args], capture_output=True, encoding="utf-8", timeout=60)

    def check(self, folder):
        run = subprocess.run([CHECK, "--json", os.path.join(folder, "Test.tst")], capture_output=True,
                             encoding="utf-8", timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return json.loads(run.stdout)

    def test_moodle_xml_with_pictures(self):
        bank = self.write("bank.xml", moodle_bank())
        folder = os.path.join(self.work, "test")
        run = self.run_import(bank, folder)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        report = self.check(folder)
        self.assertEqual(report["warnings"], [])
        self.assertEqual(report["loadedCount"], 4)
        self.assertEqual(report["askCount"], 4)
        self.assertEqual([q["imageFile"] for q in report["questions"]],
                         ["image\\q1.bmp", "image\\q2.jpg", "image\\q3.bmp", "image\\q4.bmp"])
        self.assertEqual(report["questions"][0]["text"], "Какой прибор показан на схеме?\r")
        self.assertEqual(report["questions"][3]["answers"], ["Верно\r", "Неверно\r"])
        self.assertEqual(report["questions"][3]["scores"], [1, 0])
        self.assertEqual(report["questions"][1]["scores"], [0, 1, 0])
        self.assertEqual(report["questions"][3]["text"], "Ток течёт от «+» к «?»?\r")
        for line in ("Вопросов в банке: 6.",
                     "«Два верных»: верных ответов несколько, а в тесте у вопроса один верный ответ.",
                     "«Единица силы»: такого типа вопросов в тесте нет: вопрос с кратким ответом.",
                     "«Схема цепи»: рисунок «схема 1.png»: прозрачные места стали белыми.",
                     "«Фотография»: рисунок «extra.png» не перенесён: в тесте у вопроса один рисунок.",
                     "«Анимация»: рисунок «a.gif»: из 2 кадров анимации перенесён первый.",
                     "«Старый рисунок»: символов нет в Windows-1251, они заменены на «?» или убраны: −.",
                     "«Старый рисунок»: не перенесено: отзывы к ответам.",
                     "Тест записан с потерями: они перечислены выше."):
            self.assertIn(line, run.stdout)
        with open(os.path.join(folder, "image", "q2.jpg"), "rb") as kept:
            self.assertEqual(kept.read(), picture("JPEG"), "a JPEG is kept as it is")
        converted = Image.open(os.path.join(folder, "image", "q1.bmp"))
        self.assertEqual(converted.getpixel((0, 0)), (255, 255, 255))
        self.assertEqual(converted.getpixel((20, 20)), (200, 30, 30))
        for grade in ("dog5.bmp", "dog4.bmp", "dog3.bmp", "dog2.bmp"):
            self.assertTrue(os.path.isfile(os.path.join(folder, "image", grade)))

    def test_a_sealed_import_is_the_plain_test_and_nothing_else_is_written(self):
        bank = self.write("bank.xml", moodle_bank())
        plain, sealed = os.path.join(self.work, "plain"), os.path.join(self.work, "sealed")
        self.assertEqual(self.run_import(bank, plain).returncode, 1)
        run = subprocess.run([IMPORT, "--seal", "2", bank, sealed], input="jw\nоц\n", capture_output=True,
                             encoding="utf-8", timeout=60)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertEqual(os.listdir(sealed), ["Test.kvt"])
        for password in ("jw", "оц"):
            opened = subprocess.run([CHECK, "--json", "--seed", "3", os.path.join(sealed, "Test.kvt")],
                                    input=password + "\n", capture_output=True, encoding="utf-8", timeout=60)
            shown = subprocess.run([CHECK, "--json", "--seed", "3", os.path.join(plain, "Test.tst")],
                                   capture_output=True, encoding="utf-8", timeout=60)
            self.assertEqual(opened.returncode, 0, opened.stdout + opened.stderr)
            self.assertEqual(json.loads(opened.stdout), json.loads(shown.stdout))
        wrong = subprocess.run([CHECK, os.path.join(sealed, "Test.kvt")], input="JW\n", capture_output=True,
                               encoding="utf-8", timeout=60)
        self.assertEqual(wrong.returncode, 2)
        self.assertIn("Пароль не открывает запечатанный тест", wrong.stderr)
        again = subprocess.run([IMPORT, "--seal", "1", bank, sealed], input="jw\n", capture_output=True,
                               encoding="utf-8", timeout=60)
        self.assertEqual(again.returncode, 2)
        self.assertIn("уже есть Test.kvt", again.stderr)

    def test_a_picture_claiming_more_pixels_than_the_program_shows_is_refused_before_decoding(self):
        bank = self.write("huge.xml", pictured_bank([("huge.png", png_claiming(30000, 30000))]))
        folder = os.path.join(self.work, "huge")

        def bounded():
            # Far below the 2.7 GB its pixels would take.
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
        run = subprocess.run([IMPORT, bank, folder], capture_output=True, encoding="utf-8", timeout=60,
                             preexec_fn=bounded)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("«Рисунок 1»: рисунок «huge.png» не перенесён: рисунок слишком велик: 30000×30000 точек, "
                      "а программа показывает рисунки не больше 200 млн точек.", run.stdout)
        self.assertEqual(os.listdir(os.path.join(folder, "image")).count("q1.bmp"), 0)
        self.assertEqual(self.check(folder)["questions"][0]["imageFile"], "")

    def test_pictures_are_converted_one_at_a_time(self):
        # Each of these takes 27 MB as a bitmap: all of them together more than the bound.
        image = Image.new("RGB", (3000, 3000), (30, 120, 200))
        out = io.BytesIO()
        image.save(out, "PNG")
        count = 12
        bank = self.write("many.xml", pictured_bank([(f"p{i}.png", out.getvalue()) for i in range(count)]))
        folder = os.path.join(self.work, "many")
        child = subprocess.Popen([IMPORT, bank, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        stdout, stderr = child.stdout.read(), child.stderr.read()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(child.returncode, 0, (stdout + stderr).decode())
        self.assertEqual(len([name for name in os.listdir(os.path.join(folder, "image")) if name.startswith("q")]),
                         count)
        peak = usage.ru_maxrss * 1024
        bitmap = 54 + 3000 * 3000 * 3
        self.assertLess(peak, 5 * bitmap, f"peak {peak >> 20} MB for {count} bitmaps of {bitmap >> 20} MB")
        converted = Image.open(os.path.join(folder, "image", f"q{count}.bmp"))
        self.assertEqual(converted.getpixel((2999, 2999)), (30, 120, 200))

    def test_gift_and_aiken_in_russian_lose_nothing(self):
        for name, data, questions in (("bank.gift", GIFT.encode(), 4),
                                      ("bank.txt", AIKEN.replace("\n", "\r\n").encode("cp1251"), 2)):
            with self.subTest(bank=name):
                folder = os.path.join(self.work, name + ".test")
                run = self.run_import("--time", "10", "--grades", "5:90,4:75,3:50", self.write(name, data), folder)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn("Тест записан без потерь.", run.stdout)
                report = self.check(folder)
                self.assertEqual(report["warnings"], [])
                self.assertEqual(report["loadedCount"], questions)
                self.assertEqual(report["timeLimit"], 10)
                self.assertEqual(report["thresholds"][3], 0)
                with open(os.path.join(folder, "Test.tst"), "rb") as written:
                    self.assertNotIn(b"\n", written.read().replace(b"\r\n", b""))

    def test_gift_texts(self):
        folder = os.path.join(self.work, "gift")
        self.run_import(self.write("bank.gift", GIFT.encode()), folder)
        questions = self.check(folder)["questions"]
        self.assertEqual(questions[1]["text"], "Какое число записано в двоичной системе?\r")
        self.assertEqual(questions[2]["answers"], ["Верно\r", "Неверно\r"])
        self.assertEqual(questions[3]["text"], "Что означает знак = в выражении a = b?\rВыберите ответ.\r")

    def test_nothing_written(self):
        many = "\n\n".join(f"Вопрос {i}? {{=да ~нет}}" for i in range(51)).encode()
        cases = (
            ("too many", [self.write("many.gift", many)],
             "В банке 51 вопрос, которые можно перенести, а в тесте их может быть не больше 50."),
            ("no usable question", [self.write("short.gift", "Столица? {=Париж}".encode())],
             "В банке нет ни одного вопроса, который можно перенести в тест."),
            ("missing bank", [os.path.join(self.work, "nothing.xml")], "не удаётся прочесть"),
            ("a folder for a bank", [self.work], "не удаётся прочесть"),
            ("broken XML", [self.write("broken.xml", b"<quiz><question type='truefalse'>")], "файл XML повреждён"),
            ("unknown format", [self.write("plain.txt", "Просто текст".encode())], "--format"),
            ("bad option", ["--time", "0", self.write("x.gift", b"Q {T}")], "--time"),
            ("bad grades", ["--grades", "4:70", self.write("y.gift", b"Q {T}")], "--grades"),
        )
        for name, args, message in cases:
            with self.subTest(case=name):
                folder = os.path.join(self.work, "out-" + name.replace(" ", "-"))
                run = self.run_import(*args, folder)
                self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
                self.assertIn(message, run.stdout + run.stderr)
                self.assertFalse(os.path.exists(folder), "nothing may be written")
        chosen = os.path.join(self.work, "first")
        self.assertEqual(self.run_import("--first", "50", self.write("many.gift", many), chosen).returncode, 0)
        self.assertEqual(self.check(chosen)["loadedCount"], 50)

    def test_an_existing_test_is_replaced_only_when_forced(self):
        folder = os.path.join(self.work, "test")
        os.makedirs(folder)
        self.write("test/Test.tst", b"old")
        bank = self.write("bank.txt", AIKEN.encode())
        run = self.run_import(bank, folder)
        self.assertEqual(run.returncode, 2)
        self.assertIn("уже есть Test.tst", run.stderr)
        with open(os.path.join(folder, "Test.tst"), "rb") as old:
            self.assertEqual(old.read(), b"old")
        self.assertEqual(self.run_import("--force", bank, folder).returncode, 0)
        self.assertEqual(self.check(folder)["loadedCount"], 2)
        os.remove(os.path.join(folder, "Test.tst"))
        os.symlink(os.path.join(self.work, "elsewhere"), os.path.join(folder, "Test.tst"))
        self.assertEqual(self.run_import("--force", bank, folder).returncode, 2)
        self.assertFalse(os.path.exists(os.path.join(self.work, "elsewhere")), "never written through a link")

    def test_categories_become_sections_and_the_banks_shuffle_the_tests(self):
        gift = GIFT + "\n$CATEGORY: $course$/top/Математика\n\n::Сумма::2 + 3 = ? {=5 ~6 ~7}\n\n" \
            "::Разность::7 - 4 = ? {=3 ~2 ~4}\n"
        folder = os.path.join(self.work, "sections")
        run = self.run_import("--ask-per-category", "2", "--ask-in", "Математика=1", self.write("bank.gift", gift.encode()),
                              folder)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("Раздел «Информатика»: вопросов 4, задаётся 2.", run.stdout)
        self.assertIn("Раздел «Математика»: вопросов 2, задаётся 1.", run.stdout)
        report = self.check(folder)
        self.assertEqual(report["askCount"], 3)
        self.assertEqual([(s["title"], s["questions"], s["asks"]) for s in report["options"]["sections"]],
                         [("Информатика", [1, 2, 3, 4], 2), ("Математика", [5, 6], 1)])
        self.assertEqual(report["options"]["mistakes"], [])
        self.assertFalse(report["options"]["shuffleAnswers"])
        self.assertEqual(report["warnings"], [])
        with open(os.path.join(folder, "Test.opt"), "rb") as options:
            self.assertTrue(options.read().startswith(b"\xef\xbb\xbf# "))

        xml = pictured_bank([]).replace(b"</quiz>", (
            '<question type="multichoice"><name><text>Порядок</text></name><questiontext format="html"><text>'
            'Что больше?</text></questiontext><shuffleanswers>1</shuffleanswers>'
            '<answer fraction="100"><text>Три</text></answer><answer fraction="0"><text>Два</text></answer>'
            '<answer fraction="0"><text>Ни один из ответов</text></answer></question></quiz>').encode())
        run = self.run_import("--force", self.write("bank.xml", xml), folder)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("Ответы перемешиваются (Test.opt).", run.stdout)
        report = json.loads(subprocess.run([CHECK, "--json", "--seed", "4", os.path.join(folder, "Test.tst")],
                                           capture_output=True, encoding="utf-8", timeout=60).stdout)
        self.assertEqual(report["options"]["sections"], [])
        self.assertTrue(report["options"]["shuffleAnswers"])
        self.assertEqual(report["options"]["answerOrders"][0][2], 3, "the pinned answer stays last")

        # A bank that neither shuffles nor has sections leaves no options file behind.
        self.assertEqual(self.run_import("--force", self.write("bank.txt", AIKEN.encode()), folder).returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(folder, "Test.opt")))
        self.assertNotIn("options", self.check(folder))

    def test_an_options_file_is_replaced_only_when_forced(self):
        folder = os.path.join(self.work, "test")
        os.makedirs(folder)
        self.write("test/Test.opt", b"old")
        bank = self.write("bank.txt", AIKEN.encode())
        run = self.run_import(bank, folder)
        self.assertEqual(run.returncode, 2)
        self.assertIn("уже есть Test.opt", run.stderr)
        self.assertEqual(self.run_import("--ask", "1", "--ask-in", "x=1", bank, folder).returncode, 2)

    def test_guides_report_is_what_the_tool_says_of_its_example(self):
        with open(os.path.join(DOCS, "author.md"), encoding="utf-8") as guide:
            blocks = re.findall(r"```text\n(.*?)```", guide.read(), re.S)
        bank = next(block for block in blocks if block.startswith("$CATEGORY:"))
        report = next(block for block in blocks if block.startswith("Вопросов в банке:"))
        path = self.write("informatika.gift", bank.encode())
        run = subprocess.run([IMPORT, path, "Информатика"], cwd=self.work, capture_output=True, encoding="utf-8",
                             timeout=60)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, report)
        self.assertEqual(self.check(os.path.join(self.work, "Информатика"))["warnings"], [])

    def test_guide_quotes_help(self):
        text = subprocess.run([IMPORT, "--help"], check=True, capture_output=True, encoding="utf-8").stdout
        with open(os.path.join(DOCS, "author.md"), encoding="utf-8") as guide:
            author = guide.read()
        lines = text.rstrip("\n").split("\n")
        sections = [next(line for line in lines if line.startswith("Использование:"))]
        for heading in ("Параметры:", "Код выхода:"):
            start = lines.index(heading)
            end = lines.index("", start) if "" in lines[start:] else len(lines)
            sections.append("\n".join(lines[start:end]))
        for section in sections:
            self.assertTrue(section in author, f"author.md does not quote:\n{section}")


def main():
    global IMPORT, CHECK, DOCS
    IMPORT, CHECK, DOCS = (os.path.abspath(arg) for arg in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0]], verbosity=2)


if __name__ == "__main__":
    main()
