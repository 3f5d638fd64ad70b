#!/usr/bin/python3
"""kvarel-results on a room's records as they come: finished and partial
attempts, one ended by the time limit, one found both in a station's spool and
in the share, a damaged file and a foreign one. The CSV is read back as a
spreadsheet reads it, and the HTML report is opened in a real browser (headless
Chromium) with its chart and coloured grades on the screenshot. Records that
contradict themselves, their file names or other copies are held apart, and
folders holding links, pipes, devices or folders nobody may enter are walked
without waiting and without a word left unsaid.

Usage: results_tool_test.py KVAREL_RESULTS
"""
import csv
import hashlib
import html.parser
import io
import json
import os
import resource
import shutil
import signal
import socket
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
           ident="0000aaaa", asked=3, time_left="12:05", time_limit=20):
    """A record as the program's first format writes it; answers are the scores of the questions answered.
    Given an end and a grade, the attempt is finished. Its right answers are the sum of the scores, as the
    results screen shows them."""
    questions = [{"position": i + 1, "number": i + 1, "text": f"Вопрос {i + 1}", "answer": 1, "answerText": "да",
                  "score": score} for i, score in enumerate(answers)]
    right = sum(answers)
    finished = ended is not None
    return {
        "format": "kvarel-result/1", "program": "Kvarel 2.0", "id": ident, "station": "room12-st03",
        "account": "student",
        "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": SHA, "askCount": asked, "loadedCount": 5,
                 "timeLimit": time_limit},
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


def safe_part(part):
    """A part of a record's file name as the program makes it safe for every file system."""
    safe = ""
    for char in part:
        refused = ord(char) < 0x20 or ord(char) == 0x7f or char in '/\\:*?"<>|'
        safe += "_" if refused or (not safe and char == ".") else char
    safe = safe.rstrip(". ").encode("utf-8")
    if len(safe) > 48:
        cut = 48
        while cut > 0 and safe[cut] & 0xC0 == 0x80:
            cut -= 1
        safe = safe[:cut]
    return safe.decode("utf-8") or "_"


def program_name(rec):
    """The name the program gives a record's file: the start, station, surname, group and id."""
    start = rec["started"][:19].replace("T", "_").replace(":", "-")
    return "_".join(safe_part(part) for part in (start, rec["station"], rec["surname"], rec["group"], rec["id"])) + ".json"


def put(folder, rec):
    """A record where the program would leave it."""
    write(folder, program_name(rec), rec)


class Room(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-results-")
        spool, share = os.path.join(self.work, "spool"), os.path.join(self.work, "share", "room12")
        petrov = record("Петров", "7А", at("09:41:07"), [1, 1, 1], 5, ended=at("09:45:37"), ident="11111111")
        put(share, petrov)
        # Time ran out with the third question on the screen.
        put(share, record("Сидорова; Анна", "7Б", at("09:42:00"), [1, 0], 3, ended=at("10:02:00"),
                          ended_by="timeout", ident="22222222", time_left="0:00"))
        put(share, record("Орлова", "7Б", at("09:44:00"), [1, 1, 0], 4, ended=at("09:55:59"), ident="44444444"))
        put(share, record("Белов", "7А", at("09:46:00"), [0, 0, 0], 2, ended=at("09:50:00"), ident="55555555"))
        # The share missed the last version of this one; the spool has it.
        put(share, record("Кузнецов", "7А", at("09:43:00"), [1], updated=at("09:44:00"), ident="33333333"))
        put(spool, record("Кузнецов", "7А", at("09:43:00"), [1, 0], updated=at("09:45:00"), ident="33333333"))
        put(spool, petrov)
        write(share, "damaged.json", json.dumps(record("Обрыв", "7А", at("09:50:00"), []))[:90])
        write(share, "foreign.json", {"format": "something-else/1"})
        write(share, ".kvarel-XXXXXX", "half a copy")
        self.folders = [spool, os.path.join(self.work, "share")]

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], capture_output=True, encoding="utf-8")

    def test_a_write_that_fails_leaves_the_previous_report_whole(self):
        def small_files():
            # A full disk, in effect: files stop at 100 bytes, and writing further fails instead of killing.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))

        for option in ("--csv", "--html", "--xlsx", "--pdf"):
            with self.subTest(option=option):
                reports = os.path.join(self.work, "reports" + option)
                os.mkdir(reports)
                out = os.path.join(reports, "class")
                with open(out, "w", encoding="utf-8") as previous:
                    previous.write("the report of last week\n")
                run = subprocess.run([TOOL, option, out, *self.folders], capture_output=True, encoding="utf-8",
                                     preexec_fn=small_files)
                with open(out, encoding="utf-8") as kept:
                    self.assertEqual(kept.read(), "the report of last week\n")
                self.assertEqual(os.listdir(reports), ["class"], "a scrap of the new report left behind")
                self.assertEqual(run.returncode, 1)
                self.assertIn(f"kvarel-results: отчёт не записан: «{out}»", run.stderr)

    def test_table_counts_each_attempt_once_and_names_what_it_skipped(self):
        run = self.run_tool(*self.folders)
        self.assertEqual(run.returncode, 1)
        self.assertIn("damaged.json", run.stderr)
        self.assertIn("foreign.json", run.stderr)
        self.assertNotIn("kvarel-XXXXXX", run.stderr)
        lines = run.stdout.rstrip("\n").split("\n")
        self.assertEqual(len(lines), 6, run.stdout)
        header = ["Фамилия", "Группа", "Тест", "Начало", "Ответов", "Верно", "Баллы", "Оценка", "Завершён",
                  "Затрачено", "Время вышло"]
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
        self.assertEqual(rows[0], ["Фамилия", "Группа", "Тест", "Начало", "Ответов", "Вопросов", "Верно", "Баллы",
                                   "Оценка", "Завершён", "Затрачено", "Время вышло", "Станция", "Осталось времени",
                                   "SHA-256 теста", "Сомнение"])
        self.assertEqual(len(rows), 6)
        by_name = {row[0]: row[1:] for row in rows[1:]}
        tail = ["room12-st03", "0:12:05", SHA, ""]
        self.assertEqual(by_name["Петров"], ["7А", "Физика", "2026-12-15 09:41", "3", "3", "3", "3", "5", "да", "0:04:30",
                                            "нет", *tail])
        self.assertEqual(by_name["Сидорова; Анна"], ["7Б", "Физика", "2026-12-15 09:42", "2", "3", "1", "1", "3", "да",
                                                    "0:20:00", "да", "room12-st03", "0:00:00", SHA, ""])
        self.assertEqual(by_name["Кузнецов"], ["7А", "Физика", "2026-12-15 09:43", "2", "3", "1", "1", "", "нет",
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
            put(folder, record(surname, "7А", at(f"10:{i:02}:00"), [1], 2, ended=at(f"10:{i:02}:30"), ident=f"{i:08}",
                               asked=1))
        out = os.path.join(self.work, "names.csv")
        run = self.run_tool("--csv", out, folder)
        self.assertEqual(run.returncode, 0, run.stderr)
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
            put(folder, record(f"Ученик {i}", "7А", started, [1], 4 if ended else None, ended=ended, updated=updated,
                               ident=f"{i:08}", asked=1 if ended else 3, time_left=left, time_limit=120))
        out = os.path.join(self.work, "times.csv")
        run = self.run_tool("--csv", out, folder)
        self.assertEqual(run.returncode, 0, run.stderr)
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
                put(folder, record(f"Ученик {i}", "7А", at(f"10:{i:02}:00"), answers, 3, ended=at(f"10:{i:02}:30"),
                                   ident=f"{i:08}", asked=asked))
            out = os.path.join(self.work, f"mean{number}.html")
            self.assertEqual(self.run_tool("--html", out, folder).returncode, 0)
            with open(out, encoding="utf-8") as report:
                self.assertIn(f"<p>Среднее число верных ответов: {mean}</p>", report.read(), attempts)

    def test_answers_worth_more_than_one_count_as_right_answers_and_points(self):
        folder = os.path.join(self.work, "weighted")
        # Written before the record named its right answers and points: the screen showed 5 right of 3.
        put(folder, record("Петров", "7А", at("10:00:00"), [2, 0, 3], 5, ended=at("10:05:00"), ident="00000001"))
        orlova = record("Орлова", "7Б", at("10:01:00"), [1, 2, 1], 5, ended=at("10:06:00"), ident="00000002")
        orlova.update({"format": "kvarel-result/2", "order": [1, 2, 3], "onScreen": 0, "secondsUsed": 300,
                       "version": 5, "resumes": [], "extraMinutes": 0, "extraTime": [], "rightAnswers": 3,
                       "points": 4})
        put(folder, orlova)
        csv_out, html_out = os.path.join(self.work, "weighted.csv"), os.path.join(self.work, "weighted.html")
        run = self.run_tool("--csv", csv_out, "--html", html_out, folder)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertNotIn("Сомнительные попытки", run.stdout)
        _, rows = read_csv(csv_out)
        by_name = {row[0]: dict(zip(rows[0], row)) for row in rows[1:]}
        with open(html_out, encoding="utf-8") as report:
            page = report.read()
        finished = rows_by_name(Tables(page).tables[0])
        for name, right, points in (("Петров", "2", "5"), ("Орлова", "3", "4")):
            with self.subTest(name=name):
                self.assertEqual([by_name[name]["Верно"], by_name[name]["Баллы"], by_name[name]["Сомнение"]],
                                 [right, points, ""])
                self.assertEqual([finished[name]["Верно"][0], finished[name]["Баллы"][0]], [right, points])
                self.assertIn(f"  3 из 3   {right}      {points}      5", run.stdout)
        self.assertIn("<p>Среднее число верных ответов: 2,50 из 3</p>", page)
        self.assertIn("<p>Среднее число баллов: 4,50</p>", page)
        # Every answer that scored is a right one, whatever it was worth.
        table = next(t for t in Tables(page).tables if t[0][0][0] == "Вопрос")
        questions = {row[0][0]: row[3][0] for row in table[1:]}
        self.assertEqual(questions, {"1": "100 %", "2": "50 %", "3": "100 %"})

    def test_usage_errors_and_help(self):
        self.assertEqual(self.run_tool().returncode, 2)
        self.assertEqual(self.run_tool("--csv").returncode, 2)
        self.assertEqual(self.run_tool("--bogus", self.work).returncode, 2)
        self.assertTrue(self.run_tool("--help").stdout.startswith("kvarel-results - "))
        clean = self.run_tool(self.folders[0])
        self.assertEqual(clean.returncode, 0, clean.stderr)


# The small class of the item analysis' own test, twice over: per student the
# answers chosen to questions 1, 2 and 3 and the grade.
SMALL_CLASS = [([1, 2, 2], 5), ([1, 3, 1], 3), ([3, 2, 2], 4), ([1, 1, 3], 2), ([2, 1, 1], 2)] * 2
# The scores of each question's answers, as the test file below gives them.
KEY = {1: [1, 0, 0], 2: [0, 2, 1], 3: [0, 1, 0, 0]}
QUESTION_ONE = "Какой <b>тег</b> & что за ним?"


def test_file():
    """The test as the program reads it: Windows-1251, CR LF, the answers' scores after their texts."""
    lines = ["Проверка", ".", "Отлично", "4", "Хорошо", "3", ".", "Time", "10", "Count", "3", "Questions"]
    for number, scores in KEY.items():
        lines += [QUESTION_ONE if number == 1 else f"Вопрос {number}", "."]
        for i, score in enumerate(scores):
            lines += [f"Ответ {i + 1}", ("." if i + 1 == len(scores) else ",") + str(score)]
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


class DomPage(html.parser.HTMLParser):
    """What a browser built of the page: the analysis' texts, tables and elements."""

    def __init__(self, dom):
        super().__init__()
        self.text, self.tags, self.tables, self.cell = "", [], [], None
        self.feed(dom)

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_data(self, data):
        self.text += data
        if self.cell is not None:
            self.cell += data

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.tables[-1][-1].append(self.cell)
            self.cell = None


class ItemAnalysis(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-analysis-")
        self.test = os.path.join(self.work, "tests", "Информатика", "Test.tst")
        os.makedirs(os.path.dirname(self.test))
        with open(self.test, "wb") as out:
            out.write(test_file())
        with open(self.test, "rb") as source:
            sha = hashlib.sha256(source.read()).hexdigest()
        self.folder = os.path.join(self.work, "share")
        for i, (answers, grade) in enumerate(SMALL_CLASS):
            scores = [KEY[q + 1][a - 1] for q, a in enumerate(answers)]
            rec = record(f"Ученик {i}", "8А", at(f"10:{i:02}:00"), scores, grade, ended=at(f"10:{i:02}:30"),
                         ident=f"{i + 1:08}")
            rec["test"].update({"path": self.test, "sha256": sha})
            for q, answer in zip(rec["questions"], answers):
                q.update({"answer": answer, "answerText": f"Ответ {answer}"})
            rec["questions"][0]["text"] = QUESTION_ONE
            put(self.folder, rec)

    def tearDown(self):
        shutil.rmtree(self.work)

    def browse(self, name):
        """The report as Chromium builds it, what it said about the page, and its screenshot."""
        out = os.path.join(self.work, name + ".html")
        run = subprocess.run([TOOL, "--html", out, self.folder], capture_output=True, encoding="utf-8")
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        with open(out, encoding="utf-8") as report:
            page = report.read()
        for absent in ("<script", "src=", "href=", "@import", "style=\""):
            self.assertNotIn(absent, page, "self-contained, and no style the policy would refuse")
        browser = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   f"--user-data-dir={self.work}/browser", "--enable-logging=stderr", "--v=0"]
        dom = subprocess.run(browser + ["--dump-dom", "file://" + out], capture_output=True, encoding="utf-8",
                             timeout=120, check=True)
        shot = os.path.join(self.work, name + ".png")
        subprocess.run(browser + ["--window-size=1100,3800", f"--screenshot={shot}", "file://" + out],
                       capture_output=True, timeout=120, check=True)
        if os.environ.get("KVAREL_KEEP_SHOT"):
            shutil.copy(shot, os.environ["KVAREL_KEEP_SHOT"] + "." + name + ".png")
        return DomPage(dom.stdout), dom.stderr, Image.open(shot).convert("RGB")

    def test_the_report_gives_every_figure_of_the_small_class_in_a_browser(self):
        page, said, image = self.browse("analysis")
        refused = [line for line in said.splitlines() if "Content Security Policy" in line]
        self.assertEqual(refused, [], "the page's own style is let in")
        overview = next(t for t in page.tables if t[0][:2] == ["Вопрос", "Получили (s)"])
        # The figures item_analysis_test works out by hand for this class.
        self.assertEqual(overview[1:], [["1", "10", "60,0 %", "\u22126,0", "вероятно, ошибка в ключе"],
                                        ["2", "10", "50,0 %", "70,7", ""],
                                        ["3", "10", "40,0 %", "72,1", ""]])
        for said_of_class in ("Сумма баллов: среднее 2,00, медиана 2,00, стандартное отклонение 1,49 (попыток: 10)",
                              "Оценка: среднее 3,20, медиана 3,00, стандартное отклонение 1,23 (попыток: 10)",
                              "Надёжность теста (альфа Кронбаха): 54,0 — по 10 попыткам, ответившим на все 3",
                              "Наибольший балл вопроса и его ответы взяты из файла теста.",
                              "Неверный ответ, который верхняя половина выбирала чаще нижней: 3.",
                              "Никто не выбрал: ответ 4.",
                              "Вопрос 1. " + QUESTION_ONE):
            self.assertIn(said_of_class, page.text)
        self.assertNotIn("b", page.tags, "a question's text stays text")
        # Question 1's answers: 6 chose 1, 2 chose 2 and 2 chose 3; 4 in the upper half, 4 in the lower.
        choices = [t for t in page.tables if t and t[0][0] == "Ответ"]
        self.assertEqual(choices[0], [["Ответ", "1", "2", "3"], ["Балл", "1", "0", "0"], ["Выбрали", "6", "2", "2"],
                                      ["Верхняя половина", "2", "0", "2"], ["Нижняя половина", "2", "2", "0"]])
        colours = {}
        for pixel in image.getdata():
            colours[pixel] = colours.get(pixel, 0) + 1
        # The totals' bars, the answers that score and those that do not.
        for name, colour, least in (("totals", (0x15, 0x65, 0xc0), 5 * 36 * 20), ("right", (0x2e, 0x7d, 0x32), 3 * 28 * 30),
                                    ("wrong", (0x9e, 0x9e, 0x9e), 6 * 28 * 10)):
            with self.subTest(bars=name):
                self.assertGreater(colours.get(colour, 0), least)

    def test_without_the_test_file_the_records_say_what_they_can(self):
        os.remove(self.test)
        page, _, _ = self.browse("observed")
        self.assertIn("Файл теста с этим SHA-256 не найден по пути из записей", page.text)
        self.assertIn("(наибольший балл 1, по записям)", page.text)
        # Nobody chose answer 4 of question 3: without the file nothing says it is there.
        self.assertNotIn("Никто не выбрал", page.text)
        overview = next(t for t in page.tables if t[0][:2] == ["Вопрос", "Получили (s)"])
        self.assertEqual([row[2] for row in overview[1:]], ["60,0 %", "50,0 %", "40,0 %"])


def doubtful_rows(page):
    """The rows of the table of doubtful attempts, by name; none when the page has no such table."""
    if "Сомнительные попытки: " not in page:
        return {}
    for table in Tables(page).tables:
        if table and "Причина" in [text for text, _ in table[0]]:
            header = [text for text, _ in table[0]]
            return [dict(zip(header, row)) for row in table[1:]]
    return {}


class Doubts(unittest.TestCase):
    """Records the teacher can check: an attempt whose record contradicts itself, its file name or another
    copy is named, shown apart with the reason, and left out of the means and the chart."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-doubts-")
        # The attempt beside the doubtful one, which the means must keep to.
        self.trusted = record("Орлова", "7Б", at("09:30:00"), [1, 1, 0], 3, ended=at("09:40:00"), ident="44444444")

    def tearDown(self):
        shutil.rmtree(self.work)

    def report(self, folder):
        csv_out, html_out = os.path.join(folder, "..", "r.csv"), os.path.join(folder, "..", "r.html")
        run = subprocess.run([TOOL, "--csv", csv_out, "--html", html_out, folder], capture_output=True,
                             encoding="utf-8", timeout=30)
        with open(html_out, encoding="utf-8") as page:
            html_page = page.read()
        _, rows = read_csv(csv_out)
        return run, html_page, [dict(zip(rows[0], row)) for row in rows[1:]]

    def assert_held_apart(self, run, page, csv_rows, phrases, files, copies, of_one_copy=()):
        """Phrases are said of every copy shown, of_one_copy of one of them."""
        self.assertEqual(run.returncode, 1, run.stderr)
        doubt_lines = [line for line in run.stderr.splitlines() if "сомнительная попытка" in line]
        self.assertEqual(len(doubt_lines), copies, run.stderr)
        for phrase in phrases:
            self.assertTrue(all(phrase in line for line in doubt_lines), (phrase, run.stderr))
        for phrase in of_one_copy:
            self.assertEqual(sum(phrase in line for line in doubt_lines), 1, (phrase, run.stderr))
        for name in files:
            self.assertIn(name, run.stderr)
        self.assertTrue(all("Петров" in line for line in doubt_lines), run.stderr)
        # Apart in the terminal's table too, below the trusted ones.
        trusted_part, _, doubtful_part = run.stdout.partition("\nСомнительные попытки:\n")
        self.assertNotIn("Петров", trusted_part)
        self.assertEqual(sum(line.startswith("Петров") for line in doubtful_part.splitlines()), copies, run.stdout)
        self.assertIn("Сомнительные попытки: 1</h3>", page)
        rows = doubtful_rows(page)
        self.assertEqual(len(rows), copies)
        for row in rows:
            self.assertEqual(row["Фамилия"][0], "Петров")
            self.assertIsNone(row["Оценка"][1], "no colour for a grade in doubt")
            for phrase in phrases:
                self.assertIn(phrase, row["Причина"][0])
        for phrase in of_one_copy:
            self.assertEqual(sum(phrase in row["Причина"][0] for row in rows), 1)
        self.assertIn("Завершённые попытки: 1</h3>", page)
        self.assertIn("<p>Средняя оценка: 3,00</p>", page, "the doubtful attempt is left out of the mean")
        self.assertIn("<p>Среднее число верных ответов: 2,00 из 3</p>", page)
        self.assertIn('aria-label="Оценки"', page)
        petrov = [row for row in csv_rows if row["Фамилия"] == "Петров"]
        self.assertEqual(len(petrov), copies)
        for row in petrov:
            for phrase in phrases:
                self.assertIn(phrase, row["Сомнение"])
        self.assertEqual([row["Сомнение"] for row in csv_rows if row["Фамилия"] == "Орлова"], [""])

    def test_impossible_values_hold_the_attempt_apart(self):
        finished = record("Петров", "7А", at("09:41:07"), [1, 0, 1], 4, ended=at("09:49:00"), ident="9f3c01aa")
        unfinished = record("Петров", "7А", at("09:41:07"), [1, 0], updated=at("09:44:00"), ident="9f3c01aa")
        made_finished = {"finished": True, "grade": 5, "gradeText": "Отлично", "ended": at("09:58:00"),
                         "updated": at("09:58:00"), "endedBy": "answers"}
        cases = [
            # what was changed, the record it was changed in, the changes, what the report says (None: nothing)
            ("nothing", finished, {}, None),
            ("more right answers than answers", finished, {"rightAnswers": 4, "points": 2},
             "верных ответов больше, чем ответов"),
            ("more points than three answers can give", finished, {"right": 28, "wrong": -25, "points": 28,
                                                                    "rightAnswers": None, "questions": []},
             "баллов больше, чем могут дать ответы"),
            ("more answers than questions", finished, {"asked": 2}, "ответов больше, чем вопросов"),
            ("counts below zero, -3 of -5", finished, {"asked": -5, "answered": -3, "right": -3, "wrong": 0},
             "число ответов меньше нуля"),
            ("grade 6", finished, {"grade": 6}, "оценка 6, а бывают только от 2 до 5"),
            ("grade 1", finished, {"grade": 1}, "оценка 1, а бывают только от 2 до 5"),
            ("more time left than the limit", finished, {"timeLeft": "25:00"},
             "осталось больше времени, чем дано на тест"),
            ("an unfinished record made finished", unfinished, made_finished,
             "попытка кончилась ответами, но ответов не столько, сколько вопросов"),
            ("a time-out with time left", finished, {"endedBy": "timeout"}, "время вышло, но в записи оно ещё осталось"),
            ("finished without saying how", finished, {"endedBy": None}, "не сказано, чем кончилась попытка"),
            ("finished without an end", finished, {"ended": None}, "у завершённой попытки нет времени конца"),
            ("wrong answers that do not add up", finished, {"wrong": 0},
             "число неверных ответов не сходится с числом ответов и верных"),
            ("points the scores deny", finished, {"right": 3, "wrong": 0},
             "баллы не сходятся с баллами ответов"),
            ("right answers the scores deny", finished, {"rightAnswers": 3, "points": 2},
             "число верных ответов не сходится с ответами"),
            ("a grade before the end", unfinished, {"grade": 5}, "у незавершённой попытки есть оценка"),
            ("finished without a grade", finished, {"grade": None}, "у завершённой попытки нет оценки"),
        ]
        for number, (what, base, changes, phrase) in enumerate(cases):
            with self.subTest(what):
                folder = os.path.join(self.work, f"case{number}", "share")
                changed = dict(base, **changes)
                put(folder, self.trusted)
                put(folder, changed)
                run, page, csv_rows = self.report(folder)
                if phrase is None:
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                    self.assertNotIn("Сомнительные попытки", run.stdout + page)
                    continue
                self.assert_held_apart(run, page, csv_rows, [phrase], [program_name(changed)], 1)

    def test_copies_that_disagree_are_each_shown_with_the_reason(self):
        unfinished = record("Петров", "7А", at("09:41:07"), [1, 0], updated=at("09:44:00"), ident="9f3c01aa")
        forged = dict(unfinished, finished=True, grade=5, gradeText="Отлично", endedBy="answers",
                      updated=at("09:58:00"), ended=at("09:58:00"), answered=3, right=3, wrong=0, timeLeft="0:00",
                      questions=[dict(q, score=1) for q in unfinished["questions"]] +
                      [{"position": 3, "number": 3, "text": "Вопрос 3", "answer": 1, "answerText": "да", "score": 1}])
        finished = record("Петров", "7А", at("09:41:07"), [1, 0, 1], 4, ended=at("09:49:00"), ident="9f3c01aa")
        cases = [
            # what the copies are: (folder, record, file name or None for the program's); what the report says
            # of every copy shown (none: nothing) and of the last one alone, and how many copies it shows
            ("versions of one run, the share and a copy of it behind the spool",
             [("share", record("Петров", "7А", at("09:41:07"), [], ident="9f3c01aa"), None),
              ("copy", unfinished, None), ("spool", finished, None)], [], [], 0),
            ("a finished copy of an unfinished record, its answers kept",
             [("spool", unfinished, None), ("share", unfinished, None),
              ("share/other", dict(unfinished, finished=True, grade=5, gradeText="Отлично", endedBy="timeout",
                                   updated=at("09:58:00"), ended=at("09:58:00"), timeLeft="0:00"), None)],
             ["завершённая копия расходится с незавершённой"], [], 2),
            ("a finished copy with answers changed, under any name",
             [("spool", unfinished, None), ("share", forged, "Петров-отлично.json")],
             ["копии расходятся в ответах"], ["имя файла Петров-отлично.json не то, что дала бы ему программа"], 2),
            ("answers that differ",
             [("spool", unfinished, None),
              ("share", record("Петров", "7А", at("09:41:07"), [1, 1], updated=at("09:44:00"), ident="9f3c01aa"),
               None)], ["копии расходятся в ответах"], [], 2),
            ("two finished copies with different grades",
             [("spool", finished, None), ("share", dict(finished, grade=5), None)],
             ["две завершённые копии расходятся"], [], 2),
            ("another group under the same id",
             [("spool", finished, None), ("share", dict(finished, group="7Б"), None)],
             ["копии расходятся: группа"], [], 2),
        ]
        for number, (what, copies, phrases, of_one_copy, shown) in enumerate(cases):
            with self.subTest(what):
                root = os.path.join(self.work, f"case{number}")
                put(os.path.join(root, "spool"), self.trusted)
                files = []
                for folder, rec, name in copies:
                    write(os.path.join(root, folder), name or program_name(rec), rec)
                    files.append(name or program_name(rec))
                run, page, csv_rows = self.report(root)
                if not phrases:
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                    self.assertEqual([(row["Фамилия"], row["Оценка"], row["Ответов"]) for row in csv_rows],
                                     [("Орлова", "3", "3"), ("Петров", "4", "3")], "the latest version alone")
                    continue
                self.assert_held_apart(run, page, csv_rows, phrases, files[-1:], shown, of_one_copy)

    def test_a_file_name_other_than_the_programs(self):
        rec = record("Петров", "7А", at("09:41:07"), [1, 0, 1], 4, ended=at("09:49:00"), ident="9f3c01aa")
        right = program_name(rec)
        cases = [
            # the file's name
            "a.json",
            right.replace("9f3c01aa", "9f3c01ab"),
            right.replace("09-41-07", "08-41-07"),
            right.replace("Петров", "Иванов"),
        ]
        for number, name in enumerate(cases):
            with self.subTest(name):
                folder = os.path.join(self.work, f"case{number}", "share")
                put(folder, self.trusted)
                write(folder, name, rec)
                run, page, csv_rows = self.report(folder)
                self.assert_held_apart(run, page, csv_rows,
                                       [f"имя файла {name} не то, что дала бы ему программа: {right}"], [name], 1)


class OddFolders(unittest.TestCase):
    """Folders as a station's account may leave them: links, named pipes, devices, sockets and folders
    nobody may enter are named, nothing waits, and the records beside them are read."""

    DEADLINE = 10  # seconds; a tool that waits on a pipe is killed and fails

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-odd-")
        os.chmod(self.work, 0o755)
        self.share = os.path.join(self.work, "share")
        put(self.share, record("Орлова", "7Б", at("09:30:00"), [1, 1, 0], 3, ended=at("09:40:00"), ident="44444444"))

    def tearDown(self):
        for folder, subfolders, _ in os.walk(self.work):
            for name in subfolders:
                os.chmod(os.path.join(folder, name), 0o755, follow_symlinks=False)
        shutil.rmtree(self.work)

    def run_tool(self, *args, as_nobody=False):
        # Root may enter any folder; an ordinary account may not.
        command = [TOOL, *args]
        if as_nobody and os.geteuid() == 0:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *command]
        return subprocess.run(command, capture_output=True, encoding="utf-8", timeout=self.DEADLINE)

    def make_socket(self, path):
        with socket.socket(socket.AF_UNIX) as sock:
            sock.bind(path)

    def test_entries_that_are_no_records_are_named(self):
        elsewhere = os.path.join(self.work, "elsewhere")
        put(elsewhere, record("Сидоров", "7А", at("09:31:00"), [1, 1, 1], 5, ended=at("09:40:00"), ident="55555555"))
        cases = [
            # the entry's name, how it is made, what is said of it
            ("loop.json", lambda path: os.symlink("loop.json", path), "это символическая ссылка по кругу, пропущена."),
            ("null.json", lambda path: os.symlink("/dev/null", path),
             "это символическая ссылка на устройство, пропущена."),
            ("pipe.json", os.mkfifo, "это именованный канал, а не обычный файл, пропущен."),
            ("station", lambda path: os.symlink(elsewhere, path), "это символическая ссылка на папку, пропущена."),
            ("record.json", lambda path: os.symlink(os.path.join(elsewhere, os.listdir(elsewhere)[0]), path),
             "это символическая ссылка на файл, пропущена."),
            ("gone.json", lambda path: os.symlink("nothing-here.json", path),
             "это символическая ссылка в никуда, пропущена."),
            ("socket.json", self.make_socket, "это не обычный файл, пропущен."),
            ("big.json", lambda path: write(os.path.dirname(path), "big.json", " " * (1024 * 1024 + 1)),
             "он больше 1 МБ, пропущен."),
        ]
        for number, (name, make, said) in enumerate(cases):
            with self.subTest(name):
                folder = os.path.join(self.share, f"room{number}")
                os.makedirs(folder)
                make(os.path.join(folder, name))
                run = self.run_tool(self.share)
                shutil.rmtree(folder)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(f"kvarel-results: {os.path.join(folder, name)}: {said}\n", run.stderr)
                self.assertIn("Орлова", run.stdout, "the record beside it is read")
                self.assertNotIn("Сидоров", run.stdout, "no link inside a folder is followed")

    def test_the_programs_half_written_copies_pass_in_silence(self):
        write(self.share, ".kvarel-Ab12Cd", '{"format": "kvarel-res')
        write(os.path.join(self.share, "room12"), ".kvarel-x9Y8z7", "")
        run = self.run_tool(self.share)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertIn("Орлова", run.stdout)

    def test_paths_named_on_the_command_line_never_wait(self):
        cases = [
            # the path's name, how it is made, what is said of it
            ("pipe", os.mkfifo, "это именованный канал, а не обычный файл, пропущен."),
            ("loop", lambda path: os.symlink("loop", path), "ссылки ведут по кругу, пропущен."),
            ("null", lambda path: os.symlink("/dev/null", path), "это устройство, а не обычный файл, пропущен."),
            ("missing", lambda path: None, "его нет, пропущен."),
            ("socket", self.make_socket, "это не обычный файл, пропущен."),
        ]
        for name, make, said in cases:
            with self.subTest(name):
                path = os.path.join(self.work, name)
                make(path)
                run = self.run_tool(path, self.share)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(f"kvarel-results: {path}: {said}\n", run.stderr)
                self.assertIn("Орлова", run.stdout)

    def test_folders_nobody_may_enter_are_named(self):
        cases = [
            # what is closed, its mode, what is said of it
            ("room12", 0o000, "room12: нет права на чтение, папка пропущена."),
            ("room12", 0o111, "room12: нет права на чтение, папка пропущена."),
            ("room12", 0o444, "room12/2026-12-15_09-41-07_room12-st03_Петров_7А_9f3c01aa.json: нет права на чтение, "
                              "пропущен."),
            ("room12/2026-12-15_09-41-07_room12-st03_Петров_7А_9f3c01aa.json", 0o000,
             "room12/2026-12-15_09-41-07_room12-st03_Петров_7А_9f3c01aa.json: нет права на чтение, пропущен."),
        ]
        for closed, mode, said in cases:
            with self.subTest(closed=closed, mode=oct(mode)):
                folder = os.path.join(self.share, "room12")
                put(folder, record("Петров", "7А", at("09:41:07"), [1, 0, 1], 4, ended=at("09:49:00"),
                                   ident="9f3c01aa"))
                os.chmod(os.path.join(self.share, closed), mode)
                run = self.run_tool(self.share, as_nobody=True)
                os.chmod(os.path.join(self.share, closed), 0o755)
                shutil.rmtree(folder)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(f"kvarel-results: {self.share}/{said}\n", run.stderr)
                self.assertIn("Орлова", run.stdout)
                self.assertNotIn("Петров", run.stdout)

if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=2)
