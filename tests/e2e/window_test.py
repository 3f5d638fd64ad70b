#!/usr/bin/python3
"""The real program in a real X window: under a window manager the client area
is 652 x 449, the window is centred by its frame, and no close request of the
window manager closes it; typed keys land in the password field; on a bare
display without a window manager the program still loads its test (the count
message appears), the main window and its password field take the keyboard back
after each dialog, and Tab and Enter on "Выход" end the program. A click on
"Выход" while the count message is open does nothing, nor do a press of
"Выход" and a text put in the password field through the accessibility bus:
the box keeps the keyboard, and once it is closed the password typed opens the
test.

Usage: window_test.py KVAREL
"""
import subprocess
import tempfile
from pathlib import Path

from desktop_harness import E2EFailure, Session, run_scenarios, wait_for

TEST = "\r\n".join([
    "Введение", ".", ".", "Время", "10", "Сколько", "{ask}", "Вопросы",
    "Вопрос один", ".", "Да", ",1", "Нет", ".0",
    "Вопрос два", ".", "Да", ",1", "Нет", ".0",
    "Вопрос три", ".", "Да", ",1", "Нет", ".0",
]) + "\r\n"


def write_test(folder, ask):
    Path(folder, "Test.tst").write_bytes(TEST.format(ask=ask).encode("cp1251"))


def password_field(app):
    return app.find("password text")


def typed_into_password(app, keys):
    # A password field shows no text to assistive technology, only how long it is.
    before = app.field_length(password_field(app))
    app.type(keys)
    wait_for(lambda: app.field_length(password_field(app)) == before + len(keys), 10,
             f"{keys!r} to land in the password field")


def client_size(session, window):
    info = subprocess.run(["xwininfo", "-id", window], env=session.env, capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(values["Width"]), int(values["Height"])


def main_window(session, app):
    return wait_for(lambda: session.xdotool("search", "--pid", str(app.process.pid), "--onlyvisible",
                                            "--name", "Орвелинск"), 15, "the window").split()[0]


def frame_centre(session, window):
    info = subprocess.run(["xwininfo", "-id", window], env=session.env, capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=session.env,
                             capture_output=True, text=True).stdout
    if "=" not in extents:
        return None
    left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
    x, y = int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top
    width, height = int(values["Width"]) + left + right, int(values["Height"]) + top + bottom
    return x + width / 2, y + height / 2


def keyboard_back_in_password_field(session, app, window):
    """After a dialog: the X input focus on the main window, the password field focused."""
    wait_for(lambda: session.xdotool("getwindowfocus") == window, 10, "the main window to take the focus back")
    app.focused("password text")


def leave(app):
    app.click(app.find("push button", "Выход"))
    code = app.exit_code()
    if code != 0:
        raise E2EFailure(f"exit code {code}")


def with_window_manager(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        write_test(folder, 2)
        app = session.launch(kvarel, folder)
        app.focused("password text")
        window = main_window(session, app)
        size = client_size(session, window)
        if size != (652, 449):
            raise E2EFailure(f"client area {size}, expected (652, 449)")
        # On the 1024 x 768 screen the frame's centre is the screen's.
        wait_for(lambda: (lambda c: c and abs(c[0] - 512) <= 1 and abs(c[1] - 384) <= 1)(
            frame_centre(session, window)), 10, "the window centred by its frame")
        typed_into_password(app, "ab")
        app.key("alt+F4")
        typed_into_password(app, "c")  # still there, and the keys still go to the field
        subprocess.run(["wmctrl", "-i", "-c", window], env=session.env, check=True)
        typed_into_password(app, "d")
        if not app.running():
            raise E2EFailure("the window manager's close request ended the program")
        leave(app)


def without_window_manager(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=False) as session:
        write_test(folder, 5)  # asks more questions than there are: the count message shows the load ran
        app = session.launch(kvarel, folder)
        app.find("label", "КОЛИЧЕСТВА вопросов не совпадают !!!")
        app.focused("push button", "OK", window="Kvarel")
        app.key("Return")
        app.gone("label", "КОЛИЧЕСТВА вопросов не совпадают !!!")
        window = main_window(session, app)
        keyboard_back_in_password_field(session, app, window)
        typed_into_password(app, "xyz")
        app.key("Return")
        app.find("label", "Пароль введен неверно")
        app.focused("push button", "OK", window="Предупреждение")
        app.key("Return")
        app.gone("label", "Пароль введен неверно")
        keyboard_back_in_password_field(session, app, window)
        app.key("Tab")
        app.focused("push button", "Выход")
        app.key("Return")
        code = app.exit_code()
        if code != 0:
            raise E2EFailure(f"exit code {code}")


def input_behind_count_message(window_manager):
    """A test of three questions that asks five: the count message opens at start-up. A click on the
    main window's "Выход" behind it goes nowhere, and so do a press of it and a text for the password
    field through the accessibility bus, so the operator's Enter, password and Enter open the test
    instead of ending the program."""
    def scenario(kvarel):
        with tempfile.TemporaryDirectory() as folder, Session(window_manager=window_manager) as session:
            write_test(folder, 5)
            app = session.launch(kvarel, folder)
            app.find("label", "КОЛИЧЕСТВА вопросов не совпадают !!!")
            app.focused("push button", "OK", window="Kvarel")
            exit_button = app.find("push button", "Выход")
            app.click(exit_button)
            app.focused("push button", "OK", window="Kvarel")
            exit_button.queryAction().doAction(0)
            password_field(app).queryEditableText().setTextContents("x")
            if app.field_length(password_field(app)) != 0:
                raise E2EFailure("the accessibility bus put a text in the password field")
            app.focused("push button", "OK", window="Kvarel")
            app.key("Return")
            app.gone("label", "КОЛИЧЕСТВА вопросов не совпадают !!!")
            keyboard_back_in_password_field(session, app, main_window(session, app))
            app.type("jw")
            app.key("Return")
            app.focused("text", "Введите фамилию", window="Регистрация")
            wait_for(lambda: any("Вопросов в тесте: 3" in text for text in app.texts()), 10, "the intro")
            if not app.running():
                raise E2EFailure("the program ended")
    return scenario


SCENARIOS = {"with_window_manager": with_window_manager, "without_window_manager": without_window_manager,
             "input_behind_count_message": input_behind_count_message(window_manager=False),
             "input_behind_count_message_under_a_window_manager": input_behind_count_message(window_manager=True)}


def main():
    run_scenarios(__file__, SCENARIOS, "window end-to-end")


if __name__ == "__main__":
    main()
