#!/bin/sh
# Seeds for record_fuzzer: records as the program writes them (finished, on the
# first question, after a time-out), a few near misses, and two copies of one
# attempt (NUL between them): versions of one run, and a forged finished copy.
# Usage: fuzz/results/make_corpus.sh
set -eu
out=$(cd "$(dirname "$0")" && pwd)/corpus/record
mkdir -p "$out"
python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
def record(finished, answers, ended_by=None):
    return {"format": "kvarel-result/1", "program": "Kvarel 2.0", "id": "9f3c01aa", "station": "room12-st03",
            "account": "student",
            "test": {"path": "/srv/tests/Test.tst", "sha256": "ab" * 32, "askCount": 3, "loadedCount": 5,
                     "timeLimit": 20},
            "surname": "Петров", "group": "7А", "started": "2026-12-15T09:41:07+03:00",
            "updated": "2026-12-15T09:49:00+03:00", "ended": "2026-12-15T09:49:00+03:00" if finished else None,
            "finished": finished, "endedBy": ended_by, "asked": 3, "answered": len(answers),
            "right": sum(answers), "wrong": len(answers) - sum(answers), "timeLeft": "11:52",
            "grade": 4 if finished else None, "gradeText": "Хорошо" if finished else None,
            "questions": [{"position": i + 1, "number": 5 - i, "text": "Вопрос <b>&", "answer": 2,
                           "answerText": "Ответ;\"", "score": s} for i, s in enumerate(answers)]}
seeds = {
    "finished.json": json.dumps(record(True, [1, 0, 1], "answers"), ensure_ascii=False, indent=2),
    "started.json": json.dumps(record(False, []), ensure_ascii=False),
    "timeout.json": json.dumps(record(True, [1], "timeout")),
    "foreign.json": json.dumps({"format": "other/1"}),
    "wrong_type.json": json.dumps(dict(record(False, [1]), answered="1")),
    "two_versions.json": json.dumps(record(False, [1])) + "\0" + json.dumps(record(True, [1, 0, 1], "answers")),
    "forged_copy.json": json.dumps(record(False, [1, 0])) + "\0" +
                        json.dumps(dict(record(False, [1, 0]), finished=True, grade=5, endedBy="answers")),
}
for name, text in seeds.items():
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write(text)
PY
