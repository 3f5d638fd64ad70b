#!/usr/bin/python3
"""A whole test run in a real X window, driven with real keys and clicks: a
refused password and its warning, the operator's password, the registration
dialogs (Esc brings one back), Start, every question answered by clicking its
radio button with the feedback, each question's picture shown at its size (and
none on the question without), the results with their grade picture, a
refused exit password, and the right one ending the program with exit code 0.
On the intro, a question and the results, the hidden exit button is pressed
through the accessibility bus as an assistive tool would, and the run goes on.
A second run with a time limit of 0 ends at the first countdown pass after
Start. Each run keeps its record in the spool, and the first in the share too;
a run killed after one answer leaves a valid, unfinished record. The password,
surname and group typed without a pause all arrive, with a window manager and
without one.

Usage: run_test.py KVAREL [SCENARIO]
"""
import json
import os
import signal
import struct
import tempfile
from pathlib import Path

import pyatspi

from desktop_harness import E2EFailure, Session, run_scenarios, system_settings, wait_for

QUESTIONS = [("Столица Франции", "Париж", "Лион"),
             ("Два плюс два", "Четыре", "Пять"),
             ("Цвет неба днём", "Голубой", "Зелёный")]
# Each question's picture, told apart by its size, shown at that size; the
# last question has none.
PICTURES = {"Столица Франции": ("q1.bmp", 120, 80), "Два плюс два": ("q2.bmp", 200, 90)}
GRADE_BOX = (113, 201)


def bitmap(width, height):
    """A 24-bit bitmap of a gradient, rows bottom up, each padded to 4 bytes."""
    row = bytearray()
    for x in range(width):
        row += bytes((x % 256, 128, 255 - x % 256))
    row += bytes(-len(row) % 4)
    pixels = bytes(row) * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def write_pictures(folder):
    """The questions' pictures and the four grade pictures."""
    image = Path(folder, "image")
    image.mkdir()
    for file, width, height in PICTURES.values():
        Path(image, file).write_bytes(bitmap(width, height))
    for dog in range(2, 6):
        Path(image, f"dog{dog}.bmp").write_bytes(bitmap(*GRADE_BOX))


def write_test(folder, minutes):
    write_pictures(folder)
    lines = ["Введение в тест", ".", "Отлично", "3", "Хорошо", "2", "Удовлетворительно", "1", "Плохо", "0", ".",
             "Время", str(minutes), "Сколько", str(len(QUESTIONS)), "Вопросы"]
    for text, right, wrong in QUESTIONS:
        lines += [text, "\\" + PICTURES[text][0] if text in PICTURES else ".", right, ",1", wrong, ".0"]
    Path(folder, "Test.tst").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1251"))


def window_pictures(app, window):
    """The sizes of the pictures shown on the window titled window."""
    return [(box.width, box.height) for box in
            (node.queryComponent().getExtents(pyatspi.WINDOW_COORDS) for node in app.nodes("image", window=window))]


def shown_picture(app, size, window):
    """Waits until the one picture on the window titled window is shown at size (width, height)."""
    seen = []

    def shown():
        seen[:] = window_pictures(app, window)
        return seen == [size]
    try:
        wait_for(shown, 10, f"the picture shown at {size}")
    except E2EFailure as failure:
        raise E2EFailure(f"{failure}; pictures shown: {seen}; windows: {app.window_titles()}") from None


def results_settings(folder, share=None):
    """Session.launch's arguments for the system settings file, in a folder of the test's own that the
    program sees as /etc/xdg, with the spool beside it."""
    lines = ["[General]", f"ResultsSpool={folder}/spool"] + ([f"ResultsFolder={share}"] if share else [])
    return {"env": {"XDG_DATA_HOME": f"{folder}/data"}, "xdg": system_settings(Path(folder, "etc"), lines)}


def the_record(folder):
    files = list(Path(folder).glob("*.json"))
    if len(files) != 1:
        return None
    return json.loads(files[0].read_text(encoding="utf-8")), files[0].name


def check_record(record, text, ended_by):
    """The record says what the results screen says."""
    shown = (f"Студент : {record['surname']}, группа : {record['group']}\r"
             f"Всего вопросов : {record['asked']}\rПолучено ответов : {record['answered']}\r"
             f"Из них : {record['right']} правильных и {record['wrong']} неправильных")
    minutes, seconds = (int(part) for part in record["timeLeft"].split(":"))
    left = (f"До конца теста осталось {minutes} : {seconds}" if seconds > 9
            else f"До конца теста осталось : {minutes} : 0{seconds}")
    if shown not in text.replace("\n", "\r") or not text.endswith(left):
        raise E2EFailure(f"the record {record!r} does not say what the screen says: {text!r}")
    if not record["finished"] or record["endedBy"] != ended_by or record["ended"] is None:
        raise E2EFailure(f"the record's end: {record!r}")


def field(app):
    return app.find("password text")


def press_enter_in_field(app, text):
    app.click(field(app))
    app.key("ctrl+a", "BackSpace")
    app.type(text)
    app.key("Return")


def dismiss_warning(app, text):
    app.find("label", text)
    app.focused("push button", "OK", window="Предупреждение")
    app.key("Return")
    app.gone("label", text)


def type_into(app, entry, text):
    app.type(text)
    wait_for(lambda: app.field_text(entry) == text, 5, f"{text!r} in the entry")


def register(app, prompt, answer):
    entry = app.focused("text", prompt, window="Регистрация")
    type_into(app, entry, "abc")
    app.key("Escape")
    # The dialog comes back, anew and empty.
    wait_for(lambda: app.field_text(app.focused("text", prompt, window="Регистрация", timeout=1)) == "", 10, f"{prompt!r} to come back")
    type_into(app, app.focused("text", prompt, window="Регистрация"), answer)
    app.key("Return")
    app.gone("label", prompt)


def unlock_and_register(app, surname="Иванов"):
    press_enter_in_field(app, "wrong")
    dismiss_warning(app, "Пароль введен неверно")
    press_enter_in_field(app, "jw")
    register(app, "Введите фамилию", surname)
    register(app, "Введите номер группы", "101")


def leave_with_password(app):
    app.find("label", "Введите пароль ")
    press_enter_in_field(app, "JW!")
    dismiss_warning(app, "Пароль неверен")
    press_enter_in_field(app, "JW")
    code = app.exit_code()
    if code != 0:
        raise E2EFailure(f"exit code {code}")


def press_hidden_exit(app):
    """Every action that the hidden exit button offers on the accessibility bus, and its first
    whether offered or not; none may end the program."""
    button = wait_for(lambda: (app.nodes("push button", "Выход", showing=False) or [None])[0], 10,
                      "the hidden exit button")
    if button.getState().contains(pyatspi.STATE_SHOWING):
        raise E2EFailure("the exit button is still shown")
    action = button.queryAction()
    for index in range(action.nActions):
        action.doAction(index)
    if action.nActions == 0:
        try:
            action.doAction(0)
        except Exception:  # nothing offered, nothing to press: the bridge says so
            pass


def results_text(app):
    return wait_for(lambda: next((t for t in app.texts() if t.startswith("Результаты тестирования")), None), 10,
                    "the results text")


def take_whole_test(app, surname="Иванов"):
    """From the password gate through every question to the operator's exit."""
    unlock_and_register(app, surname)
    wait_for(lambda: any("Вопросов в тесте: 3" in t for t in app.texts()), 10, "the intro text")
    press_hidden_exit(app)
    app.click(app.find("push button", "Start"))
    choices = ["right", "wrong", "right"]
    for position, choice in enumerate(choices, start=1):
        title = f"Вопрос  {position} из 3"
        app.wait_title(title)
        question = next(q for q in QUESTIONS if q[0] in app.texts())
        if question[0] in PICTURES:
            shown_picture(app, PICTURES[question[0]][1:], title)
        elif window_pictures(app, title):
            raise E2EFailure(f"a picture shown on {question[0]!r}, which has none")
        if position == 1:
            press_hidden_exit(app)
        app.click(app.find("radio button", question[1] if choice == "right" else question[2]))
        app.click(app.find("push button", "OK"))
        if position < len(choices):
            app.find("label", "Верно" if choice == "right" else "Неверно")
    app.wait_title("Конец тестирования")
    text = results_text(app)
    shown_picture(app, GRADE_BOX, "Конец тестирования")
    for line in (f"Студент : {surname}, группа : 101", "Всего вопросов : 3", "Получено ответов : 3",
                 "Из них : 2 правильных и 1 неправильных"):
        if line not in text:
            raise E2EFailure(f"{line!r} missing from the results: {text!r}")
    app.find("push button", "The end")
    press_hidden_exit(app)
    leave_with_password(app)
    return text


def whole_run(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_test(folder, 10)
        share = Path(folder, "share")
        share.mkdir()
        text = take_whole_test(session.launch(kvarel, folder, **results_settings(folder, share)))
        spooled, name = the_record(Path(folder, "spool"))
        check_record(spooled, text, "answers")
        if [q["position"] for q in spooled["questions"]] != [1, 2, 3] or spooled["grade"] != 4:
            raise E2EFailure(f"the record's questions or grade: {spooled!r}")
        if the_record(share) != (spooled, name):
            raise E2EFailure("the share's copy differs from the spool's")


def killed_after_one_answer(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_test(folder, 10)
        app = session.launch(kvarel, folder, **results_settings(folder))
        unlock_and_register(app)
        app.click(app.find("push button", "Start"))
        app.wait_title("Вопрос  1 из 3")
        question = next(q for q in QUESTIONS if q[0] in app.texts())
        app.click(app.find("radio button", question[1]))
        app.click(app.find("push button", "OK"))
        wait_for(lambda: (the_record(Path(folder, "spool")) or [{}])[0].get("answered") == 1, 10,
                 "the record of the first answer")
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()
        record, _ = the_record(Path(folder, "spool"))
        first = record["questions"][0]
        if record["finished"] or record["ended"] is not None or (first["text"], first["answerText"], first["score"]) != (
                question[0], question[1], 1):
            raise E2EFailure(f"the record after the kill: {record!r}")


def time_limit_zero(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_test(folder, 0)
        app = session.launch(kvarel, folder, **results_settings(folder))
        unlock_and_register(app)
        app.click(app.find("push button", "Start"))
        app.wait_title("Конец тестирования")
        text = results_text(app)
        if "Получено ответов : 1" not in text or "До конца теста осталось : 0 : 00" not in text:
            raise E2EFailure(f"unexpected results after the time-out: {text!r}")
        leave_with_password(app)
        check_record(the_record(Path(folder, "spool"))[0], text, "timeout")


def typed_without_pause(window_manager):
    """The password, the surname and the group typed in one go, as a quick typist does: every key after
    the Enter that opens a dialog belongs to that dialog, however soon it shows."""
    def scenario(kvarel):
        with tempfile.TemporaryDirectory() as folder, Session(window_manager=window_manager) as session:
            write_test(folder, 10)
            app = session.launch(kvarel, folder, **results_settings(folder))
            app.focused("password text")
            session.xdotool("type", "--delay", "12", "jw\rIvanov\r101\r")
            app.focused("push button", "Start")
            app.key("Return")
            app.wait_title("Вопрос  1 из 3")
            record = wait_for(lambda: (the_record(Path(folder, "spool")) or [None])[0], 10, "the record")
            if (record["surname"], record["group"]) != ("Ivanov", "101"):
                raise E2EFailure(f"registered as {record['surname']!r}, group {record['group']!r}")
    return scenario


SCENARIOS = {"whole_run": whole_run, "time_limit_zero": time_limit_zero,
             "killed_after_one_answer": killed_after_one_answer,
             "typed_without_pause": typed_without_pause(window_manager=False),
             "typed_without_pause_under_a_window_manager": typed_without_pause(window_manager=True)}


def main():
    run_scenarios(__file__, SCENARIOS, "run end-to-end")


if __name__ == "__main__":
    main()
