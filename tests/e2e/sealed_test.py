#!/usr/bin/python3
"""A sealed test gives the same exam as its plain test, in a real X window.
The demo test, with a picture of every format, is run once from Test.tst and
once sealed by kvarel-seal with the test and its pictures removed from the
folder. Each run answers the first answer of every question, is killed after
its first answer and continued by the operator, and ends with the password.
Every question's screen (its picture drawn by the helper) looks the same in
both runs, and both leave the same record: the same test's SHA-256, the same
questions with the same answers and scores, the same results.

Usage: sealed_test.py KVAREL [SCENARIO]
"""
import io
import json
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from PIL import Image

from desktop_harness import E2EFailure, Session, run_scenarios, wait_for
from resume_test import continue_attempt, register_quickly
from run_test import leave_with_password, results_settings, the_record

DEMO = Path(__file__).resolve().parent.parent.parent / "examples" / "demo"
# The question's part of the window: above the panel, whose countdown changes.
QUESTION_AREA = (0, 0, 652, 400)
QUESTIONS = 10


def caption(position):
    return f"Вопрос{position:3d} из {QUESTIONS}"


def prepare(folder, sealed, kvarel):
    """The demo test asking every question it has, so that both runs ask the same ones."""
    lines = (DEMO / "Test.tst").read_bytes().split(b"\r\n")
    lines[lines.index("Сколько вопросов задать".encode("cp1251")) + 1] = str(QUESTIONS).encode()
    Path(folder, "Test.tst").write_bytes(b"\r\n".join(lines))
    shutil.copytree(DEMO / "image", Path(folder, "image"))
    if not sealed:
        return
    seal = os.path.join(os.path.dirname(kvarel), "kvarel-seal")
    done = subprocess.run([seal, folder], input="jw\n", capture_output=True, text=True)
    if done.returncode != 0:
        raise E2EFailure(f"kvarel-seal: {done.stderr}")
    os.remove(Path(folder, "Test.tst"))
    shutil.rmtree(Path(folder, "image"))


def question_shot(app):
    """The question's part of the window, once two shots in a row agree (the picture is drawn)."""
    def shot():
        window = app.session.xdotool("getwindowfocus")
        png = subprocess.run(["import", "-window", window, "png:-"], env=app.session.env, capture_output=True,
                             check=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB").crop(QUESTION_AREA).tobytes()
    last = [None]

    def steady():
        now, before = shot(), last[0]
        last[0] = now
        return now if now == before else None
    return wait_for(steady, 10, "the question drawn")


def answers_on_screen(app):
    return tuple(node.name for node in app.nodes("radio button"))


def answer_first(app, shots):
    answers = wait_for(lambda: answers_on_screen(app) or None, 10, "the answers")
    shots[answers] = question_shot(app)
    app.click(app.nodes("radio button")[0])
    app.click(app.find("push button", "OK"))


def exam(session, kvarel, sealed):
    """The record one run leaves, and the shot of each question by its answers."""
    with tempfile.TemporaryDirectory() as folder:
        prepare(folder, sealed, kvarel)
        spool = Path(folder, "spool")
        shots = {}
        app = session.launch(kvarel, folder, **results_settings(folder))
        register_quickly(app, "Иванов")
        app.click(app.find("push button", "Start"))
        app.wait_title(caption(1))
        answer_first(app, shots)
        app.wait_title(caption(2))
        wait_for(lambda: (the_record(spool) or [{}])[0].get("onScreen") == 2, 10, "the record of the first answer")
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()

        app = session.launch(kvarel, folder, **results_settings(folder))
        continue_attempt(app)
        for position in range(2, QUESTIONS + 1):
            app.wait_title(caption(position))
            answer_first(app, shots)
        app.wait_title("Конец тестирования")
        leave_with_password(app)
        record, _ = the_record(spool)
        return record, shots


def comparable(record):
    """What a record says about the exam, whatever order the questions were drawn in."""
    kept = {key: record[key] for key in ("surname", "group", "finished", "endedBy", "asked", "answered", "right",
                                         "wrong", "rightAnswers", "points", "grade", "gradeText")}
    test = dict(record["test"])
    test["path"] = os.path.basename(test["path"])
    kept["test"] = test
    kept["questions"] = sorted((q["number"], q["text"], q["answer"], q["answerText"], q["score"])
                               for q in record["questions"])
    kept["continued"] = len(record["resumes"])
    return kept


def sealed_like_plain(kvarel):
    # One session for both: this process's accessibility client binds to one bus.
    with Session(window_manager=False) as session:
        plain, plain_shots = exam(session, kvarel, sealed=False)
        sealed, sealed_shots = exam(session, kvarel, sealed=True)
    if comparable(plain) != comparable(sealed):
        raise E2EFailure(f"plain {json.dumps(comparable(plain), ensure_ascii=False)}\n"
                         f"sealed {json.dumps(comparable(sealed), ensure_ascii=False)}")
    if comparable(sealed)["continued"] != 1 or len(sealed_shots) != QUESTIONS:
        raise E2EFailure(f"the sealed run: {sealed!r}")
    for answers, shot in plain_shots.items():
        if sealed_shots.get(answers) != shot:
            raise E2EFailure(f"the question answered by {answers!r} looks otherwise when sealed")


SCENARIOS = {"sealed_like_plain": sealed_like_plain}


def main():
    run_scenarios(__file__, SCENARIOS, "sealed end-to-end")


if __name__ == "__main__":
    main()
