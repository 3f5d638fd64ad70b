#!/usr/bin/python3
"""The exam session on a bare display, with no window manager, as a login
manager starts it: kvarel-session with TestFolder in the system settings runs a
whole test and ends with code 0, leaving a plain ground without screen saver or
blanking; without a usable TestFolder, or without the program beside it, it says
why in a box and ends with 1.

Usage: session_test.py KVAREL_SESSION [SCENARIO]
"""
import shutil
import subprocess
import tempfile
from pathlib import Path

import pyatspi

from kvarel_session import E2EFailure, Session, run_scenarios, wait_for
from run_test import take_whole_test, write_test

WINDOW_COLOUR = (200, 200, 200)


def settings(config, **values):
    """An XDG configuration folder whose Kvarel settings hold values; none at all when empty."""
    if values:
        Path(config, "Kvarel").mkdir()
        lines = ["[General]"] + [f'{key}="{value}"' for key, value in values.items()]
        Path(config, "Kvarel", "Kvarel.ini").write_text("\n".join(lines) + "\n", encoding="utf-8")
    return {"XDG_CONFIG_DIRS": config}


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
        # The first look at the accessibility bus opens and closes a display connection of this process.
        # Had it been the last client as the session starts, the X server would reset under the session;
        # a login manager keeps its display quiet at that moment.
        pyatspi.Registry.getDesktop(0)
        # The program takes over the session's process, so the accessibility bus knows it as kvarel.
        app = session.launch(kvarel_session, home, settings(config, TestFolder=folder), name="kvarel")
        app.focused("password text")
        check_screen(session)
        # Latin letters: the display resets as a bare one does, so it has no keys of Russian letters, and
        # xdotool would type them through a key it remaps for the moment, which a busy machine can lose.
        take_whole_test(app, surname="Ivanov")


def refused(config_values, reason, alone=False):
    """alone: the command is copied where no kvarel stands beside it, so the folder is fine but the
    program cannot be started; the box then gives no settings hint, which would not help."""
    def scenario(kvarel_session):
        with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as config, \
                Session(window_manager=False, russian_keys=False) as session:
            values = {key: value.format(home=home) for key, value in config_values.items()}
            if alone:
                write_test(home, 10)
                Path(home, "bin").mkdir()
                shutil.copy(kvarel_session, Path(home, "bin"))
                kvarel_session = str(Path(home, "bin", "kvarel-session"))
            app = session.launch(kvarel_session, home, settings(config, **values), name="kvarel-session")
            expected = reason.format(home=home)
            hint = "TestFolder задаётся в файле"
            english = ("No such", "Permission", "denied", "error")
            wait_for(lambda: any(expected in text and (hint in text) != alone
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
    "no_setting": refused({}, "Параметр TestFolder не задан."),
    "no_folder": refused({"TestFolder": "{home}/урок 1"}, "Папки «{home}/урок 1» из параметра TestFolder нет."),
    "no_program": refused({"TestFolder": "{home}"},
                          "Программу {home}/bin/kvarel нельзя запустить: её нет на месте", alone=True),
}


def main():
    run_scenarios(__file__, SCENARIOS, "session end-to-end")


if __name__ == "__main__":
    main()
