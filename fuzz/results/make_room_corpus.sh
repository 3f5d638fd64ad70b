#!/bin/sh
# Seeds for room_fuzzer: versions of a share's files one pass after another
# (NUL between them, the first byte picking the file): a station that writes
# on and finishes, one continued on another station, one of the first format,
# one ended by the operator, hostile names, and a copy caught half-written.
# Usage: fuzz/results/make_room_corpus.sh
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/room
mkdir -p "$out"
python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
def record(on_screen, version, surname="Петров", group="7А", ended_by=None, grade=None, resumes=(), first=False):
    finished = ended_by is not None
    answered = 10 if finished else on_screen - 1
    r = {"format": "kvarel-result/2", "program": "Kvarel 2.0", "id": "9f3c01aa", "station": "st03",
         "account": "exam",
         "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": "ab" * 32, "askCount": 10, "loadedCount": 20,
                  "timeLimit": 20},
         "surname": surname, "group": group, "started": "2026-12-15T09:41:07+03:00",
         "updated": "2026-12-15T09:49:00+03:00", "ended": "2026-12-15T10:01:07+03:00" if finished else None,
         "finished": finished, "endedBy": ended_by, "asked": 10, "answered": answered, "right": answered,
         "wrong": 0, "timeLeft": "11:52", "grade": grade, "gradeText": "Хорошо" if grade else None,
         "questions": [{"position": i + 1, "number": i + 1, "text": "Вопрос", "answer": 1, "answerText": "Ответ",
                        "score": 1} for i in range(answered)],
         "order": list(range(1, 11)), "onScreen": 0 if finished else on_screen, "secondsUsed": 60 * on_screen,
         "version": version, "resumes": list(resumes), "extraMinutes": 0, "extraTime": []}
    if first:
        r["format"] = "kvarel-result/1"
        for key in ("order", "onScreen", "secondsUsed", "version", "resumes", "extraMinutes", "extraTime"):
            del r[key]
    return json.dumps(r, ensure_ascii=False)
def versions(*parts):
    return "\0".join(file + text for file, text in parts)
seeds = {
    "writes_and_finishes": versions(("0", record(2, 3)), ("0", record(3, 4)), ("0", record(3, 5, ended_by="answers", grade=4))),
    "continued": versions(("1", record(4, 9, resumes=[{"at": "2026-12-15T09:55:00+03:00", "station": "st07",
                                                       "secondsUsed": 240}]))),
    "first_format": versions(("2", record(2, 0, first=True)), ("2", record(3, 0, ended_by="timeout", grade=3, first=True))),
    "by_the_operator": versions(("0", record(2, 3)), ("0", record(2, 4, ended_by="operator"))),
    "hostile_names": versions(("0", record(2, 3, surname="<script>alert(1)</script>", group="\"><img src=x onerror=1>"))),
    "half_written": versions(("0", record(2, 3)), ("0", record(3, 4)[:120]), ("0", record(3, 4)[:120]), ("0", "")),
}
for name, text in seeds.items():
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write(text)
PY
