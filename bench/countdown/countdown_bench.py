#!/usr/bin/python3
"""The countdown without a busy loop, and on time under load.

1. CPU: a running test (a question on screen, the countdown running) for 60
   seconds, measured from the process's own accounting (/proc/PID/stat), as a
   share of the wall time. Target: at most 1 % of one core.
2. Under load: both cores kept busy by other processes; the countdown label
   must show every second, and the time-out of a 1-minute test must end it
   within one second of the limit.

Usage: countdown_bench.py KVAREL [SECONDS]
"""
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from kvarel_session import E2EFailure, Session, wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def write_test(folder, minutes):
    lines = ["Введение", ".", ".", "Время", str(minutes), "Сколько", "1", "Вопросы",
             "Вопрос", ".", "Да", ",1", "Нет", ".0"]
    Path(folder, "Test.tst").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1251"))


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def start_test(app):
    """Unlocks, registers and presses Start; returns the wall time of the Start press."""
    field = app.find("password text")
    app.click(field)
    app.type("jw")
    app.key("Return")
    for prompt, answer in (("Введите фамилию", "Бенч"), ("Введите номер группы", "1")):
        app.focused("text", prompt, window="Регистрация")
        app.type(answer)
        app.key("Return")
        app.gone("label", prompt)
    start = app.find("push button", "Start")
    app.click(start)
    pressed = time.time()
    app.wait_title("Вопрос  1 из 1")
    return pressed


def countdown_text(app):
    return next((t for t in app.texts() if t.startswith("До конца теста")), None)


def idle_cpu(kvarel, seconds):
    with tempfile.TemporaryDirectory() as folder, Session() as session:
        write_test(folder, 30)
        app = session.launch(kvarel, folder)
        start_test(app)
        wait_for(lambda: countdown_text(app), 10, "the countdown")
        pid = app.process.pid
        cpu0, wall0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, wall1 = cpu_seconds(pid), time.monotonic()
        share = 100.0 * (cpu1 - cpu0) / (wall1 - wall0)
        print(f"running test, {wall1 - wall0:.0f} s: {cpu1 - cpu0:.2f} s of CPU = {share:.2f} % of one core "
              f"(target <= 1 %; a busy idle loop would be 100 %)")
        return share <= 1.0


def burn(stop):
    while not stop.is_set():
        pass


def under_load(kvarel):
    stop = multiprocessing.Event()
    burners = [multiprocessing.Process(target=burn, args=(stop,)) for _ in range(os.cpu_count() or 2)]
    try:
        with tempfile.TemporaryDirectory() as folder, Session() as session:
            write_test(folder, 1)
            app = session.launch(kvarel, folder)
            pressed = start_test(app)
            # The load comes on while the countdown runs, which is what is measured.
            for burner in burners:
                burner.start()
            seen = {}
            while "Конец тестирования" not in app.window_titles():
                text = countdown_text(app)
                if text:
                    seen.setdefault(text.replace(":", " "), time.time())
                if time.time() - pressed > 75:
                    raise E2EFailure("the test did not end by itself")
                time.sleep(0.1)
            ended = time.time() - pressed
            expected = {f"До конца теста 0 {s:02d}" for s in range(1, 60)}
            missing = sorted(expected - set(seen))
            print(f"under load: {len(expected) - len(missing)} of {len(expected)} countdown seconds shown, "
                  f"time-out {ended - 60:+.2f} s after the limit (target: every second, within 1 s)")
            if missing:
                print("  missed:", ", ".join(missing[:10]))
            return not missing and abs(ended - 60) <= 1.0
    finally:
        stop.set()
        for burner in burners:
            if burner.is_alive():
                burner.join(5)


def main():
    kvarel = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    mode = sys.argv[3] if len(sys.argv) > 3 else None
    if mode == "cpu":
        sys.exit(0 if idle_cpu(kvarel, seconds) else 1)
    if mode == "load":
        sys.exit(0 if under_load(kvarel) else 1)
    # One process a measurement: the accessibility client binds to its session's bus once.
    results = [subprocess.run([sys.executable, __file__, kvarel, str(seconds), m]).returncode == 0
               for m in ("cpu", "load")]
    print("countdown bench: targets met" if all(results) else "countdown bench: TARGET MISSED")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
