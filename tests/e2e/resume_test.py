#!/usr/bin/python3
"""An attempt that survives the station going down, in a real X window. A run
killed with SIGKILL at the second question once the countdown has written the
record between presses is continued by the operator after a restart: the same
question is on screen with no answer marked, the time left is the record's,
and the run finishes in the same record, continued once. An attempt left on
the share by a station that went down is continued on a second station (a
spool of its own, the same share, another host name). Extra time during a
test needs the operator's password: a wrong one adds nothing, the right one
shows the new time at once and leaves the answer marked. A test with sections
and shuffled answers, killed and continued, shows the same answers in the same
order, and kvarel-results reports it by section.

The time the stations are down is not waited for: the record of the first is
made to say it was written two minutes earlier, and the share's copy gets the
modification time a record left two minutes ago would have.

Usage: resume_test.py KVAREL [SCENARIO]
"""
import json
import os
import re
import signal
import subprocess
import tempfile
import time
from datetime import datetime, timedelta
from pathlib import Path

import pyatspi

from desktop_harness import App, E2EFailure, Session, run_scenarios, wait_for
from run_test import (QUESTIONS, dismiss_warning, leave_with_password, press_enter_in_field, results_settings,
                      the_record, write_test)

TWO_MINUTES = 120


def register_quickly(app, surname):
    press_enter_in_field(app, "jw")
    for prompt, answer in (("Введите фамилию", surname), ("Введите номер группы", "101")):
        entry = app.focused("text", prompt, window="Регистрация")
        app.type(answer)
        wait_for(lambda: app.field_text(entry) == answer, 5, f"{answer!r} in the entry")
        app.key("Return")
        app.gone("label", prompt)


def question_on_screen(app):
    return next(q for q in QUESTIONS if q[0] in app.texts())


def answer(app, right=True):
    question = question_on_screen(app)
    app.click(app.find("radio button", question[1] if right else question[2]))
    app.click(app.find("push button", "OK"))
    return question


def seconds_shown(app):
    """The countdown's time left, in seconds: its colon blinks and seconds below ten get a zero."""
    shown = wait_for(lambda: next((t for t in app.texts() if t.startswith("До конца теста ")), None), 10,
                     "the countdown")
    minutes, seconds = re.fullmatch(r"До конца теста (\d+)[: ](\d+)", shown).groups()
    return int(minutes) * 60 + int(seconds)


def seconds_of(time_left):
    minutes, seconds = (int(part) for part in time_left.split(":"))
    return minutes * 60 + seconds


def marked(app):
    return [node.name for node in app.nodes("radio button") if node.getState().contains(pyatspi.STATE_CHECKED)]


def written_earlier(path):
    """The record as a station that went down two minutes ago left it: its times and its file's, under the
    name the program gives a record started then. Gives the record and its new name."""
    record = json.loads(path.read_text(encoding="utf-8"))
    for key in ("started", "updated"):
        record[key] = (datetime.fromisoformat(record[key]) - timedelta(seconds=TWO_MINUTES)).isoformat()
    name = record["started"][:19].replace("T", "_").replace(":", "-") + path.name[19:]
    path.unlink()
    path = path.with_name(name)
    path.write_text(json.dumps(record, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    back = time.time() - TWO_MINUTES
    os.utime(path, (back, back))
    return record, name


def continue_attempt(app, own=True):
    """The operator's password, and "Продолжить" for the attempt listed first, with the keyboard.

    The station's own attempt is selected already; another station's is not, so
    Enter alone takes nothing and says so, and the first arrow key selects it."""
    press_enter_in_field(app, "jw")
    app.focused("table", window="Прерванная попытка")
    for name in ("Продолжить", "Новая попытка"):
        app.find("push button", name)
    if not own:
        app.key("Return")
        app.find("label", "Выберите попытку")
        app.find("push button", "Продолжить")
        app.key("Down")
    app.key("Return")
    app.gone("push button", "Продолжить")


def killed_and_continued(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_test(folder, 10)
        spool = Path(folder, "spool")
        app = session.launch(kvarel, folder, **results_settings(folder))
        register_quickly(app, "Иванов")
        app.click(app.find("push button", "Start"))
        app.wait_title("Вопрос  1 из 3")
        answer(app)
        app.wait_title("Вопрос  2 из 3")
        second = question_on_screen(app)
        app.click(app.find("radio button", second[2]))
        # No press after this: only the countdown writes the record now.
        wait_for(lambda: (the_record(spool) or [{}])[0].get("secondsUsed", 0) >= 15, 25,
                 "the record written between presses")
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()
        _, name = the_record(spool)
        record, name = written_earlier(spool / name)
        if record["onScreen"] != 2 or record["answered"] != 1 or record["finished"]:
            raise E2EFailure(f"the record after the kill: {record!r}")

        app = session.launch(kvarel, folder, **results_settings(folder))
        continue_attempt(app)
        app.wait_title("Вопрос  2 из 3")
        left = seconds_shown(app)
        if abs(left - seconds_of(record["timeLeft"])) > 2:
            raise E2EFailure(f"{left} s left on screen, {record['timeLeft']} in the record")
        if question_on_screen(app) != second or marked(app):
            raise E2EFailure(f"{app.texts()!r} on screen, {marked(app)!r} marked")
        answer(app)
        app.wait_title("Вопрос  3 из 3")
        answer(app)
        app.wait_title("Конец тестирования")
        leave_with_password(app)
        final, final_name = the_record(spool)
        if (final_name, final["id"]) != (name, record["id"]) or final["answered"] != 3 or len(final["resumes"]) != 1:
            raise E2EFailure(f"the record after the continuation: {final!r}")


SECTIONED = [(f"Вопрос номер {q}", [f"Ответ {q}.{i}" for i in range(1, 4)] + ["Все перечисленные"])
             for q in range(1, 7)]
OPTIONS = ["# Два раздела, ответы вперемешку", "раздел: Первый", "вопросы: 1-3", "задать: 2",
           "раздел: Второй", "вопросы: 4-6", "задать: 1", "ответы: перемешать"]


def write_sectioned_test(folder):
    """Six questions whose first answer is right and last is pinned by its text; two from the first
    three, one from the last three. The options file in UTF-8 with a byte order mark."""
    lines = ["Введение", ".", "Отлично", "3", ".", "Время", "10", "Сколько", "6", "Вопросы"]
    for text, answers in SECTIONED:
        lines += [text, "."]
        for i, answer_text in enumerate(answers):
            lines += [answer_text, ("," if i + 1 < len(answers) else ".") + ("1" if i == 0 else "0")]
    Path(folder, "Test.tst").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    Path(folder, "Test.opt").write_bytes(b"\xef\xbb\xbf" + ("\r\n".join(OPTIONS) + "\r\n").encode("utf-8"))


def answers_shown(app):
    """The answers' texts from the top of the window down."""
    buttons = app.nodes("radio button")
    return [b.name for b in sorted(buttons, key=lambda b: b.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)[1])]


def expect_order(app, record, position):
    """The screen shows the question at position with its answers in the record's order for it."""
    number = record["order"][position - 1]
    text, answers = SECTIONED[number - 1]
    wanted = [answers[a - 1] for a in record["answerOrders"][position - 1]]
    wait_for(lambda: text in app.texts() and answers_shown(app) == wanted, 10,
             f"question {number} with its answers as {wanted!r}")
    if wanted[-1] != "Все перечисленные" or sorted(wanted) != sorted(answers):
        raise E2EFailure(f"the answers' order {wanted!r} for question {number}")
    return wanted


def sectioned_shuffled_killed_and_continued(kvarel):
    """Two sections and shuffled answers: the draw keeps the sections' order, the screen shows the
    record's order of answers, a continued attempt shows the same, and the record keeps each answer in
    the file's numbering with its place on screen and its section."""
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_sectioned_test(folder)
        spool = Path(folder, "spool")
        app = session.launch(kvarel, folder, **results_settings(folder))
        register_quickly(app, "Кузнецова")
        app.click(app.find("push button", "Start"))
        app.wait_title("Вопрос  1 из 3")
        record, _ = wait_for(lambda: the_record(spool), 10, "the record of the Start press")
        order = record["order"]
        if len(order) != 3 or not {order[0], order[1]} <= {1, 2, 3} or order[2] not in (4, 5, 6):
            raise E2EFailure(f"the draw {order!r} is not two of the first section and one of the second")
        first = expect_order(app, record, 1)
        app.click(app.find("radio button", SECTIONED[order[0] - 1][1][0]))
        app.click(app.find("push button", "OK"))
        app.wait_title("Вопрос  2 из 3")
        second = expect_order(app, record, 2)
        wait_for(lambda: (the_record(spool) or [{}])[0].get("onScreen") == 2, 10, "the record at the second question")
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()
        _, name = the_record(spool)
        record, name = written_earlier(spool / name)

        app = session.launch(kvarel, folder, **results_settings(folder))
        continue_attempt(app)
        app.wait_title("Вопрос  2 из 3")
        if expect_order(app, record, 2) != second or marked(app):
            raise E2EFailure(f"{answers_shown(app)!r} after the continuation, {marked(app)!r} marked")
        # The answer standing second on screen, whatever its number in the file.
        app.click(app.find("radio button", second[1]))
        app.click(app.find("push button", "OK"))
        app.wait_title("Вопрос  3 из 3")
        third = expect_order(app, record, 3)
        app.click(app.find("radio button", third[0]))
        app.click(app.find("push button", "OK"))
        app.wait_title("Конец тестирования")
        leave_with_password(app)
        final, _ = the_record(spool)
        if final["answerOrders"] != record["answerOrders"] or final["order"] != order:
            raise E2EFailure(f"the draw changed in the record: {final!r}")
        for position, slot in ((1, first.index(SECTIONED[order[0] - 1][1][0]) + 1), (2, 2), (3, 1)):
            asked = final["questions"][position - 1]
            wanted_answer = record["answerOrders"][position - 1][slot - 1]
            section = "Первый" if position < 3 else "Второй"
            if (asked["answer"], asked.get("shown"), asked["section"]) != (wanted_answer, slot, section):
                raise E2EFailure(f"position {position} in the record: {asked!r}")
        # The teacher's report of the attempt, by kvarel-results built beside the program.
        results = os.path.join(os.path.dirname(kvarel), "kvarel-results")
        page = Path(folder, "report.html")
        run = subprocess.run([results, "--html", str(page), str(spool)], capture_output=True, encoding="utf-8",
                             timeout=60)
        html = page.read_text(encoding="utf-8") if page.exists() else ""
        points = {s: sum(q["score"] for q in final["questions"] if q["section"] == s) for s in ("Первый", "Второй")}
        for row in (f"<td>Первый</td><td>{', '.join(str(n) for n in sorted(order[:2]))}</td><td>1</td>"
                    f"<td>{points['Первый']},00</td><td>2,00</td>",
                    f"<td>Второй</td><td>{order[2]}</td><td>1</td><td>{points['Второй']},00</td><td>1,00</td>"):
            if run.returncode != 0 or row not in html:
                raise E2EFailure(f"the report lacks {row!r}: {run.stdout}{run.stderr}")


def launch_on_station(session, program, folder, station, settings):
    """The program as another station runs it: a host name of its own, beside the system settings."""
    argv = ["unshare", "--mount", "--uts", "--propagation", "private", "sh", "-c",
            'hostname "$3" && mount --bind "$1" /etc/xdg && exec "$2"', "sh", settings["xdg"], program, station]
    process = subprocess.Popen(argv, cwd=folder, env={**session.env, **settings["env"]}, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    session.processes.append(process)
    return App(session, process, os.path.basename(program))


def continued_on_another_station(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=False) as session:
        write_test(folder, 10)
        share = Path(folder, "share")
        share.mkdir()
        first, second = Path(folder, "first"), Path(folder, "second")
        first.mkdir()
        second.mkdir()
        app = session.launch(kvarel, folder, **results_settings(str(first), share))
        register_quickly(app, "Петров")
        app.click(app.find("push button", "Start"))
        app.wait_title("Вопрос  1 из 3")
        answer(app)
        app.wait_title("Вопрос  2 из 3")
        question = question_on_screen(app)
        wait_for(lambda: (the_record(share) or [{}])[0].get("onScreen") == 2, 15, "the record on the share")
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()
        _, name = the_record(share)
        record, name = written_earlier(share / name)

        app = launch_on_station(session, kvarel, folder, "station-b", results_settings(str(second), share))
        continue_attempt(app, own=False)
        app.wait_title("Вопрос  2 из 3")
        if question_on_screen(app) != question or marked(app):
            raise E2EFailure(f"{app.texts()!r} on screen, {marked(app)!r} marked")
        answer(app)
        app.wait_title("Вопрос  3 из 3")
        answer(app)
        app.wait_title("Конец тестирования")
        leave_with_password(app)
        own, own_name = the_record(Path(second, "spool"))
        shared = wait_for(lambda: (the_record(share) or [{}])[0].get("finished") and the_record(share), 10,
                          "the finished record on the share")
        if own_name != name or shared != (own, name) or own["id"] != record["id"]:
            raise E2EFailure(f"the second station's record {own_name}: {own!r}")
        if [r["station"] for r in own["resumes"]] != ["station-b"] or own["answered"] != 3:
            raise E2EFailure(f"the continuation in the record: {own!r}")


def extra_time(window_manager):
    def scenario(kvarel):
        with tempfile.TemporaryDirectory() as folder, Session(window_manager=window_manager) as session:
            write_test(folder, 10)
            app = session.launch(kvarel, folder, **results_settings(folder))
            register_quickly(app, "Сидоров")
            app.click(app.find("push button", "Start"))
            app.wait_title("Вопрос  1 из 3")
            question = question_on_screen(app)
            app.click(app.find("radio button", question[1]))
            app.key("ctrl+shift+F12")
            for password, warned in (("jj", True), ("jw", False)):
                before = seconds_shown(app)
                entry = app.focused("password text", "Пароль оператора:", window="Дополнительное время")
                app.type(password)
                wait_for(lambda: app.field_length(entry) == len(password), 5, "the password typed")
                if warned:
                    app.key("Tab", "ctrl+a")
                    app.type("5")
                else:
                    # The dialog came back with the minutes typed; OK waits out the wait.
                    wait_for(lambda: not any(t.startswith("Следующая попытка через ") for t in app.texts()), 35,
                             "the wait after the wrong password to end")
                app.key("Return")
                if warned:
                    dismiss_warning(app, "Пароль неверен")
                else:
                    app.gone("password text", "Пароль оператора:")
                wait_for(lambda: app.running() and abs(seconds_shown(app) - before - (0 if warned else 300)) <= 3,
                         5, f"the time left after {password!r}")
                if marked(app) != [question[1]] or question_on_screen(app) != question:
                    raise E2EFailure(f"{marked(app)!r} marked after the dialog")
            record = wait_for(lambda: (the_record(Path(folder, "spool")) or [{}])[0].get("extraMinutes") == 5 and
                              the_record(Path(folder, "spool"))[0], 10, "the extra time in the record")
            if [grant["minutes"] for grant in record["extraTime"]] != [5]:
                raise E2EFailure(f"the grants in the record: {record!r}")
    return scenario


SCENARIOS = {"killed_and_continued": killed_and_continued,
             "sectioned_shuffled_killed_and_continued": sectioned_shuffled_killed_and_continued,
             "continued_on_another_station": continued_on_another_station,
             "extra_time": extra_time(window_manager=False),
             "extra_time_under_a_window_manager": extra_time(window_manager=True)}


def main():
    run_scenarios(__file__, SCENARIOS, "resume end-to-end")


if __name__ == "__main__":
    main()
