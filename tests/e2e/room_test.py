#!/usr/bin/python3
"""A room of three stations on one share, in real X windows: each station is
the program with a host name and a spool of its own, all three on one display
under a window manager, driven through the accessibility tree.

The power cut: the three run a test at once, each at its second question, and
are killed with SIGKILL once the countdown has written the record between
presses and the share holds it. What they left is kept, moved two minutes
back (the time the room was off is not waited for), and each of the room's
faults starts again from it:

- "Новая попытка" on one station ends its own attempt, never the others' on
  the share;
- an attempt continued and finished on another station is no longer offered
  on its own, and its finished result stays as it was;
- two stations continuing the same attempt at once: one continues, the other
  says who has it and since when, and shows no question;
- a record on the share under the name of a finished record of this
  station's spool leaves that record as it was, and the result goes to the
  share beside it.

Usage: room_test.py KVAREL [FAULT]   (every fault when none is named)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

import pyatspi

from desktop_harness import App, E2EFailure, Session, wait_for
from resume_test import answer, question_on_screen, register_quickly, written_earlier
from run_test import QUESTIONS, dismiss_warning, leave_with_password, press_enter_in_field, results_settings, \
    write_test

STATIONS = {"st-a": "Иванов", "st-b": "Петров", "st-c": "Сидоров"}
DIALOG = "Прерванная попытка"


class StationApp(App):
    """One of several instances of the program on the display: known on the bus by its process."""

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:  # an application leaving the bus
                continue
        return None

    def cells(self):
        return [node.name for node in self.nodes("table cell")]

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait(10)


class Display(Session):
    """Another virtual display on the session's buses: a station of its own screen and keyboard, since a
    station keeps the focus on its own window and two on one display fight over it."""

    def __init__(self, session):
        super().__init__(window_manager=False)
        self.env = dict(session.env)
        self.dbus_pid = 0

    def __enter__(self):
        self.env["DISPLAY"] = self._start_display()
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                 10, "the virtual display to start")
        self._put_russian_letters_on_keys()
        return self


class Room:
    """The share, the stations' folders, and the state the power cut left."""

    def __init__(self, displays, kvarel, folder):
        self.displays, self.kvarel, self.folder = dict(zip(STATIONS, displays)), kvarel, Path(folder)
        self.share = self.folder / "share"
        self.apps = []
        self.names = {}  # station: its record's file name after the cut

    def spool(self, station):
        return self.folder / station / "spool"

    def launch(self, station):
        settings = results_settings(str(self.folder / station), self.share)
        argv = ["unshare", "--mount", "--uts", "--propagation", "private", "sh", "-c",
                'hostname "$3" && mount --bind "$1" /etc/xdg && exec "$2"', "sh", settings["xdg"], self.kvarel,
                station]
        display = self.displays[station]
        process = subprocess.Popen(argv, cwd=self.folder, env={**display.env, **settings["env"]},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display.processes.append(process)
        app = StationApp(display, process, "kvarel")
        self.apps.append(app)
        wait_for(app.application, 15, f"{station} on the accessibility bus")
        return app

    def copiers_done(self):
        """No copier of this room is still writing (a killed station's goes on alone)."""
        for entry in Path("/proc").iterdir():
            try:
                argv = (entry / "cmdline").read_bytes().split(b"\0")
            except (OSError, ValueError):
                continue
            if argv and argv[0].endswith(b"kvarel-share-copy") and any(str(self.folder).encode() in a
                                                                        for a in argv):
                return False
        return True

    def stop_all(self):
        for app in self.apps:
            app.stop()
        self.apps.clear()
        wait_for(self.copiers_done, 15, "the copiers to end")

    def cut(self):
        """Three stations at their second question, killed at once after the countdown wrote each record."""
        write_test(self.folder, 10)
        self.share.mkdir()
        running = {}
        for station, surname in STATIONS.items():
            app = self.launch(station)
            register_quickly(app, surname)
            app.click(app.find("push button", "Start"))
            app.wait_title("Вопрос  1 из 3")
            answer(app)
            app.wait_title("Вопрос  2 из 3")
            pressed = wait_for(lambda: self.record(self.spool(station)), 10, f"{station}'s record")
            running[station] = (app, pressed[0]["secondsUsed"])
        for station, (app, used) in running.items():
            # Written by the countdown, since no press came after, and copied to the share.
            wait_for(lambda: self.record(self.spool(station))[0]["secondsUsed"] > used and
                     (self.share / self.record(self.spool(station))[1]).read_bytes() ==
                     (self.spool(station) / self.record(self.spool(station))[1]).read_bytes(), 25,
                     f"{station}'s record written by the countdown and on the share")
        for app, _ in running.values():
            os.kill(app.process.pid, signal.SIGKILL)
        self.stop_all()
        for station in STATIONS:
            _, name = self.record(self.spool(station))
            shared = self.share / name
            record, self.names[station] = written_earlier(self.spool(station) / name)
            if record["onScreen"] != 2 or record["finished"]:
                raise E2EFailure(f"{station}'s record after the cut: {record!r}")
            shared.unlink()
            shutil.copy2(self.spool(station) / self.names[station], self.share / self.names[station])
        self.keep(self.folder / "after-cut")

    def keep(self, where):
        for station in STATIONS:
            shutil.copytree(self.spool(station), where / station)
        shutil.copytree(self.share, where / "share")

    def back_to_the_cut(self):
        self.stop_all()
        kept = self.folder / "after-cut"
        for station in STATIONS:
            shutil.rmtree(self.spool(station))
            shutil.copytree(kept / station, self.spool(station))
        shutil.rmtree(self.share)
        shutil.copytree(kept / "share", self.share)

    @staticmethod
    def record(folder):
        files = [f for f in Path(folder).glob("*.json")]
        if len(files) != 1:
            return None
        return json.loads(files[0].read_text(encoding="utf-8")), files[0].name

    def kept(self, station):
        return json.loads((self.spool(station) / self.names[station]).read_text(encoding="utf-8"))

    def shared(self, station):
        return json.loads((self.share / self.names[station]).read_text(encoding="utf-8"))

    def open_dialog(self, station, app=None):
        """The operator's password on station, started now unless app is its program running."""
        app = app or self.launch(station)
        press_enter_in_field(app, "jw")
        app.focused("table", window=DIALOG)
        # The rows are in once the look has answered.
        wait_for(lambda: app.cells(), 10, "the dialog's rows")
        return app

    def choose(self, app, surname):
        """Selects the row of surname with the keys, whichever row it is: the keys go to the window that
        has the focus, where a click goes to whichever window is on top."""
        columns = app.focused("table", window=DIALOG).queryTable().nColumns
        row = app.cells().index(surname) // columns
        app.key("ctrl+Home", *["Down"] * row)
        wait_for(lambda: any(node.getState().contains(pyatspi.STATE_SELECTED)
                             for node in app.nodes("table cell", surname)), 5, f"{surname}'s row selected")

    def finish(self, app):
        app.wait_title("Вопрос  2 из 3")
        answer(app)
        app.wait_title("Вопрос  3 из 3")
        answer(app)
        app.wait_title("Конец тестирования")
        leave_with_password(app)


def new_attempt_ends_own_only(room):
    app = room.open_dialog("st-a")
    cells = app.cells()
    if not {"Петров", "Сидоров", "Иванов"} <= set(cells):
        raise E2EFailure(f"the dialog's rows: {cells!r}")
    app.click(app.find("push button", "Новая попытка"))
    app.find("label", "Введите фамилию")
    own = wait_for(lambda: room.shared("st-a")["finished"] and room.shared("st-a"), 10,
                   "st-a's own attempt ended on the share")
    if own["endedBy"] != "operator" or not room.kept("st-a")["finished"]:
        raise E2EFailure(f"st-a's own attempt: {own!r}")
    room.stop_all()
    for station in ("st-b", "st-c"):
        record = room.shared(station)
        if record["finished"] or record.get("endedBy"):
            raise E2EFailure(f"{station}'s attempt on the share was ended by st-a: {record!r}")
        # Nor waiting in st-a's spool for its copier to take it there.
        there = room.spool("st-a") / room.names[station]
        if there.exists() and json.loads(there.read_text(encoding="utf-8"))["finished"]:
            raise E2EFailure(f"{station}'s attempt was ended in st-a's spool: {there.read_text()}")


def finished_elsewhere_stays(room):
    app = room.open_dialog("st-c")
    room.choose(app, "Петров")
    app.click(app.find("push button", "Продолжить"))
    room.finish(app)
    wait_for(lambda: room.shared("st-b")["finished"], 10, "st-b's attempt finished on the share")
    room.stop_all()
    finished = (room.share / room.names["st-b"]).read_bytes()
    record = json.loads(finished)
    if [r["station"] for r in record["resumes"]] != ["st-c"] or record["answered"] != 3:
        raise E2EFailure(f"st-b's attempt finished on st-c: {record!r}")

    app = room.open_dialog("st-b")
    cells = app.cells()
    if "Петров" in cells or "Иванов" not in cells:
        raise E2EFailure(f"st-b offers {cells!r} with its attempt finished on st-c")
    app.key("Escape")
    app.gone("table")
    app.find("password text")
    room.stop_all()
    if (room.share / room.names["st-b"]).read_bytes() != finished:
        raise E2EFailure("the finished result on the share changed")


def one_of_two_continues(room):
    second = room.open_dialog("st-b")
    first = room.open_dialog("st-c")
    room.choose(first, "Иванов")
    room.choose(second, "Иванов")
    before = time.strftime("%H:%M")
    second.key("Return")
    second.wait_title("Вопрос  2 из 3")
    after = time.strftime("%H:%M")
    question = question_on_screen(second)

    first.focused("table", window=DIALOG)
    first.key("Return")
    told = [f"Эту попытку уже продолжили на st-b в {clock}." for clock in {before, after}]

    def outcome():
        if any(title.startswith("Вопрос") for title in first.window_titles()):
            return "a question"
        return next((text for text in first.texts() if text in told), None)
    seen = wait_for(outcome, 10, "st-c to refuse or continue")
    if seen == "a question":
        raise E2EFailure("both st-b and st-c continue Иванов's attempt")
    dismiss_warning(first, seen)
    first.find("password text")
    if any(title.startswith("Вопрос") for title in first.window_titles()) or \
            any(q[0] in first.texts() for q in QUESTIONS):
        raise E2EFailure(f"st-c shows a question: {first.texts()!r}")
    if not second.running() or question_on_screen(second) != question:
        raise E2EFailure("st-b lost its question")


def same_name_leaves_finished(room):
    app = room.open_dialog("st-a")
    app.focused("table", window=DIALOG)
    app.key("Return")  # its own attempt, selected
    room.finish(app)
    name = room.names["st-a"]
    wait_for(lambda: room.shared("st-a")["finished"], 10, "st-a's result on the share")
    room.stop_all()
    own = (room.spool("st-a") / name).read_bytes()
    if not json.loads(own)["finished"]:
        raise E2EFailure("st-a's own result is not finished")

    # The room goes on while st-a starts again: its copier's first pass puts the result back on the share,
    # and only then does another station's record take the name, as it would in a room, where the pass
    # would otherwise have replaced it before the look.
    (room.share / name).unlink()
    app = room.launch("st-a")
    wait_for(lambda: (room.share / name).read_bytes() == own, 10, "st-a's result back on the share")
    wait_for(room.copiers_done, 15, "st-a's first pass to end")

    # Another station's attempt, its time up, under the name of st-a's result; of a version above the
    # result's, so that no copy of the result goes over it.
    planted = json.loads((room.spool("st-b") / room.names["st-b"]).read_text(encoding="utf-8"))
    planted.update({"id": planted["id"][:-4] + "beef", "surname": "Кузнецов", "secondsUsed": 600,
                    "timeLeft": "0:00", "version": json.loads(own)["version"] + 50})
    landing = room.share / f".{name}.planted"
    landing.write_text(json.dumps(planted, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    back = time.time() - 120
    os.utime(landing, (back, back))
    landing.rename(room.share / name)

    room.open_dialog("st-a", app)
    if "Кузнецов" in app.cells():
        raise E2EFailure(f"st-a offers the planted record: {app.cells()!r}")
    # The station's writes go out in turn: once the one of a continuation is in, any the look made are too.
    room.choose(app, "Сидоров")
    app.key("Return")
    app.wait_title("Вопрос  2 из 3")
    wait_for(lambda: (room.spool("st-a") / room.names["st-c"]).exists(), 10, "st-c's attempt in st-a's spool")

    def result_whole():
        if (room.spool("st-a") / name).read_bytes() != own:
            raise E2EFailure(f"st-a's finished result was replaced: {(room.spool('st-a') / name).read_text()}")
    result_whole()
    # The result goes on to the share whole, beside the record that took its name.
    wait_for(lambda: any(path.read_bytes() == own for path in room.share.iterdir() if path.name != name), 15,
             "st-a's result on the share beside the planted record")
    room.stop_all()
    result_whole()
    if json.loads((room.share / name).read_text(encoding="utf-8"))["id"] != planted["id"]:
        raise E2EFailure(f"the planted record on the share was replaced: {(room.share / name).read_text()}")


FAULTS = {"new_attempt_ends_own_only": new_attempt_ends_own_only,
          "finished_elsewhere_stays": finished_elsewhere_stays,
          "one_of_two_continues": one_of_two_continues,
          "same_name_leaves_finished": same_name_leaves_finished}


def main():
    kvarel = os.path.abspath(sys.argv[1])  # the stations start in a folder of their own
    chosen = sys.argv[2:] or list(FAULTS)
    failed = []
    with tempfile.TemporaryDirectory() as folder, Session() as session, Display(session) as second, \
            Display(session) as third:
        room = Room((session, second, third), kvarel, folder)
        started = time.monotonic()
        room.cut()
        print(f"power cut: {time.monotonic() - started:.1f} s", flush=True)
        for name in chosen:
            room.back_to_the_cut()
            started = time.monotonic()
            try:
                FAULTS[name](room)
                print(f"{name}: passed in {time.monotonic() - started:.1f} s", flush=True)
            except Exception as error:  # the next fault starts from the cut all the same
                failed.append(name)
                print(f"{name}: FAILED in {time.monotonic() - started:.1f} s: {error}", flush=True)
                traceback.print_exc()
        room.stop_all()
    print(f"room end-to-end: {len(chosen) - len(failed)} passed, {len(failed)} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
