#!/usr/bin/python3
"""The exam session on a bare display, with no window manager, as a login
manager starts it: kvarel-session with TestFolder in the system settings runs a
whole test and ends with code 0, leaving a plain ground without screen saver or
blanking; what the account's files may set for the session (a library loaded
first, the toolkit's plugins, another settings folder, PATH) does not reach the
program. Without a usable TestFolder, with settings that someone but root may
change, or without the program beside it, it says why in a box and ends with 1.

Usage: session_test.py KVAREL_SESSION [SCENARIO]
"""
import glob
import shutil
import subprocess
import tempfile
from pathlib import Path

import pyatspi

from desktop_harness import E2EFailure, Session, run_scenarios, system_settings, wait_for
from run_test import take_whole_test, write_test

WINDOW_COLOUR = (200, 200, 200)
SETTINGS = "/etc/xdg/Kvarel/Kvarel.ini"


def settings(config, mode=0o644, **values):
    """The folder the session sees as /etc/xdg, its Kvarel settings holding values; none at all when empty."""
    lines = ["[General]"] + [f'{key}="{value}"' for key, value in values.items()] if values else None
    return system_settings(config, lines, mode)


def planted(folder):
    """What a student's ~/.xsessionrc might export for the next exam: a library loaded into every program,
    the toolkit's plugins, settings of their own naming a test of their own, and their own programs first."""
    own = Path(folder, "config", "Kvarel")
    own.mkdir(parents=True)
    (own / "Kvarel.ini").write_text(f'[General]\nTestFolder="{folder}/own"\nResultsRecord=false\n', encoding="utf-8")
    return {"LD_PRELOAD": glob.glob("/usr/lib/*/libutil.so.1")[0], "QT_PLUGIN_PATH": f"{folder}/plugins",
            "XDG_CONFIG_DIRS": f"{folder}/config", "PATH": f"{folder}/bin:/usr/bin:/bin"}


def check_environment(app, planted_env):
    """The program the session became runs without what was planted, in the system's PATH."""
    pid = app.process.pid
    entries = Path(f"/proc/{pid}/environ").read_bytes().decode().split("\0")
    env = dict(entry.split("=", 1) for entry in entries if "=" in entry)
    reached = [name for name in planted_env if name != "PATH" and name in env]
    if reached or env.get("PATH") != "/usr/local/bin:/usr/bin:/bin" or "DISPLAY" not in env:
        raise E2EFailure(f"the program's environment: {env!r}")
    if planted_env["LD_PRELOAD"] in Path(f"/proc/{pid}/maps").read_text():
        raise E2EFailure("the library planted for the session was loaded into the program")


def screen_pixel(session, x, y):
    ppm = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "ppm:-"],
                         env=session.env, capture_output=True, check=True).stdout
    return tuple(ppm[-3:])


def check_screen(session):
    pixel = screen_pixel(session, 5, 5)  # a corner the centred window leaves free
    if pixel != WINDOW_COLOUR:
        raise E2EFailure(f"the ground is {pixel}, not the window's colour {WINDOW_COLOUR}")
    state = " ".join(subprocess.run(["xset", "q"], env=session.env, capture_output=True, text=True).stdout.split())
    for shown in ("prefer blanking: no", "timeout: 0 cycle"):
        if shown not in state:
            raise E2EFailure(f"xset q does not say {shown!r}: {state}")


def whole_test(kvarel_session):
    with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as folder, \
            tempfile.TemporaryDirectory() as config, Session(window_manager=False, russian_keys=False) as session:
        write_test(folder, 10)
        env = planted(home)
        # The first look at the accessibility bus opens and closes a display connection of this process.
        # Had it been the last client as the session starts, the X server would reset under the session;
        # a login manager keeps its display quiet at that moment.
        pyatspi.Registry.getDesktop(0)
        # The program takes over the session's process, so the accessibility bus knows it as kvarel.
        app = session.launch(kvarel_session, home, env, name="kvarel", xdg=settings(config, TestFolder=folder))
        app.focused("password text")
        check_environment(app, env)
        check_screen(session)
        # Latin letters: the display resets as a bare one does, so it has no keys of Russian letters, and
        # xdotool would type them through a key it remaps for the moment, which a busy machine can lose.
        take_whole_test(app, surname="Ivanov")


def refused(config_values, reasons, alone=False, mode=0o644):
    """alone: the command is copied where no kvarel stands beside it, so the folder is fine but the
    program cannot be started; the box then gives no settings hint, which would not help. mode: the
    settings file's; one that others may write is refused before its TestFolder is read, and the box
    says what to put right instead of the hint."""
    def scenario(kvarel_session):
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as config, \
                Session(window_manager=False, russian_keys=False) as session:
            values = {key: value.format(home=home) for key, value in config_values.items()}
            write_test(home, 10)
            if alone:
                Path(home, "bin").mkdir()
                shutil.copy(kvarel_session, Path(home, "bin"))
                kvarel_session = str(Path(home, "bin", "kvarel-session"))
            app = session.launch(kvarel_session, home, name="kvarel-session", xdg=settings(config, mode, **values))
            expected = [reason.format(home=home) for reason in reasons]
            hint = "TestFolder задаётся в файле"
            hinted = not alone and mode == 0o644
            english = ("No such", "Permission", "denied", "error")
            wait_for(lambda: any(all(part in text for part in expected) and (hint in text) == hinted
                                 and not any(word in text for word in english)
                                 for text in app.texts()), 15, f"the message {expected!r}")
            app.focused("push button", "OK", window="Kvarel")
            app.key("Return")
            code = app.exit_code()
            if code != 1:
                raise E2EFailure(f"exit code {code}, expected 1")
    return scenario


SCENARIOS = {
    "whole_test": whole_test,
    "no_setting": refused({}, ["Параметр TestFolder не задан."]),
    "no_folder": refused({"TestFolder": "{home}/урок 1"}, ["Папки «{home}/урок 1» из параметра TestFolder нет."]),
    "no_program": refused({"TestFolder": "{home}"},
                          ["Программу {home}/bin/kvarel нельзя запустить: её нет на месте"], alone=True),
    "settings_others_may_change": refused(
        {"TestFolder": "{home}"},
        [f"Настройки экзамена не действуют: файл {SETTINGS} может изменить не только root: в него может писать "
         "любой пользователь.", "Файл настроек и все папки над ним должны принадлежать root, и писать в них не "
         "должен никто другой."], mode=0o666),
}


def main():
    run_scenarios(__file__, SCENARIOS, "session end-to-end")


if __name__ == "__main__":
    main()
