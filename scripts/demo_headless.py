#!/usr/bin/python3
"""Runs Kvarel on the demo test in a virtual X display, saves a screenshot of the
welcome screen and leaves through the exit button, found by its accessible name
as a screen reader finds it.

Usage: demo_headless.py KVAREL DEMO_FOLDER SCREENSHOT
"""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from desktop_harness import Session  # noqa: E402


def main(kvarel, demo, screenshot):
    with Session(window_manager=True) as session:
        app = session.launch(str(Path(kvarel).resolve()), demo)
        app.focused("password text")
        subprocess.run(["import", "-window", "root", screenshot], env=session.env, check=True)
        app.click(app.find("push button", "Выход"))
        code = app.exit_code()
    print(f"The welcome screen is in {screenshot}; the program ended with code {code}.")
    return code


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
