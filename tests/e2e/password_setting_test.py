#!/usr/bin/python3
"""The real program with a password setting that does not hold, or with one
that someone but root may change: at start-up the error box names the settings
file and the reason, then not even a built-in password opens the test, and
"Выход" still ends the program.

Usage: password_setting_test.py KVAREL [SCENARIO]
"""
import tempfile

from desktop_harness import E2EFailure, Session, run_scenarios, system_settings

SETTINGS = "/etc/xdg/Kvarel/Kvarel.ini"
# A hash of "jw" as kvarel-passwd makes it: it holds in a file that only root can change.
JW = "$argon2id$v=19$m=8192,t=2,p=1$7Cq7stxSsKFGstqIGl7/Aw$e31FNHffM/GfncBORghztKfr+C+OzK+ghx/tXjvPhbg"


def refused(line, mode, said):
    def scenario(kvarel):
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as xdg, \
                Session(window_manager=True) as session:
            app = session.launch(kvarel, folder, xdg=system_settings(xdg, ["[General]", line], mode))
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
    return scenario


SCENARIOS = {
    "no_usable_hash": refused(
        "OperatorPasswords=jw, JW", 0o644,
        f"Пароли оператора не действуют: в параметре OperatorPasswords файла {SETTINGS} нет ни одного хеша пароля, "
        "сделанного kvarel-passwd. Программа не примет ни одного пароля, закрыть её можно кнопкой «Выход». Задайте "
        "пароли командой kvarel-passwd."),
    "others_may_change": refused(
        f'OperatorPasswords="{JW}"', 0o666,
        f"Пароли оператора не действуют: файл {SETTINGS} может изменить не только root: в него может писать любой "
        "пользователь. Программа не примет ни одного пароля, закрыть её можно кнопкой «Выход». Файл настроек и все "
        "папки над ним должны принадлежать root, и писать в них не должен никто другой."),
}


def main():
    run_scenarios(__file__, SCENARIOS, "password setting end-to-end")


if __name__ == "__main__":
    main()
