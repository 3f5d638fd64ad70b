#!/usr/bin/python3
"""The real program with a password setting that does not hold: at start-up the
error box names the settings file and the reason, then not even a built-in
password opens the test, and "Выход" still ends the program.

Usage: password_setting_test.py KVAREL [SCENARIO]
"""
import tempfile
from pathlib import Path

from kvarel_session import E2EFailure, Session, run_scenarios


def no_usable_hash(kvarel):
    with tempfile.TemporaryDirectory() as folder, Session(window_manager=True) as session:
        settings = Path(folder, "xdg", "Kvarel", "Kvarel.ini")
        settings.parent.mkdir(parents=True)
        settings.write_text("[General]\nOperatorPasswords=jw, JW\n")
        session.env["XDG_CONFIG_DIRS"] = str(settings.parent.parent)
        app = session.launch(kvarel, folder)
        said = (f"Пароли оператора не действуют: в параметре OperatorPasswords файла {settings} нет ни одного "
                "хеша пароля, сделанного kvarel-passwd. Программа не примет ни одного пароля, закрыть её можно "
                "кнопкой «Выход». Задайте пароли командой kvarel-passwd.")
        app.find("label", said)
        app.focused("push button", "OK", window="Kvarel")
        app.key("Return")
        app.gone("label", said)
        for password in ("jw", "ОЦ"):
            app.click(app.find("password text"))
            app.key("ctrl+a", "BackSpace")
            app.type(password)
            app.key("Return")
            app.find("label", "Пароль введен неверно")
            app.focused("push button", "OK", window="Предупреждение")
            app.key("Return")
            app.gone("label", "Пароль введен неверно")
        app.click(app.find("push button", "Выход"))
        code = app.exit_code()
        if code != 0:
            raise E2EFailure(f"exit code {code}")


SCENARIOS = {"no_usable_hash": no_usable_hash}


def main():
    run_scenarios(__file__, SCENARIOS, "password setting end-to-end")


if __name__ == "__main__":
    main()
