#!/usr/bin/python3
"""kvarel-results on a room's records as they come: finished and partial
attempts, one ended by the time limit, one found both in a station's spool and
in the share, a damaged file and a foreign one. The CSV is read back as a
spreadsheet reads it, and the HTML report is opened in a real browser (headless
Chromium) with its chart and coloured grades on the screenshot.

Usage: results_tool_test.py KVAREL_RESULTS
"""
import csv
import html.parser
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

TOOL = None
SHA = "ab" * 32
# The bars and grade cells of each grade: greens for 5 and 4, amber, red.
GRADE_COLOURS = {5: (0x2e, 0x7d, 0x32), 4: (0x7c, 0xb3, 0x42), 3: (0xff, 0xb3, 0x00), 2: (0xc6, 0x28, 0x28)}


def record(surname, group, started, answers, grade=None, ended=None, ended_by="answers", updated=None,
           ident="0000aaaa", asked=3, time_left="12:05"):
    """A record as the program writes it; answers are the scores of the questions answered. Given an end
    and a grade, the attempt is finished."""
    questions = [{"position": i + 1, "number": i + 1, "text": f"Вопрос {i + 1}", "answer": 1, "answerText": "да",
                  "score": score} for i, score in enumerate(answers)]
    right = sum(answers)
    finished = ended is not None
    return {
        "format": "kvarel-result/1", "program": "Kvarel 2.0", "id": ident, "station": "room12-st03",
        "account": "student",
        "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": SHA, "askCount": asked, "loadedCount": 5,
                 "timeLimit": 20},
        "surname": surname, "group": group, "started": started, "updated": ended or updated or started,
        "ended": ended, "finished": finished, "endedBy": ended_by if finished else None,
        "asked": asked, "answered": len(answers), "right": right, "wrong": len(answers) - right,
        "timeLeft": time_left, "grade": grade, "gradeText": "Оценка" if finished else None,
        "questions": questions,
    }


def at(clock):
    return f"2026-12-15T{clock}+03:00"


class Tables(html.parser.HTMLParser):
    """The page's tables as rows of (text, class) cells."""

    def __init__(self, page):
        super().__init__()
        self.tables, self.cell = [], None
        self.feed(page)

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell = ["", dict(attrs).get("class")]

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.tables[-1][-1].append(tuple(self.cell))
            self.cell = None


def rows_by_name(table):
    header = [text for text, _ in table[0]]
    return {row[0][0]: dict(zip(header, row)) for row in table[1:]}


def read_csv(path):
    with open(path, "rb") as spreadsheet:
        data = spreadsheet.read()
    return data, list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""), delimiter=";"))


def write(folder, name, content):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False))


class Room(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-results-")
        spool, share = os.path.join(self.work, "spool"), os.path.join(self.work, "share", "room12")
        petrov = record("Петров", "7А", at("09:41:07"), [1, 1, 1], 5, ended=at("09:45:37"), ident="11111111")
        write(share, "a.json", petrov)
        # Time ran out with the third question on the screen.
        write(share, "b.json", record("Сидорова; Анна", "7Б", at("09:42:00"), [1, 0], 3, ended=at("10:02:00"),
                                      ended_by="timeout", ident="22222222", time_left="0:00"))
        write(share, "d.json", record("Орлова", "7Б", at("09:44:00"), [1, 1, 0], 4, ended=at("09:55:59"),
                                      ident="44444444"))
        write(share, "e.json", record("Белов", "7А", at("09:46:00"), [0, 0, 0], 2, ended=at("09:50:00"),
                                      ident="55555555"))
        # The share missed the last version of this one; the spool has it.
        write(share, "c.json", record("Кузнецов", "7А", at("09:43:00"), [1], updated=at("09:44:00"),
                                      ident="33333333"))
        write(spool, "c.json", record("Кузнецов", "7А", at("09:43:00"), [1, 0], updated=at("09:45:00"),
                                      ident="33333333"))
        write(spool, "a.json", petrov)
        write(share, "damaged.json", json.dumps(record("Обрыв", "7А", at("09:50:00"), []))[:90])
        write(share, "foreign.json", {"format": "something-else/1"})
        write(share, ".kvarel-XXXXXX", "half a copy")
        self.folders = [spool, os.path.join(self.work, "share")]

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], capture_output=True, encoding="utf-8")

    def test_table_counts_each_attempt_once_and_names_what_it_skipped(self):
        run = self.run_tool(*self.folders)
        self.assertEqual(run.returncode, 1)
        self.assertIn("damaged.json", run.stderr)
        self.assertIn("foreign.json", run.stderr)
        self.assertNotIn("kvarel-XXXXXX", run.stderr)
        lines = run.stdout.rstrip("\n").split("\n")
        self.assertEqual(len(lines), 6, run.stdout)
        header = ["Фамилия", "Группа", "Тест", "Начало", "Ответов", "Верно", "Оценка", "Завершён", "Затрачено",
                  "Время вышло"]
        starts = [lines[0].index(name) for name in header]
        self.assertEqual(starts, sorted(starts), lines[0])
        cells = [[line[start:end].strip() for start, end in zip(starts, starts[1:] + [None])] for line in lines]
        by_name = {row[0]: dict(zip(header, row)) for row in cells[1:]}
        partial = by_name["Кузнецов"]
        self.assertEqual(partial["Ответов"], "2 из 3", "the latest version of the partial attempt")
        self.assertEqual([partial["Завершён"], partial["Затрачено"], partial["Время вышло"]], ["нет", "0:02:00", ""])
        for name, taken, time_out in (("Петров", "0:04:30", "нет"), ("Сидорова; Анна", "0:20:00", "да")):
            with self.subTest(name=name):
                row = by_name[name]
                self.assertEqual([row["Завершён"], row["Затрачено"], row["Время вышло"]], ["да", taken, time_out])

    def test_csv_opens_as_a_spreadsheet_reads_it(self):
        out = os.path.join(self.work, "room.csv")
        self.assertEqual(self.run_tool("--csv", out, *self.folders).returncode, 1)
        data, rows = read_csv(out)
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "byte-order mark")
        self.assertEqual(rows[0], ["Фамилия", "Группа", "Тест", "Начало", "Ответов", "Вопросов", "Верно", "Оценка",
                                   "Завершён", "Затрачено", "Время вышло", "Станция", "Осталось времени",
                                   "SHA-256 теста"])
        self.assertEqual(len(rows), 6)
        by_name = {row[0]: row[1:] for row in rows[1:]}
        tail = ["room12-st03", "0:12:05", SHA]
        self.assertEqual(by_name["Петров"], ["7А", "Физика", "2026-12-15 09:41", "3", "3", "3", "5", "да", "0:04:30",
                                            "нет", *tail])
        self.assertEqual(by_name["Сидорова; Анна"], ["7Б", "Физика", "2026-12-15 09:42", "2", "3", "1", "3", "да",
                                                    "0:20:00", "да", "room12-st03", "0:00:00", SHA])
        self.assertEqual(by_name["Кузнецов"], ["7А", "Физика", "2026-12-15 09:43", "2", "3", "1", "", "нет",
                                              "0:02:00", "", *tail])

    def test_csv_fields_stay_text_in_a_spreadsheet(self):
        cases = [
            # surname, the field as written, the value a CSV reader gets
            ("Петров", "Петров", "Петров"),
            ("Иванов, Пётр", '"Иванов, Пётр"', "Иванов, Пётр"),
            ("Сидорова; Анна", '"Сидорова; Анна"', "Сидорова; Анна"),
            ("Таб\tуляция", '"Таб\tуляция"', "Таб\tуляция"),
            ('Кавычка "К"', '"Кавычка ""К"""', 'Кавычка "К"'),
            ("Две\r\nстроки", '"Две\r\nстроки"', "Две\r\nстроки"),
            ("Возврат\rкаретки", '"Возврат\rкаретки"', "Возврат\rкаретки"),
            ('=HYPERLINK("http://x";"y")', '"\'=HYPERLINK(""http://x"";""y"")"', '\'=HYPERLINK("http://x";"y")'),
            ("+79990001122", "'+79990001122", "'+79990001122"),
            ("-1+2", "'-1+2", "'-1+2"),
            ("@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"),
            ("Анна-Мария", "Анна-Мария", "Анна-Мария"),
        ]
        folder = os.path.join(self.work, "names")
        for i, (surname, _, _) in enumerate(cases):
            write(folder, f"{i}.json", record(surname, "7А", at(f"10:{i:02}:00"), [1], 2, ended=at(f"10:{i:02}:30"),
                                              ident=f"{i:08}"))
        out = os.path.join(self.work, "names.csv")
        self.assertEqual(self.run_tool("--csv", out, folder).returncode, 0)
        data, rows = read_csv(out)
        text = data.decode("utf-8-sig")
        self.assertEqual(len(rows), len(cases) + 1)
        for (surname, written, value), row in zip(cases, rows[1:]):
            with self.subTest(surname=surname):
                self.assertIn("\r\n" + written + ";7А;", text)
                self.assertEqual(row[0], value)
                self.assertEqual(row[1:3], ["7А", "Физика"])

    def test_times_read_as_hours_minutes_and_seconds(self):
        cases = [
            # started, ended (None: unfinished, updated then), time left; time taken and left as written
            ("2026-12-15T09:00:00+03:00", "2026-12-15T09:04:30+03:00", "15:30", "0:04:30", "0:15:30"),
            ("2026-12-15T09:00:00+03:00", "2026-12-15T10:02:03+03:00", "75:00", "1:02:03", "1:15:00"),
            ("2026-03-29T01:59:00+02:00", "2026-03-29T03:01:00+03:00", "0:05", "0:02:00", "0:00:05"),
            ("2026-12-15T09:00:00+03:00", None, "18:00", "0:02:00", "0:18:00"),
            ("2026-12-15T09:00:00+03:00", "2026-12-15T09:20:05+03:00", "-1:-5", "0:20:05", "0:00:00"),
            ("2026-12-15T09:00:00+03:00", "2026-12-15T09:21:00+03:00", "-1:0", "0:21:00", "0:00:00"),
            ("2026-12-15T09:00:00+03:00", "2026-12-15T08:59:00+03:00", "12", "", ""),
        ]
        folder = os.path.join(self.work, "times")
        for i, (started, ended, left, _, _) in enumerate(cases):
            updated = None if ended else "2026-12-15T09:02:00+03:00"
            write(folder, f"{i}.json", record(f"Ученик {i}", "7А", started, [1], 4 if ended else None, ended=ended,
                                              updated=updated, ident=f"{i:08}", time_left=left))
        out = os.path.join(self.work, "times.csv")
        self.assertEqual(self.run_tool("--csv", out, folder).returncode, 0)
        _, rows = read_csv(out)
        by_name = {row[0]: dict(zip(rows[0], row)) for row in rows[1:]}
        for i, (started, ended, left, taken, left_written) in enumerate(cases):
            with self.subTest(started=started, ended=ended, left=left):
                self.assertEqual(by_name[f"Ученик {i}"]["Затрачено"], taken)
                self.assertEqual(by_name[f"Ученик {i}"]["Осталось времени"], left_written)

    def test_html_report_shows_its_chart_in_a_browser(self):
        out = os.path.join(self.work, "room.html")
        self.assertEqual(self.run_tool("--html", out, *self.folders).returncode, 1)
        with open(out, encoding="utf-8") as report:
            page = report.read()
        for absent in ("<script", "src=", "href=", "@import"):
            self.assertNotIn(absent, page, "self-contained")
        # The grades 5, 3, 4 and 2 for 3, 1, 2 and 0 right of 3.
        self.assertIn("<p>Средняя оценка: 3,50</p>", page)
        self.assertIn("<p>Среднее число верных ответов: 1,50 из 3</p>", page)
        self.assertNotIn("Средний балл", page)
        self.assertIn("Незавершённые попытки: 1", page)
        # Question 2 was right for two of four, question 1 for three: hardest first.
        self.assertLess(page.index("Вопрос 2</td>"), page.index("Вопрос 1</td>"))
        tables = Tables(page).tables
        finished, unfinished = rows_by_name(tables[0]), rows_by_name(tables[2])
        for name, grade, taken, time_out in (("Петров", "5", "0:04:30", ("нет", None)),
                                             ("Сидорова; Анна", "3", "0:20:00", ("да", "timeout")),
                                             ("Орлова", "4", "0:11:59", ("нет", None)),
                                             ("Белов", "2", "0:04:00", ("нет", None))):
            with self.subTest(name=name):
                self.assertEqual(finished[name]["Оценка"], (grade, "g" + grade), "the digit on its colour")
                self.assertEqual(finished[name]["Затрачено"][0], taken)
                self.assertEqual(finished[name]["Время вышло"], time_out)
        self.assertEqual(unfinished["Кузнецов"]["Оценка"], ("", None))
        self.assertEqual(unfinished["Кузнецов"]["Затрачено"][0], "0:02:00")
        shot = os.path.join(self.work, "room.png")
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        f"--user-data-dir={self.work}/browser", "--window-size=1000,1600", f"--screenshot={shot}",
                        "file://" + out], capture_output=True, timeout=120, check=True)
        image = Image.open(shot).convert("RGB")
        if os.environ.get("KVAREL_KEEP_SHOT"):
            shutil.copy(shot, os.environ["KVAREL_KEEP_SHOT"])
        colours = {}
        for pixel in image.getdata():
            colours[pixel] = colours.get(pixel, 0) + 1
        for grade, colour in GRADE_COLOURS.items():
            with self.subTest(grade=grade):
                self.assertGreater(colours.get(colour, 0), 60 * 150, "the bar of the grade drawn in its colour")

    def test_mean_right_answers_are_out_of_the_questions_asked(self):
        cases = [
            # questions asked and right answers of each finished attempt; the mean as the report gives it
            ([(3, 3), (3, 2), (3, 2)], "2,33 из 3"),
            ([(5, 4), (6, 5)], "4,50 из 5,50"),
        ]
        for number, (attempts, mean) in enumerate(cases):
            folder = os.path.join(self.work, f"mean{number}")
            for i, (asked, right) in enumerate(attempts):
                answers = [1] * right + [0] * (asked - right)
                write(folder, f"{i}.json", record(f"Ученик {i}", "7А", at(f"10:{i:02}:00"), answers, 3,
                                                  ended=at(f"10:{i:02}:30"), ident=f"{i:08}", asked=asked))
            out = os.path.join(self.work, f"mean{number}.html")
            self.assertEqual(self.run_tool("--html", out, folder).returncode, 0)
            with open(out, encoding="utf-8") as report:
                self.assertIn(f"<p>Среднее число верных ответов: {mean}</p>", report.read(), attempts)

    def test_usage_errors_and_help(self):
        self.assertEqual(self.run_tool().returncode, 2)
        self.assertEqual(self.run_tool("--csv").returncode, 2)
        self.assertEqual(self.run_tool("--bogus", self.work).returncode, 2)
        self.assertTrue(self.run_tool("--help").stdout.startswith("kvarel-results - "))
        clean = self.run_tool(self.folders[0])
        self.assertEqual(clean.returncode, 0, clean.stderr)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=2)
