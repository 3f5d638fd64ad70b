#!/bin/sh
# The record written after an answer must add at most 5 ms (median), and
# kvarel-results must read a room's 10,000 records in at most 2 s. Both work
# in the build folder, on the machine's disk.
build=$(cd "$1" && pwd)
work="$build/bench-records"
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
out=$("$build/bin/bench_records" "$work" --benchmark_format=csv 2> /dev/null) || exit 1
echo "$out" | grep -E '^name|BM_'
echo "$out" | awk -F, '/BM_RecordAfterAnswer.*_median/ {
  ms = $3 + 0
  printf "record written after an answer: %.2f ms median (target <= 5 ms)\n", ms
  exit (ms <= 5 ? 0 : 1)
}' || exit 1

python3 - "$work/room" <<'PY'
import json, os, sys
room = sys.argv[1]
for station in range(25):
    folder = os.path.join(room, f"st{station:02d}")
    os.makedirs(folder)
    for n in range(400):
        questions = [{"position": i + 1, "number": i + 1, "text": "Вопрос " * 20, "answer": 1,
                      "answerText": "Ответ " * 10, "score": i % 2} for i in range(20)]
        record = {"format": "kvarel-result/1", "program": "Kvarel 2.0", "id": f"{station:02x}{n:06x}",
                  "station": f"st{station:02d}", "account": "student",
                  "test": {"path": "/srv/tests/Физика/Test.tst", "sha256": "ab" * 32, "askCount": 20,
                           "loadedCount": 40, "timeLimit": 30},
                  "surname": f"Студент{n}", "group": "7А", "started": f"2026-12-15T09:{n % 60:02d}:00+03:00",
                  "updated": "2026-12-15T10:00:00+03:00", "ended": "2026-12-15T10:00:00+03:00", "finished": True,
                  "endedBy": "answers", "asked": 20, "answered": 20, "right": 10, "wrong": 10, "timeLeft": "3:07",
                  "grade": 3, "gradeText": "Удовлетворительно", "questions": questions}
        with open(os.path.join(folder, f"{n}.json"), "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False, indent=2)
PY
python3 - "$build/bin/kvarel-results" "$work" <<'PY'
import subprocess, sys, time
tool, work = sys.argv[1:]
times = []
for _ in range(3):
    start = time.monotonic()
    subprocess.run([tool, "--csv", f"{work}/room.csv", "--html", f"{work}/room.html", f"{work}/room"],
                   stdout=subprocess.DEVNULL, check=True)
    times.append(time.monotonic() - start)
best = sorted(times)[1]
print(f"kvarel-results on 10000 records with CSV and HTML: {best:.2f} s median of 3 (target <= 2 s)")
sys.exit(0 if best <= 2 else 1)
PY
