#!/usr/bin/python3
"""kvarel-results --room on a share that changes while it runs: a station that
keeps writing, one that stops writing, one that finishes, a file that stays
damaged and the program's own temporary copy. The page is replaced whole at
every pass, never found half-written, and stays in place after SIGTERM or
Ctrl-C, saying that the watch has stopped. The Browser case opens the page
once in headless Chromium, leaves it open as the teacher does, and reads the
tiles from its live DOM over the DevTools pipe while the page reloads itself,
before and after a change.

A station silent for 45 s is the watcher's own table test: no test here waits
that long.

Usage: room_tool_test.py KVAREL_RESULTS [Watching | Browser | unittest arguments]
"""
import fcntl
import html.parser
import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

TOOL = None
SHA = "cd" * 32
# Long enough for two passes of one second on a busy machine.
DEADLINE = 15


def now_iso(offset=0):
    local = time.localtime(time.time() + offset)
    zone = time.strftime("%z", local)
    return time.strftime("%Y-%m-%dT%H:%M:%S", local) + zone[:3] + ":" + zone[3:]


def record(station, ident, on_screen, version, surname="Петров", group="7А", grade=None, ended_by=None):
    """A record of the current format as a station writes it on question on_screen of ten, twenty minutes in all;
    given how it ended, finished."""
    finished = ended_by is not None
    answered = 10 if finished else on_screen - 1
    used = 60 * on_screen
    left = 20 * 60 - used
    return {
        "format": "kvarel-result/2", "program": "Kvarel 2.0", "id": ident, "station": station, "account": "exam",
        "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": SHA, "askCount": 10, "loadedCount": 20,
                 "timeLimit": 20},
        "surname": surname, "group": group, "started": now_iso(-600), "updated": now_iso(),
        "ended": now_iso() if finished else None, "finished": finished, "endedBy": ended_by,
        "asked": 10, "answered": answered, "right": answered, "wrong": 0, "timeLeft": f"{left // 60}:{left % 60:02d}",
        "grade": grade, "gradeText": "Хорошо" if grade else None,
        "questions": [{"position": i + 1, "number": i + 1, "text": "Вопрос", "answer": 1 if i < answered else 0,
                       "answerText": "Ответ" if i < answered else "", "score": 1 if i < answered else 0}
                      for i in range(min(on_screen, 10))],
        "order": list(range(1, 11)), "onScreen": 0 if finished else on_screen, "secondsUsed": used,
        "version": version, "resumes": [], "extraMinutes": 0, "extraTime": [],
    }


def put(folder, name, content):
    """As the program writes: a temporary copy beside the file, renamed over it."""
    os.makedirs(folder, exist_ok=True)
    temporary = os.path.join(folder, ".kvarel-" + name[:6])
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False))
    os.replace(temporary, os.path.join(folder, name))


class Page(html.parser.HTMLParser):
    """The tiles by station, each a dict of its parts' texts; the summary's counts; the notes; the body's
    attributes."""

    def __init__(self, text):
        super().__init__()
        self.tiles, self.counts, self.notes, self.body = {}, {}, [], {}
        self.elements = []
        self.tile, self.part, self.in_note, self.count = None, None, False, None
        self.stack = []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.append(tag)
        classes = (attrs.get("class") or "").split()
        if tag == "body":
            self.body = attrs
        if tag in ("div", "span", "li", "p"):
            self.stack.append((tag, classes))
        if "tile" in classes:
            self.tile = {"state-class": classes[1], "data-left": attrs.get("data-left")}
        elif self.tile is not None and classes and classes[0] in ("station", "state", "surname", "group", "test",
                                                                  "question", "answers", "clock", "grade", "trouble"):
            self.part = classes[0]
            self.tile[self.part] = ""
        elif "count" in classes:
            self.count = ""
        elif tag == "li":
            self.in_note = True
            self.notes.append("")

    def handle_data(self, data):
        if self.part:
            self.tile[self.part] += data
        elif self.count is not None:
            self.count += data
        elif self.in_note:
            self.notes[-1] += data

    def handle_endtag(self, tag):
        if tag not in ("div", "span", "li", "p") or not self.stack:
            return
        _, classes = self.stack.pop()
        if classes and classes[0] == self.part:
            self.part = None
        elif "count" in classes:
            name, _, number = self.count.rpartition(": ")
            self.counts[name] = int(number)
            self.count = None
        elif "tile" in classes:
            self.tiles[self.tile["station"]] = self.tile
            self.tile = None
        elif tag == "li":
            self.in_note = False


def read_page(path):
    with open(path, encoding="utf-8") as page:
        return page.read()


class Watcher:
    """kvarel-results --room running on a folder, its page read back whenever it changes."""

    def __init__(self, work, folders, every=1):
        self.page = os.path.join(work, "page", "класс.html")
        os.makedirs(os.path.dirname(self.page))
        self.process = subprocess.Popen([TOOL, "--room", self.page, "--every", str(every), *folders],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, encoding="utf-8")
        self.torn, self.reads = [], 0
        self.reading = True
        self.reader = threading.Thread(target=self.read_all_the_time)
        self.reader.start()

    def read_all_the_time(self):
        """Whatever moment the browser reloads, it finds a whole page."""
        while self.reading:
            try:
                with open(self.page, encoding="utf-8") as page:
                    text = page.read()
            except FileNotFoundError:
                time.sleep(0.01)
                continue
            self.reads += 1
            if not (text.startswith("<!DOCTYPE html>\n") and text.endswith("</body>\n</html>\n")):
                self.torn.append(text)
            time.sleep(0.005)

    def wait_for(self, test, what):
        """The page once test holds for it; fails after the deadline."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            if os.path.exists(self.page):
                page = Page(read_page(self.page))
                if test(page):
                    return page
            if self.process.poll() is not None:
                raise AssertionError(f"the watcher ended: {self.process.communicate()}")
            time.sleep(0.05)
        raise AssertionError(f"the page never showed {what}:\n{read_page(self.page)}")

    def stop(self, sig=signal.SIGTERM):
        self.process.send_signal(sig)
        try:
            out, err = self.process.communicate(timeout=DEADLINE)
        finally:
            self.reading = False
            self.reader.join()
        return self.process.returncode, out, err

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()
        self.reading = False
        self.reader.join()


class Watching(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-room-")
        self.share = os.path.join(self.work, "share")
        self.watcher = None

    def tearDown(self):
        if self.watcher:
            self.watcher.kill()
        shutil.rmtree(self.work)

    def station(self, name):
        return os.path.join(self.share, name)

    def test_the_page_follows_the_room_and_stays_when_stopped(self):
        put(self.station("st01"), "a.json", record("st01", "aaaa0001", 2, 3))
        put(self.station("st02"), "b.json", record("st02", "bbbb0002", 3, 5, surname="Сидорова"))
        put(self.station("st03"), "c.json", record("st03", "cccc0003", 9, 20, surname="Орлова"))
        put(self.station("st04"), "d.json", json.dumps(record("st04", "dddd0004", 1, 1))[:150])
        with open(os.path.join(self.station("st01"), ".kvarel-Xy12Zw"), "w", encoding="utf-8") as scrap:
            scrap.write('{"format": "kvarel-result/2", "station": "scrap')
        self.watcher = Watcher(self.work, [self.share])
        first = self.watcher.wait_for(lambda p: len(p.tiles) == 3, "three tiles")
        # A browser that has the page open keeps reading the page it opened.
        held = open(self.watcher.page, encoding="utf-8")
        self.addCleanup(held.close)
        self.assertEqual(first.tiles["st01"]["question"], "вопрос 2 из 10")
        self.assertEqual(first.tiles["st01"]["state"], "идёт")
        self.assertEqual(first.counts, {"идёт": 3, "продолжена": 0, "нет связи": 0, "завершена": 0, "прервана": 0})

        # st01 keeps writing, st02 stops, st03 finishes; st04 stays damaged.
        put(self.station("st01"), "a.json", record("st01", "aaaa0001", 3, 4))
        put(self.station("st03"), "c.json", record("st03", "cccc0003", 10, 21, surname="Орлова", grade=4,
                                                   ended_by="answers"))
        page = self.watcher.wait_for(
            lambda p: p.tiles["st01"]["question"] == "вопрос 3 из 10" and p.tiles["st03"]["state"] == "завершена"
            and p.notes, "the changes and the damaged file")
        self.assertEqual(page.tiles["st03"]["grade"], "оценка 4")
        self.assertEqual(page.tiles["st03"]["question"], "вопрос 10 из 10")
        self.assertIsNone(page.tiles["st03"]["data-left"], "a finished attempt's time does not run")
        self.assertEqual(page.tiles["st02"]["state"], "идёт", "45 s without a record have not passed")
        self.assertEqual(page.tiles["st01"]["answers"], "ответов: 2")
        self.assertIn(int(page.tiles["st01"]["data-left"]), range(17 * 60 - 3, 17 * 60 + 1),
                      "the record's 17:00 less the seconds since the watcher saw it")
        self.assertEqual(page.counts, {"идёт": 2, "продолжена": 0, "нет связи": 0, "завершена": 1, "прервана": 0})
        self.assertEqual(len(page.notes), 1)
        self.assertTrue(page.notes[0].startswith(os.path.join(self.station("st04"), "d.json") + ": повреждённый JSON"),
                        page.notes)

        code, out, err = self.watcher.stop()
        self.assertEqual(code, 0, err)
        self.assertIn("Страница класса: file://" + self.watcher.page, out)
        self.assertEqual(err.count("d.json: повреждённый JSON"), 1, "said once, when it stayed damaged")
        self.assertNotIn(".kvarel-", err + read_page(self.watcher.page), "the temporary copy is no record")
        last = Page(read_page(self.watcher.page))
        self.assertIn("data-stopped", last.body)
        self.assertIn("Наблюдение остановлено в ", read_page(self.watcher.page))
        self.assertEqual(last.tiles["st01"]["question"], "вопрос 3 из 10")
        self.assertEqual(os.listdir(os.path.dirname(self.watcher.page)), ["класс.html"], "no scraps beside it")
        self.assertEqual(self.watcher.torn, [], "a page read half-written")
        self.assertGreater(self.watcher.reads, 20)
        self.assertEqual(Page(held.read()).tiles["st01"]["question"], "вопрос 2 из 10",
                         "replaced by a new file, not written over")
        self.assertEqual(os.stat(self.watcher.page).st_mode & 0o777, 0o644, "readable by the browser of any account")

    def test_ctrl_c_ends_it_as_cleanly(self):
        put(self.station("st01"), "a.json", record("st01", "aaaa0001", 2, 3))
        self.watcher = Watcher(self.work, [self.share])
        self.watcher.wait_for(lambda p: len(p.tiles) == 1, "the tile")
        code, _, err = self.watcher.stop(signal.SIGINT)
        self.assertEqual(code, 0, err)
        self.assertIn("data-stopped", Page(read_page(self.watcher.page)).body)

    def test_wrong_arguments_and_a_page_that_cannot_be_written(self):
        page = os.path.join(self.work, "page.html")
        cases = [
            ("no folder", ["--room", page], "укажите папку"),
            ("no page", ["--room"], "после --room нужно имя файла"),
            ("a report as well", ["--room", page, "--html", page, self.work], "не сочетается"),
            ("an interval of none", ["--room", page, "--every", "0", self.work], "--every 0:"),
            ("an interval not a number", ["--room", page, "--every", "5s", self.work], "--every 5s:"),
            ("hours not a number", ["--room", page, "--since", "три", self.work], "--since три:"),
            ("no hours", ["--room", page, "--since", "0", self.work], "--since 0:"),
            ("an interval without a page", ["--every", "5", self.work], "только вместе с --room"),
            ("a page in a folder that is not there", ["--room", os.path.join(self.work, "нет", "p.html"), self.work],
             "страницу не записать: путь"),
        ]
        for name, args, said in cases:
            with self.subTest(name):
                run = subprocess.run([TOOL, *args], capture_output=True, encoding="utf-8", timeout=DEADLINE)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(said, run.stderr)
        self.assertFalse(os.path.exists(page))


class Refused(Exception):
    """The browser's error answer to a command."""


class DevTools:
    """One headless Chromium opened on a page and left open, spoken to over its DevTools pipe: NUL-terminated JSON
    it reads on its fd 3 and writes on its fd 4. Every wait has a deadline, so that a browser that never answers
    fails the test instead of hanging it."""

    def __init__(self, work, address):
        to_browser, from_browser = os.pipe(), os.pipe()
        # Its ends moved above 4 first, so that putting them on 3 and 4 never overwrites one with the other.
        ends = [fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 5) for end in (to_browser[0], from_browser[1])]
        os.close(to_browser[0])
        os.close(from_browser[1])
        self.out, self.inbox = to_browser[1], from_browser[0]
        os.set_blocking(self.out, False)
        self.address, self.buffer, self.last, self.refusal = address, b"", 0, None
        self.log = open(os.path.join(work, "chromium.log"), "w+", encoding="utf-8", errors="replace")
        try:
            # Not close_fds, which would close 3 and 4 again after preexec_fn; all of ours are close-on-exec.
            self.process = subprocess.Popen(
                ["chromium", "--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={work}/browser",
                 "--remote-debugging-pipe", address],
                stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, close_fds=False,
                preexec_fn=lambda: (os.dup2(ends[0], 3), os.dup2(ends[1], 4)), start_new_session=True)
        finally:
            for end in ends:
                os.close(end)
        try:
            self.session = self.attach()
        except BaseException:
            self.close()
            raise

    def said(self):
        """The last of what it wrote on its output, to tell why it failed."""
        self.log.seek(0)
        return self.log.read()[-3000:]

    def call(self, method, params=None, session=None, seconds=10):
        """The result of one command; Refused when the browser answers with an error."""
        self.last += 1
        message = {"id": self.last, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        deadline = time.monotonic() + seconds
        self.send(json.dumps(message).encode() + b"\0", deadline, method)
        while True:
            answer = self.receive(deadline, method)
            if answer.get("id") == self.last:
                if "error" in answer:
                    raise Refused(f"{method}: {answer['error']}")
                return answer["result"]

    def send(self, data, deadline, what):
        while data:
            if not select.select([], [self.out], [], max(deadline - time.monotonic(), 0))[1]:
                raise AssertionError(f"chromium took no {what} in time:\n{self.said()}")
            data = data[os.write(self.out, data):]

    def receive(self, deadline, what):
        """The next message, an event or an answer."""
        while b"\0" not in self.buffer:
            if not select.select([self.inbox], [], [], max(deadline - time.monotonic(), 0))[0]:
                raise AssertionError(f"chromium did not answer {what} in time:\n{self.said()}")
            chunk = os.read(self.inbox, 1 << 16)
            if not chunk:
                raise AssertionError(f"chromium ended:\n{self.said()}")
            self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def attach(self, seconds=20):
        """A session on the one tab it opened."""
        deadline = time.monotonic() + seconds
        while not (tabs := [target for target in self.call("Target.getTargets")["targetInfos"]
                            if target["type"] == "page"]):
            if time.monotonic() > deadline:
                raise AssertionError(f"chromium opened no tab:\n{self.said()}")
            time.sleep(0.1)
        if len(tabs) != 1:
            raise AssertionError(f"chromium opened {len(tabs)} tabs: {tabs}")
        return self.call("Target.attachToTarget", {"targetId": tabs[0]["targetId"], "flatten": True})["sessionId"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, self.session)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def page(self):
        """The open tab's DOM once its page has loaded; None before and while it reloads."""
        try:
            html = self.evaluate(f"document.readyState == 'complete' && location.href == {json.dumps(self.address)}"
                                 " ? document.documentElement.outerHTML : null")
        except Refused as refusal:  # its document went away under the question
            self.refusal = refusal
            return None
        return Page(html) if html else None

    def close(self):
        """The browser and every process it started, which share its process group."""
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait(timeout=DEADLINE)
        os.close(self.out)
        os.close(self.inbox)
        self.log.close()


class Browser(unittest.TestCase):
    """The page as the teacher sees it: opened once from the disk in a real browser and left open, its script run
    under its own security policy, counting the time down between reloads, and a station's next question shown
    by the page's own reload."""

    EVERY = 1

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kvarel-room-browser-")
        self.share = os.path.join(self.work, "share")
        self.watcher = self.browser = None

    def tearDown(self):
        if self.browser:
            self.browser.close()
        if self.watcher:
            self.watcher.kill()
        shutil.rmtree(self.work)

    def looks(self, test, what, seconds):
        """The open page read every 0.2 s until test holds for the reads so far; every read, with its time."""
        deadline = time.monotonic() + seconds
        pages = []
        while True:
            page = self.browser.page()
            if page:
                pages.append((time.monotonic(), page))
                if test(pages):
                    return pages
            if time.monotonic() > deadline:
                self.fail(f"the open page never showed {what} in {seconds} s; last read: "
                          f"{pages[-1][1].tiles if pages else None}, last refusal: {self.browser.refusal}")
            time.sleep(0.2)

    def time_left(self, page, station):
        """The tile's time left as the page's script shows it, never above the value written in the page."""
        tile = page.tiles[station]
        minutes, seconds = map(int, tile["clock"].split(":"))
        left = minutes * 60 + seconds
        self.assertLessEqual(left, int(tile["data-left"]), "counted down, never up")
        self.assertGreaterEqual(left, int(tile["data-left"]) - 5)
        return left

    def test_one_browser_left_open_follows_the_page_as_it_reloads_itself(self):
        surname, group = "<script>document.title='x'</script>", '"><img src=x onerror=document.title=1>'
        put(self.share, "a.json", record("st01", "aaaa0001", 2, 3, surname=surname, group=group))
        put(self.share, "b.json", record("st02", "bbbb0002", 10, 21, grade=5, ended_by="answers"))
        self.watcher = Watcher(self.work, [self.share], every=self.EVERY)
        self.watcher.wait_for(lambda p: len(p.tiles) == 2, "two tiles")
        self.browser = DevTools(self.work, pathlib.Path(self.watcher.page).as_uri())

        # Over three seconds, the page first opened and at least two it reloaded by itself.
        pages = self.looks(lambda pages: len({page.body["data-written"] for _, page in pages}) >= 3
                           and pages[-1][0] - pages[0][0] >= 3, "two reloads", DEADLINE)
        for _, page in pages:
            self.assertIn("data-counting", page.body, "the page's own script ran under its policy")
            self.assertNotIn("img", page.elements)
            self.assertEqual(page.elements.count("script"), 1)
            tile, done = page.tiles["st01"], page.tiles["st02"]
            self.assertEqual((tile["surname"], tile["group"]), (surname, group))
            self.assertEqual((tile["state"], tile["question"], tile["test"]),
                             ("идёт", "вопрос 2 из 10", "Физика"))
            self.assertEqual((done["state"], done["grade"]), ("завершена", "оценка 5"))
        lefts = [self.time_left(page, "st01") for _, page in pages]
        self.assertLess(lefts[-1], lefts[0], lefts)
        # Whole seconds counted from two pages' writing times may differ by one across a reload.
        self.assertEqual([(one, then) for one, then in zip(lefts, lefts[1:]) if then > one + 1], [], lefts)

        put(self.share, "a.json", record("st01", "aaaa0001", 3, 4, surname=surname, group=group))
        after = self.looks(lambda pages: pages[-1][1].tiles["st01"]["question"] == "вопрос 3 из 10",
                           "the next question", 2 * self.EVERY + 3)[-1][1]
        tile = after.tiles["st01"]
        self.assertEqual((tile["answers"], tile["surname"], tile["group"]), ("ответов: 2", surname, group))
        self.assertEqual((after.counts["идёт"], after.counts["завершена"]), (1, 1))
        self.assertLessEqual(self.time_left(after, "st01"), 17 * 60, "the record's 17:00 counted down")
        self.assertEqual(self.browser.evaluate("performance.getEntriesByType('navigation')[0].type"), "reload")
        self.assertEqual(self.browser.evaluate("history.length"), 1, "reloaded in place, never sent elsewhere")
        code, _, err = self.watcher.stop()
        self.assertEqual(code, 0, err)


def main():
    global TOOL
    TOOL = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
