#!/usr/bin/python3
"""A school's records of a few years, as the program leaves them on a share:
folders by year and station, about 10 KB a record (25 questions asked of
40, their texts as long as a real test's), some unfinished, continued or
given extra time, a few found twice (a station's spool beside the share).
The same count gives the same files.

Usage: make_records.py FOLDER COUNT
"""
import datetime
import json
import os
import random
import sys

TESTS = 20
LOADED, ASKED = 40, 25
STATIONS = 25
YEARS = (2024, 2025, 2026)


def safe_part(part):
    """A part of a record's file name as the program makes it safe for every file system."""
    safe = ""
    for char in part:
        refused = ord(char) < 0x20 or ord(char) == 0x7f or char in '/\\:*?"<>|'
        safe += "_" if refused or (not safe and char == ".") else char
    safe = safe.rstrip(". ").encode("utf-8")
    if len(safe) > 48:
        cut = 48
        while cut > 0 and safe[cut] & 0xC0 == 0x80:
            cut -= 1
        safe = safe[:cut]
    return safe.decode("utf-8") or "_"


def program_name(rec):
    start = rec["started"][:19].replace("T", "_").replace(":", "-")
    parts = (start, rec["station"], rec["surname"], rec["group"], rec["id"])
    return "_".join(safe_part(part) for part in parts) + ".json"


def iso(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S") + "+03:00"


def record(rng, n):
    test = rng.randrange(TESTS)
    year = rng.choice(YEARS)
    started = datetime.datetime(year, 1, 1, 8) + datetime.timedelta(days=rng.randrange(360),
                                                                     seconds=rng.randrange(8 * 3600))
    order = rng.sample(range(1, LOADED + 1), ASKED)
    finished = rng.random() > 0.05
    answered = ASKED if finished else rng.randrange(ASKED)
    timed_out = finished and rng.random() < 0.1
    if timed_out:
        answered = rng.randrange(ASKED)
    skill = rng.random()
    questions = []
    for position, number in enumerate(order[:answered] + order[answered:answered + 1], 1):
        answer = rng.randrange(1, 5)
        score = (2 if number % 7 == 0 else 1) if rng.random() < skill else 0
        questions.append({"position": position, "number": number,
                          "text": f"Вопрос {number} теста {test}: " + "какое из утверждений верно " * 4,
                          "answer": answer, "answerText": f"Ответ {answer}: " + "утверждение " * 3,
                          "score": score if position <= answered else 0})
    scored = [q["score"] for q in questions[:answered]]
    points = sum(scored)
    used = rng.randrange(300, 2400)
    continued = rng.random() < 0.03
    extra = 5 if rng.random() < 0.02 else 0
    station = f"st{rng.randrange(1, STATIONS + 1):02d}"
    ended = started + datetime.timedelta(seconds=used + (600 if continued else 0))
    return {
        "format": "kvarel-result/2", "program": "Kvarel 2.0", "id": f"{n:08x}{rng.getrandbits(32):08x}",
        "station": station, "account": "student",
        "test": {"path": f"/srv/tests/Тест {test}/test.tst", "sha256": f"{test:02x}" * 32,
                 "askCount": ASKED, "loadedCount": LOADED, "timeLimit": 45},
        "surname": f"Фамилия{rng.randrange(3000)}", "group": f"{rng.randrange(5, 12)}{rng.choice('АБВ')}",
        "started": iso(started), "updated": iso(ended), "ended": iso(ended) if finished else None,
        "finished": finished, "endedBy": ("timeout" if timed_out else "answers") if finished else None,
        "asked": ASKED, "answered": answered, "right": points, "wrong": answered - points,
        "rightAnswers": sum(1 for s in scored if s > 0), "points": points,
        "timeLeft": "0:00" if timed_out else f"{rng.randrange(1, 40)}:{rng.randrange(60):02d}",
        "grade": (2 + min(3, points * 4 // (ASKED + 4))) if finished else None,
        "gradeText": "Оценка" if finished else None, "questions": questions,
        "order": order, "onScreen": 0 if finished else answered + 1, "secondsUsed": used,
        "version": answered + 1, "claim": 1 if continued else 0,
        "resumes": [{"at": iso(started + datetime.timedelta(seconds=used // 2 + 600)), "station": station,
                     "secondsUsed": used // 2, "fromVersion": answered // 2}] if continued else [],
        "extraMinutes": extra,
        "extraTime": [{"at": iso(started + datetime.timedelta(seconds=60)), "minutes": extra}] if extra else [],
    }


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(count)
    made = set()
    for n in range(count):
        rec = record(rng, n)
        where = os.path.join(folder, rec["started"][:4], rec["station"])
        if where not in made:
            os.makedirs(where)
            made.add(where)
        text = json.dumps(rec, ensure_ascii=False, indent=1)
        name = program_name(rec)
        with open(os.path.join(where, name), "w", encoding="utf-8") as out:
            out.write(text)
        # One in a hundred also in its station's spool, as the copier left it.
        if n % 100 == 7:
            spool = os.path.join(folder, "spool", rec["station"])
            os.makedirs(spool, exist_ok=True)
            with open(os.path.join(spool, name), "w", encoding="utf-8") as out:
                out.write(text)


main()
