#!/bin/sh
# The record kept after an answer against a plain writer of the same record
# (bench_records press), and kvarel-results on a room of 10,000 records against
# reading, parsing and keeping the same files with the same JSON reader on as
# many threads (bench_records read), in turn, as processes. Both work in the
# build folder, on the machine's disk.
# Target for the report: the median of the pairs' ratios of processor time (all
# threads) at most 2; it takes about 1.2, the table, CSV and HTML being made
# from what was read, which a report that grew worse than linearly in the
# records would soon exceed. The ratio of wall times is only reported: the
# report is made on one thread after the reading, so it grows with the cores.
build=$(cd "$1" && pwd)
work="$build/bench-records"
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
status=0
"$build/bin/bench_records" press "$work/press" || status=1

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
        # Named as the program names its records, or the report would hold them in doubt.
        name = f"2026-12-15_09-{n % 60:02d}-00_st{station:02d}_Студент{n}_7А_{station:02x}{n:06x}.json"
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False, indent=2)
PY
[ $? -eq 0 ] || exit 1
python3 - "$build/bin/kvarel-results" "$build/bin/bench_records" "$work" <<'PY'
import resource, statistics, subprocess, sys, time
tool, floor, work = sys.argv[1:]
PAIRS, TARGET = 5, 2.0
report = [tool, "--csv", f"{work}/room.csv", "--html", f"{work}/room.html", f"{work}/room"]
read = [floor, "read", f"{work}/room"]
def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
def measure(command):
    """Wall and processor seconds of one run."""
    start, cpu = time.monotonic(), children_cpu()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - start, children_cpu() - cpu
measure(read)  # the files into the page cache for both
walls, cpus = ([], []), ([], [])
cpu_ratios, wall_ratios = [], []
for pair in range(PAIRS):
    order = (report, read) if pair % 2 == 0 else (read, report)
    got = {id(command): measure(command) for command in order}
    (tw, tc), (fw, fc) = got[id(report)], got[id(read)]
    walls[0].append(tw), walls[1].append(fw), cpus[0].append(tc), cpus[1].append(fc)
    cpu_ratios.append(tc / fc)
    wall_ratios.append(tw / fw)
ratio = statistics.median(cpu_ratios)
m = statistics.median
print(f"kvarel-results on 10000 records with CSV and HTML: {m(cpus[0]):.2f} s of processor time, {m(walls[0]):.2f} s; "
      f"reading, parsing and keeping them alone: {m(cpus[1]):.2f} s, {m(walls[1]):.2f} s; median of {PAIRS} pairs")
print(f"ratio of wall times: {m(wall_ratios):.2f} (reported)")
print(f"ratio kvarel-results / reading, parsing and keeping, processor time: {ratio:.2f} (target <= {TARGET})  "
      f"{'ok' if ratio <= TARGET else 'MISSED'}")
sys.exit(0 if ratio <= TARGET else 1)
PY
[ $? -eq 0 ] || status=1
exit $status
