#!/usr/bin/python3
"""The countdown without a busy loop, and on time under load.

1. Processor time: a running test (a question on screen, the countdown
   running) for 20 seconds, beside a bare Qt window whose one label a timer
   sets once a second (bench_ticking_window), both in the same session over
   the same seconds, from the kernel's accounting of every thread. Target: the
   program at most 3 x the bare window (it now takes about as much); a busy
   loop would be thousands of times, a timer of 10 ms several. Its share of
   one core is only reported.
2. Under load: every core kept busy by other processes; the countdown label
   must show every second (as the program announces its text on the
   accessibility bus, so that a reader slowed by the load misses none), and
   the test must end s seconds after it showed 0:ss, within 1 s: the
   countdown's own unit, against its own seconds, so that neither the
   press's latency nor the reader's counts.

Usage: countdown_bench.py KVAREL TICKING_WINDOW [SECONDS]
"""
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi
from gi.repository import GLib

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from desktop_harness import E2EFailure, Session, wait_for  # noqa: E402

MAX_OVER_BARE = 3.0


def write_test(folder, minutes):
    lines = ["Введение", ".", ".", "Время", str(minutes), "Сколько", "1", "Вопросы",
             "Вопрос", ".", "Да", ",1", "Нет", ".0"]
    Path(folder, "Test.tst").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1251"))


def cpu_seconds(pid):
    """Processor time of every thread of the process so far, to the nanosecond."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that has just ended
    return total / 1e9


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


def idle_cpu(kvarel, ticking, seconds):
    with tempfile.TemporaryDirectory() as folder, Session() as session:
        write_test(folder, 30)
        app = session.launch(kvarel, folder)
        bare = session.launch(ticking, folder)
        start_test(app)
        wait_for(lambda: countdown_text(app), 10, "the countdown")
        pids = (app.process.pid, bare.process.pid)
        cpu0, wall0 = [cpu_seconds(pid) for pid in pids], time.monotonic()
        time.sleep(seconds)
        cpu1, wall1 = [cpu_seconds(pid) for pid in pids], time.monotonic()
        if bare.process.poll() is not None:
            raise E2EFailure("the bare ticking window ended")
        ours, base = (cpu1[i] - cpu0[i] for i in range(2))
        wall = wall1 - wall0
        ratio = ours / base
        print(f"running test, {wall:.0f} s: {ours:.3f} s of processor time ({100 * ours / wall:.2f} % of one core, "
              f"reported), bare ticking window {base:.3f} s")
        print(f"ratio running test / bare ticking window: {ratio:.2f} (target <= {MAX_OVER_BARE:.0f})  "
              f"{'ok' if ratio <= MAX_OVER_BARE else 'MISSED'}")
        return ratio <= MAX_OVER_BARE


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
            # What the label shows comes as the program announces it, queued on
            # the bus from before the press: a reader slowed by the load misses
            # nothing, only hears it later.
            seen, ended = {}, []

            def heard(event):
                name = event.any_data if isinstance(event.any_data, str) else event.source.name
                if not name:
                    return
                if name.startswith("До конца теста"):
                    seen.setdefault(name.replace(":", " "), time.time())
                elif name.startswith("Результаты тестирования") and not ended:
                    ended.append(time.time())
                    GLib.idle_add(pyatspi.Registry.stop)

            pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
            pressed = start_test(app)
            GLib.timeout_add(int((pressed + 75 - time.time()) * 1000), pyatspi.Registry.stop)
            # The load comes on while the countdown runs, which is what is measured.
            for burner in burners:
                burner.start()
            pyatspi.Registry.start()
            pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name")
            if not ended or "Конец тестирования" not in app.window_titles():
                raise E2EFailure("the test did not end by itself")
            expected = {f"До конца теста 0 {s:02d}" for s in range(1, 60)}
            missing = sorted(expected - set(seen))
            # 0:ss shows at the (60 - ss)th whole second after the start and the
            # test ends at the 60th; each is heard as late as the reader gets to
            # it, so the one heard soonest sets when the end is due.
            due = min(heard_at + int(text[-2:]) for text, heard_at in seen.items() if text in expected) \
                if set(seen) & expected else float("-inf")
            late = ended[0] - due
            print(f"under load: {len(expected) - len(missing)} of {len(expected)} countdown seconds shown, "
                  f"time-out {late:+.2f} s after the seconds shown made it due (target: every second, within 1 s); "
                  f"{ended[0] - pressed - 60:+.2f} s after 60 s from the press (reported)")
            if missing:
                print("  missed:", ", ".join(missing[:10]))
            return not missing and abs(late) <= 1.0
    finally:
        stop.set()
        for burner in burners:
            if burner.is_alive():
                burner.join(5)


def main():
    kvarel, ticking = sys.argv[1:3]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60
    mode = sys.argv[4] if len(sys.argv) > 4 else None
    if mode == "cpu":
        sys.exit(0 if idle_cpu(kvarel, ticking, seconds) else 1)
    if mode == "load":
        sys.exit(0 if under_load(kvarel) else 1)
    # One process a measurement: the accessibility client binds to its session's bus once.
    results = [subprocess.run([sys.executable, __file__, kvarel, ticking, str(seconds), m]).returncode == 0
               for m in ("cpu", "load")]
    print("countdown bench: targets met" if all(results) else "countdown bench: TARGET MISSED")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
