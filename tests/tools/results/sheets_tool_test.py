#!/usr/bin/python3
"""kvarel-results --xlsx and --pdf as the teacher opens them. The workbook is
opened by LibreOffice (headless), every sheet converted back to CSV and each
cell compared with what kvarel-results itself wrote into its CSV and its HTML
report; a flat OpenDocument copy shows which cells are dates, durations and
numbers, the grades' colours, the frozen headers and the widths. The printed
sheets are drawn by kvarel-results with no display at all, then rendered page
by page by pdftoppm and read back by pdftotext.

Usage: sheets_tool_test.py KVAREL_RESULTS
"""
import csv
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import results_tool_test as room  # noqa: E402  the records and the small class of the report's own test

TOOL = None
NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
      "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
      "config": "urn:oasis:names:tc:opendocument:xmlns:config:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
# A Russian decimal as the report writes it, "−6,0" or "60,0 %", and as LibreOffice shows it.
def as_shown(decimal):
    return decimal.replace("\u2212", "-").replace(",", ".").replace(" %", "%")


def q(tag):
    prefix, name = tag.split(":")
    return "{%s}%s" % (NS[prefix], name)


def quiet_env():
    """No display, no runtime folder: the report as cron or ssh runs it."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                                            "QT_QPA_PLATFORM")}
    env.update({"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
    return env


class Class(unittest.TestCase):
    """The small class of the item analysis (with its test file), and beside it an attempt cut short, one that
    ran out of time, one continued with extra time, a name a spreadsheet would take for a formula, and one
    in doubt."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kvarel-sheets-")
        test = os.path.join(cls.work, "tests", "Информатика", "Test.tst")
        os.makedirs(os.path.dirname(test))
        with open(test, "wb") as out:
            out.write(room.test_file())
        with open(test, "rb") as source:
            cls.sha = hashlib.sha256(source.read()).hexdigest()
        cls.folder = os.path.join(cls.work, "share")

        def put(rec, answers=None):
            rec["test"].update({"path": test, "sha256": cls.sha})
            for question, answer in zip(rec["questions"], answers or []):
                question.update({"answer": answer, "answerText": f"Ответ {answer}"})
            room.put(cls.folder, rec)
            return rec

        for i, (answers, grade) in enumerate(room.SMALL_CLASS):
            scores = [room.KEY[n + 1][a - 1] for n, a in enumerate(answers)]
            rec = room.record(f"Ученик {i}", "8А", room.at(f"10:{i:02}:00"), scores, grade,
                              ended=room.at(f"10:{i:02}:30"), ident=f"{i + 1:08}")
            rec["questions"][0]["text"] = room.QUESTION_ONE
            put(rec, answers)
        put(room.record("Незаконченный", "8Б", room.at("11:00:00"), [1], updated=room.at("11:03:00"),
                        ident="000000aa"), [1])
        put(room.record("=Формула", "8Б", room.at("11:10:00"), [0, 0, 1], 2, ended=room.at("11:30:00"),
                        ended_by="timeout", time_left="0:00", ident="000000bb"), [2, 1, 1])
        continued = room.record("Продолженная", "8Б", room.at("11:20:00"), [1, 2, 1], 5, ended=room.at("11:50:00"),
                                ident="000000cc")
        continued.update({"format": "kvarel-result/2", "order": [1, 2, 3], "onScreen": 0, "secondsUsed": 900,
                          "version": 9, "claim": 1, "rightAnswers": 3, "points": 4,
                          "resumes": [{"at": room.at("11:40:00"), "station": "room12-st03", "secondsUsed": 300,
                                       "fromVersion": 4}],
                          "extraMinutes": 5, "extraTime": [{"at": room.at("11:41:00"), "minutes": 5}]})
        put(continued, [1, 2, 2])
        # More right answers than answers: held apart.
        doubtful = room.record("Сомнительный", "8Б", room.at("12:00:00"), [1, 1, 1], 5, ended=room.at("12:05:00"),
                               ident="000000dd")
        doubtful.update({"answered": 2})
        put(doubtful, [1, 2, 2])

        cls.csv, cls.html = os.path.join(cls.work, "report.csv"), os.path.join(cls.work, "report.html")
        cls.xlsx, cls.pdf = os.path.join(cls.work, "report.xlsx"), os.path.join(cls.work, "sheets.pdf")
        cls.report = subprocess.run([TOOL, "--csv", cls.csv, "--html", cls.html, "--xlsx", cls.xlsx, "--pdf", cls.pdf,
                                  cls.folder], capture_output=True, encoding="utf-8", env=quiet_env())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)


class Workbook(Class):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        office = ["soffice", f"-env:UserInstallation=file://{cls.work}/office", "--headless", "--norestore"]
        # Separator ;, quote ", UTF-8, from line 1, every sheet to its own file, each cell as shown.
        options = "59,34,76,1,,0,false,true,true,false,false,-1"
        cls.sheets_folder = os.path.join(cls.work, "sheets")
        for target, folder in ((f"csv:Text - txt - csv (StarCalc):{options}", cls.sheets_folder),
                               ("fods", os.path.join(cls.work, "flat"))):
            subprocess.run(office + ["--convert-to", target, "--outdir", folder, cls.xlsx], check=True,
                           capture_output=True, timeout=120, env=quiet_env())
        cls.flat = ET.parse(os.path.join(cls.work, "flat", "report.fods")).getroot()

    def sheet(self, name):
        with open(os.path.join(self.sheets_folder, f"report-{name}.csv"), encoding="utf-8", newline="") as data:
            return list(csv.reader(data, delimiter=";"))

    def flat_rows(self, name):
        """Per row of the sheet its cells as (type, value, style), the repeated ones written out."""
        table = next(t for t in self.flat.iter(q("table:table")) if t.get(q("table:name")) == name)
        rows = []
        for row in table.iter(q("table:table-row")):
            cells = []
            for cell in row.findall(q("table:table-cell")):
                kind = cell.get(q("office:value-type"))
                value = (cell.get(q("office:date-value")) or cell.get(q("office:time-value")) or
                         cell.get(q("office:value")) or "\n".join("".join(p.itertext())
                                                                   for p in cell.findall(q("text:p"))))
                cells += [(kind, value, cell.get(q("table:style-name")))] * int(
                    cell.get(q("table:number-columns-repeated"), "1"))
            rows.append(cells)
        return rows

    def style(self, name, family):
        styles = self.flat.find(q("office:automatic-styles"))
        return next(s for s in styles.findall(q("style:style"))
                    if s.get(q("style:name")) == name and s.get(q("style:family")) == family)

    def html_dom(self):
        with open(self.html, encoding="utf-8") as page:
            return room.DomPage(page.read())

    def test_every_sheet_is_there(self):
        names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(self.sheets_folder, "*.csv")))
        self.assertEqual(names, sorted(f"report-{n}.csv" for n in ("Попытки", "Вопросы", "Тесты", "Ответы 1")))

    def test_the_attempts_read_back_as_the_csv_has_them(self):
        _, csv_rows = room.read_csv(self.csv)
        sheet = self.sheet("Попытки")
        self.assertEqual(len(sheet), len(csv_rows))
        self.assertEqual(len(sheet), 15, "a header and fourteen attempts")
        for csv_row, sheet_row in zip(csv_rows, sheet):
            with self.subTest(row=csv_row[0]):
                # The CSV's apostrophe keeps a formula-like name text; the workbook's cell is text by itself.
                expected = [c[1:] if c[:1] == "'" and c[1:2] in "=+-@" else c for c in csv_row]
                self.assertEqual(sheet_row, expected)
        self.assertIn("Продолжена", csv_rows[0], "the continued attempt brings its columns")
        by_name = {row[0]: dict(zip(sheet[0], row)) for row in sheet[1:]}
        self.assertEqual([by_name["Продолженная"][c] for c in ("Продолжена", "Простой", "Доп. минут")],
                         ["1", "0:15:00", "5"])
        self.assertEqual(by_name["=Формула"]["Время вышло"], "да")

    def test_cells_are_numbers_dates_and_durations_and_grades_have_their_colours(self):
        rows = self.flat_rows("Попытки")
        header = [value for _, value, _ in rows[0]]
        cells = {row[0][1]: dict(zip(header, row)) for row in rows[1:] if row and row[0][1]}
        petrov = cells["Ученик 0"]
        self.assertEqual(petrov["Начало"][:2], ("date", "2026-12-15T10:00:00"))
        self.assertEqual(petrov["Затрачено"][:2], ("time", "PT00H00M30S"))
        self.assertEqual(petrov["Осталось времени"][:2], ("time", "PT00H12M05S"))
        for column, value in (("Ответов", "3"), ("Вопросов", "3"), ("Верно", "3"), ("Баллы", "4"), ("Оценка", "5")):
            self.assertEqual(petrov[column][:2], ("float", value), column)
        self.assertEqual(cells["=Формула"]["Фамилия"][:2], ("string", "=Формула"))
        for name, grade in (("Ученик 0", 5), ("Ученик 2", 4), ("Ученик 1", 3), ("Ученик 3", 2), ("Сомнительный", None)):
            with self.subTest(name=name):
                style = cells[name]["Оценка"][2]
                fill = None
                if style:
                    properties = self.style(style, "table-cell").find(q("style:table-cell-properties"))
                    fill = properties.get(q("fo:background-color")) if properties is not None else None
                expected = "#%02x%02x%02x" % room.GRADE_COLOURS[grade] if grade else None
                self.assertEqual(fill, expected, "a doubtful attempt's grade has no colour")

    def test_headers_stay_frozen_and_columns_fit(self):
        # LibreOffice keeps no view settings when it runs headless, so the panes are read from the file itself.
        with zipfile.ZipFile(self.xlsx) as book:
            names = re.findall(r'<sheet name="([^"]+)" sheetId="(\d+)"', book.read("xl/workbook.xml").decode())
            for name, rows_above in (("Попытки", 1), ("Вопросы", 1), ("Тесты", 1), ("Ответы 1", 4)):
                with self.subTest(sheet=name):
                    number = dict(names)[name]
                    sheet = book.read(f"xl/worksheets/sheet{number}.xml").decode()
                    self.assertIn(f'<pane ySplit="{rows_above}" topLeftCell="A{rows_above + 1}" '
                                  'activePane="bottomLeft" state="frozen"/>', sheet)
        table = next(t for t in self.flat.iter(q("table:table")) if t.get(q("table:name")) == "Попытки")
        widths = []
        for column in table.findall(q("table:table-column")):
            width = self.style(column.get(q("table:style-name")), "table-column").find(
                q("style:table-column-properties")).get(q("style:column-width"))
            widths += [float(re.match(r"[\d.]+", width).group())] * int(column.get(q("table:number-columns-repeated"), "1"))
        header = self.sheet("Попытки")[0]
        width = dict(zip(header, widths))
        self.assertGreater(width["SHA-256 теста"], 3 * width["Оценка"], "the hash fits, the grade is narrow")
        self.assertGreater(width["Начало"], width["Баллы"])

    def test_the_questions_sheet_gives_the_analysis_of_the_report(self):
        page = self.html_dom()
        overview = next(t for t in page.tables if t[0][:2] == ["Вопрос", "Получили (s)"])
        sheet = self.sheet("Вопросы")
        self.assertEqual(sheet[0], ["Тест", "SHA-256 теста", "Вопрос", "Текст", "Получили (s)", "Наибольший балл",
                                    "Балл взят из", "Лёгкость", "Различение", "Отметки", "Никто не выбрал",
                                    "Неверный ответ чаще у верхней половины"])
        self.assertEqual(len(sheet), len(overview))
        for html_row, row in zip(overview[1:], sheet[1:]):
            with self.subTest(question=html_row[0]):
                number, seen, facility, discrimination, flags = html_row
                self.assertEqual(row[:3], ["Информатика", self.sha, number])
                self.assertEqual(row[4], seen)
                self.assertEqual(row[7:10], [as_shown(facility), as_shown(discrimination), flags])
                self.assertEqual(row[6], "файла теста")
        # The small class: 13 attempts counted (ten, the time-out and the continued one); question 1 as worked out
        # in the report's own test for the ten, here with two more.
        self.assertEqual(sheet[1][3], room.QUESTION_ONE)

    def test_the_answers_sheet_counts_what_the_report_counts(self):
        page = self.html_dom()
        choice_tables = [t for t in page.tables if t and t[0] and t[0][0] == "Ответ"]
        sheet = self.sheet("Ответы 1")
        self.assertEqual(sheet[0][0], "Тест: Информатика")
        self.assertEqual(sheet[1][0], "SHA-256 теста: " + self.sha)
        self.assertIn("Верхняя половина — попытки с суммой баллов выше медианы", sheet[2][0])
        self.assertEqual(sheet[3], ["Вопрос", "Ответ", "Балл", "Выбрали", "Верхняя половина", "Нижняя половина"])
        expected = []
        for number, table in enumerate(choice_tables, start=1):
            answers, scores, chosen, upper, lower = (row[1:] for row in table)
            expected += [[str(number), a, s, c, u, l] for a, s, c, u, l in zip(answers, scores, chosen, upper, lower)]
        self.assertEqual(len(choice_tables), 3)
        self.assertEqual(sheet[4:], expected)

    def test_the_tests_sheet_gives_the_spread_and_alpha(self):
        text = self.html_dom().text
        sheet = self.sheet("Тесты")
        row = dict(zip(sheet[0], sheet[1]))
        self.assertEqual(len(sheet), 2)
        totals = re.search(r"Сумма баллов: среднее ([\d,]+), медиана ([\d,]+), стандартное отклонение ([\d,]+) "
                           r"\(попыток: (\d+)\)", text)
        self.assertIsNotNone(totals)
        self.assertEqual([sheet[1][4], sheet[1][5], sheet[1][6], row["Попыток"]],
                         [as_shown(totals.group(i)) for i in (1, 2, 3)] + [totals.group(4)])
        alpha = re.search(r"альфа Кронбаха\): ([\d,−]+) — по (\d+) попыткам, ответившим на все (\d+)", text)
        if alpha:
            self.assertEqual([row["Альфа Кронбаха"], row["Попыток в альфе"], row["Вопросов в альфе"]],
                             [as_shown(alpha.group(1)), alpha.group(2), alpha.group(3)])
        else:
            missing = re.search(r"Альфа Кронбаха не дана: (.*)\.", text).group(1)
            self.assertEqual(row["Почему альфа не дана"], missing)


    def test_a_text_longer_than_a_cell_holds_is_cut_short_not_the_workbook_lost(self):
        folder, book = os.path.join(self.work, "long"), os.path.join(self.work, "long.xlsx")
        rec = room.record("Длинный", "8А", room.at("10:00:00"), [1, 0, 1], 4, ended=room.at("10:05:00"),
                          ident="00000abc")
        rec["questions"][0]["text"] = "Щ" * 40000
        room.put(folder, rec)
        run = subprocess.run([TOOL, "--xlsx", book, folder], capture_output=True, encoding="utf-8", env=quiet_env())
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        out = os.path.join(self.work, "long-sheets")
        subprocess.run(["soffice", f"-env:UserInstallation=file://{self.work}/office", "--headless", "--norestore",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,true,false,false,-1",
                        "--outdir", out, book], check=True, capture_output=True, timeout=120, env=quiet_env())
        with open(os.path.join(out, "long-Вопросы.csv"), encoding="utf-8", newline="") as data:
            rows = list(csv.reader(data, delimiter=";"))
        self.assertEqual(rows[1][3], "Щ" * 32766 + "…", "the most a cell holds")


class Sheets(Class):
    def test_the_report_runs_without_a_display_and_says_only_the_doubt(self):
        self.assertEqual(self.report.returncode, 1, self.report.stderr)
        said = self.report.stderr.splitlines()
        self.assertEqual(len(said), 1, self.report.stderr)
        self.assertIn("сомнительная попытка (Сомнительный", said[0])
        for written in (self.xlsx, self.pdf):
            self.assertEqual(oct(os.stat(written).st_mode & 0o777), "0o644")
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".kvarel-")], [], "no half-written file")

    def pages(self):
        info = subprocess.run(["pdfinfo", self.pdf], capture_output=True, encoding="utf-8", check=True).stdout
        return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))

    def page_text(self, number):
        return subprocess.run(["pdftotext", "-layout", "-f", str(number), "-l", str(number), self.pdf, "-"],
                              capture_output=True, encoding="utf-8", check=True).stdout

    @staticmethod
    def fields(text):
        """The page's label and value pairs: a label, two spaces or more, its value."""
        pairs = {}
        for line in text.splitlines():
            parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
            if len(parts) == 2:
                pairs.setdefault(parts[0], parts[1])
        return pairs

    def test_a_summary_and_a_page_per_attempt_not_in_doubt(self):
        # The summary, ten of the class, the unfinished, the time-out and the continued; not the doubtful.
        self.assertEqual(self.pages(), 14)
        texts = [self.page_text(n) for n in range(1, 15)]
        self.assertIn("Сводка по классу", texts[0])
        titles = [t for t in texts[1:] if "Результат тестирования" in t]
        self.assertEqual(len(titles), 13)
        self.assertFalse(any("Сомнительный" in t for t in texts[1:]))
        # By group, then surname.
        surnames = [self.fields(t)["Фамилия"] for t in texts[1:]]
        self.assertEqual(surnames, [f"Ученик {i}" for i in range(10)] + ["=Формула", "Незаконченный", "Продолженная"])

    def test_each_page_says_the_attempt_as_the_csv_does(self):
        _, rows = room.read_csv(self.csv)
        csv_rows = {row[0].lstrip("'"): dict(zip(rows[0], row)) for row in rows[1:]}
        for number in range(2, 15):
            page = self.page_text(number)
            fields = self.fields(page)
            name = fields["Фамилия"]
            with self.subTest(name=name):
                row = csv_rows[name]
                self.assertEqual(fields["Группа"], row["Группа"])
                self.assertEqual(fields["Тест"], row["Тест"])
                self.assertEqual(fields["Дата"], "15.12.2026")
                self.assertEqual(fields["Начало"][:5], row["Начало"][11:])
                self.assertEqual(fields["Вопросов задано"], row["Вопросов"])
                self.assertEqual(fields["Ответов дано"], row["Ответов"])
                self.assertEqual(fields["Верных ответов"], row["Верно"])
                self.assertEqual(fields["Баллы"], row["Баллы"])
                self.assertEqual(fields["Оценка"], row["Оценка"] or "нет")
                self.assertEqual(fields["Затрачено времени"], row["Затрачено"])
                self.assertEqual(fields.get("Время вышло", ""), row["Время вышло"])
                self.assertEqual(fields["SHA-256 теста"], self.sha)
                self.assertRegex(fields["Попытка (id)"], r"^0000")
                self.assertIn("Подпись студента", page)
                self.assertIn("Подпись оператора", page)
        by_name = {self.fields(self.page_text(n))["Фамилия"]: self.fields(self.page_text(n)) for n in (12, 13, 14)}
        self.assertEqual(by_name["Незаконченный"]["Окончание"], "не завершена (последняя запись 11:03:00)")
        self.assertEqual(by_name["Продолженная"]["Продолжена"], "да, 1 раз, простой 0:15:00")
        self.assertEqual(by_name["Продолженная"]["Дополнительное время"], "5 мин.")
        self.assertEqual(by_name["=Формула"]["Окончание"], "11:30:00")
        self.assertEqual(by_name["Продолженная"]["Попытка (id)"], "000000cc")

    def test_the_summary_gives_grades_means_and_the_hardest_questions(self):
        text = self.page_text(1)
        fields = self.fields(text)
        self.assertEqual(fields["Тест"], "Информатика")
        self.assertEqual(fields["Завершённых попыток"], "12")
        self.assertEqual(fields["Незавершённых попыток"], "1")
        self.assertEqual(fields["Сомнительных попыток"], "1 (листов нет; причины — в отчёте)")
        page = self.html_page()
        grades = re.search(r"Оценка: среднее ([\d,]+), медиана ([\d,]+), стандартное отклонение ([\d,]+)", page)
        self.assertEqual(fields["Средняя оценка"],
                         f"{grades.group(1)} (медиана {grades.group(2)}, стандартное отклонение {grades.group(3)})")
        # Grades of the twelve: the class's 2, 2, 2, 2 (four), 3, 3, 4, 4, 5, 5 and the time-out's 2, the continued 5.
        self.assertIn("«5»: 3", text)
        self.assertIn("«4»: 2", text)
        self.assertIn("«3»: 2", text)
        self.assertIn("«2»: 5", text)
        hardest = text.split("Вопросы, от самого трудного")[1]
        order = [int(line.split()[0]) for line in hardest.splitlines() if re.match(r"\s+\d+\s", line)]
        facilities = {row[0]: float(as_shown(row[2])[:-1]) for row in
                      next(t for t in room.DomPage(page).tables if t[0][:2] == ["Вопрос", "Получили (s)"])[1:]}
        self.assertEqual(order, sorted(order, key=lambda n: facilities[str(n)]))
        self.assertEqual(len(order), 3)

    def html_page(self):
        with open(self.html, encoding="utf-8") as page:
            return page.read()

    def test_pages_render_as_a4_with_the_grades_in_colour_and_the_fonts_inside(self):
        shots = os.path.join(self.work, "pages")
        subprocess.run(["pdftoppm", "-r", "40", "-png", self.pdf, shots], check=True, capture_output=True)
        pictures = sorted(glob.glob(shots + "*.png"))
        self.assertEqual(len(pictures), 14)
        for picture in pictures:
            image = Image.open(picture).convert("RGB")
            # A4 at 40 dpi: 331 by 468 pixels.
            self.assertEqual(image.size, (331, 468))
            self.assertLess(min(image.getdata()), (80, 80, 80), "something is printed on it")
        summary = set(Image.open(pictures[0]).convert("RGB").getdata())
        for grade, colour in room.GRADE_COLOURS.items():
            self.assertIn(colour, summary, f"the bar of grade {grade}")
        fonts = subprocess.run(["pdffonts", self.pdf], capture_output=True, encoding="utf-8", check=True).stdout
        self.assertRegex(fonts, r"LiberationSans\S*\s+CID TrueType\s+Identity-H\s+yes")

    def test_a_folder_without_attempts_prints_one_page_saying_so(self):
        empty, pdf = os.path.join(self.work, "empty"), os.path.join(self.work, "empty.pdf")
        os.makedirs(empty, exist_ok=True)
        run = subprocess.run([TOOL, "--pdf", pdf, empty], capture_output=True, encoding="utf-8", env=quiet_env())
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, encoding="utf-8", check=True).stdout
        self.assertIn("Попыток, которые можно напечатать, нет.", text)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=2)
