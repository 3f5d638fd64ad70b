#!/usr/bin/python3
"""kvarel-results on a room's records as they come: finished and partial
attempts, one found both in a station's spool and in the share, a damaged file
and a foreign one. The CSV is read back as a spreadsheet reads it, and the HTML
report is opened in a real browser (headless Chromium) with its chart on the
screenshot.

Usage: results_tool_test.py KVAREL_RESULTS
"""
import csv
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
BAR = (0x2e, 0x7d, 0x32)


def record(surname, group, started, finished, answers, updated=None, ident="0000aaaa"):
    """A record as the program writes it; answers are the scores of the questions answered."""
    questions = [{"position": i + 1, "number": i + 1, "text": f"Вопрос {i + 1}", "answer": 1, "answerText": "да",
                  "score": score} for i, score in enumerate(answers)]
    right = sum(answers)
    return {
        "format": "kvarel-result/1", "program": "Kvarel 2.0", "id": ident, "station": "room12-st03",
        "account": "student",
        "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": SHA, "askCount": 3, "loadedCount": 5,
                 "timeLimit": 20},
        "surname": surname, "group": group, "started": started, "updated": updated or started,
        "ended": started if finished else None, "finished": finished, "endedBy": "answers" if finished else None,
        "asked": 3, "answered": len(answers), "right": right, "wrong": len(answers) - right, "timeLeft": "12:05",
        "grade": (5 if right == 3 else 3) if finished else None, "gradeText": "Отлично" if finished else None,
        "questions": questions,
    }


def write(folder, name, content):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False))


class Room(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-results-")
        spool, share = os.path.join(self.work, "spool"), os.path.join(self.work, "share", "room12")
        write(share, "a.json", record("Петров", "7А", "2026-12-15T09:41:07+03:00", True, [1, 1, 1], ident="11111111"))
        write(share, "b.json", record("Сидорова; Анна", "7Б", "2026-12-15T09:42:00+03:00", True, [1, 0, 0],
                                      ident="22222222"))
        # The share missed the last version of this one; the spool has it.
        write(share, "c.json", record("Кузнецов", "7А", "2026-12-15T09:43:00+03:00", False, [1],
                                      updated="2026-12-15T09:44:00+03:00", ident="33333333"))
        write(spool, "c.json", record("Кузнецов", "7А", "2026-12-15T09:43:00+03:00", False, [1, 0],
                                      updated="2026-12-15T09:45:00+03:00", ident="33333333"))
        write(spool, "a.json", record("Петров", "7А", "2026-12-15T09:41:07+03:00", True, [1, 1, 1], ident="11111111"))
        write(share, "damaged.json", json.dumps(record("Обрыв", "7А", "2026-12-15T09:50:00+03:00", False, []))[:90])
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
        self.assertEqual(len(lines), 4, run.stdout)
        self.assertTrue(lines[0].startswith("Фамилия"))
        partial = next(line for line in lines if line.startswith("Кузнецов"))
        self.assertIn("2 из 3", partial, "the latest version of the partial attempt")
        self.assertTrue(partial.rstrip().endswith("нет"))
        self.assertTrue(next(line for line in lines if line.startswith("Петров")).rstrip().endswith("да"))

    def test_csv_opens_as_a_spreadsheet_reads_it(self):
        out = os.path.join(self.work, "room.csv")
        self.assertEqual(self.run_tool("--csv", out, *self.folders).returncode, 1)
        with open(out, "rb") as spreadsheet:
            data = spreadsheet.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "byte-order mark")
        rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""), delimiter=";"))
        self.assertEqual(rows[0], ["Фамилия", "Группа", "Тест", "Начало", "Ответов", "Верно", "Оценка", "Завершён",
                                   "Станция", "Осталось времени", "SHA-256 теста"])
        self.assertEqual(len(rows), 4)
        by_name = {row[0]: row for row in rows[1:]}
        self.assertEqual(by_name["Сидорова; Анна"][1:8], ["7Б", "Физика", "2026-12-15 09:42", "3 из 3", "1", "3", "да"])
        self.assertEqual(by_name["Петров"][8:], ["room12-st03", "12:05", SHA])

    def test_html_report_shows_its_chart_in_a_browser(self):
        out = os.path.join(self.work, "room.html")
        self.assertEqual(self.run_tool("--html", out, *self.folders).returncode, 1)
        with open(out, encoding="utf-8") as report:
            page = report.read()
        for absent in ("<script", "src=", "href=", "@import"):
            self.assertNotIn(absent, page, "self-contained")
        self.assertIn("Средний балл: 2.00", page)
        self.assertIn("Незавершённые попытки: 1", page)
        # Question 2 was right for one of two, question 1 for both: hardest first.
        self.assertLess(page.index("Вопрос 2</td>"), page.index("Вопрос 1</td>"))
        shot = os.path.join(self.work, "room.png")
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        f"--user-data-dir={self.work}/browser", "--window-size=900,1400", f"--screenshot={shot}",
                        "file://" + out], capture_output=True, timeout=120, check=True)
        image = Image.open(shot).convert("RGB")
        if os.environ.get("KVAREL_KEEP_SHOT"):
            shutil.copy(shot, os.environ["KVAREL_KEEP_SHOT"])
        bar = sum(1 for pixel in image.getdata() if pixel == BAR)
        self.assertGreater(bar, 60 * 50, "the bars of grades 5 and 3 drawn")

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
