#!/usr/bin/python3
"""The private drop box in a real X window: the program, run without root's
power over file modes, keeps its record on a share it may add files to but not
list (mode 0733, another account's, as a Samba drop box mounted with
dir_mode=0733 is). The record of the second question reaches the share while
the run goes on; the station is killed there and the operator continues the
attempt on it after a restart, the one way to go on that a drop box leaves;
the finished record replaces the earlier copy by its known name, and nothing
the copier wrote on its way stays beside it.

The program keeps root's account, since the session's accessibility bus lets
in root alone, and loses every capability, so that the folder's mode holds for
it as for any other account.

Usage: drop_box_test.py KVAREL
"""
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

from desktop_harness import App, E2EFailure, Session, wait_for
from resume_test import answer, continue_attempt, question_on_screen, register_quickly
from run_test import leave_with_password, results_settings, the_record, write_test

# Every capability gone, never to come back at an exec: root's account, an ordinary account's powers.
POWERLESS = ["setpriv", "--bounding-set=-all", "--inh-caps=-all", "--no-new-privs"]


def cannot_list(folder):
    """Whether a process of the program's powers is refused the folder's names."""
    probe = subprocess.run([*POWERLESS, sys.executable, "-c", "import os, sys; os.listdir(sys.argv[1])", folder],
                           capture_output=True, text=True)
    return probe.returncode != 0 and "PermissionError" in probe.stderr


def capabilities(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    return int(next(line.split()[1] for line in status.splitlines() if line.startswith("CapEff:")), 16)


def launch_powerless(session, kvarel, folder, settings):
    argv = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --bind "$1" /etc/xdg && shift && exec "$@"', "sh", settings["xdg"], *POWERLESS, kvarel]
    process = subprocess.Popen(argv, cwd=folder, env={**session.env, **settings["env"]}, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    session.processes.append(process)
    return App(session, process, os.path.basename(kvarel))


def copiers_done(folder):
    for entry in Path("/proc").iterdir():
        try:
            argv = (entry / "cmdline").read_bytes().split(b"\0")
        except (OSError, ValueError):
            continue
        if argv and argv[0].endswith(b"kvarel-share-copy") and any(folder.encode() in a for a in argv):
            return False
    return True


def main():
    kvarel = os.path.abspath(sys.argv[1])
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        print("needs root and setpriv")
        sys.exit(77)
    nobody = pwd.getpwnam("nobody")
    with tempfile.TemporaryDirectory() as folder, Session() as session:
        write_test(folder, 10)
        spool, drop = Path(folder, "spool"), Path(folder, "drop")
        drop.mkdir()
        os.chown(drop, nobody.pw_uid, nobody.pw_gid)
        drop.chmod(0o733)
        if not cannot_list(str(drop)):
            raise E2EFailure("a process without capabilities lists the drop box")

        app = launch_powerless(session, kvarel, folder, results_settings(folder, drop))
        register_quickly(app, "Иванов")
        if capabilities(app.process.pid) != 0:
            raise E2EFailure(f"the program runs with capabilities {capabilities(app.process.pid):#x}")
        app.click(app.find("push button", "Start"))
        app.wait_title("Вопрос  1 из 3")
        answer(app)
        app.wait_title("Вопрос  2 из 3")
        _, name = wait_for(lambda: the_record(spool), 10, "the record in the spool")
        wait_for(lambda: (the_record(drop) or [{}])[0].get("onScreen") == 2, 15,
                 "the record of the second question in the drop box")
        question = question_on_screen(app)
        os.kill(app.process.pid, signal.SIGKILL)
        app.exit_code()
        wait_for(lambda: copiers_done(folder), 15, "the copier to end")

        app = launch_powerless(session, kvarel, folder, results_settings(folder, drop))
        continue_attempt(app)
        app.wait_title("Вопрос  2 из 3")
        if question_on_screen(app) != question:
            raise E2EFailure(f"{app.texts()!r} on screen after the restart")
        answer(app)
        app.wait_title("Вопрос  3 из 3")
        answer(app)
        app.wait_title("Конец тестирования")
        leave_with_password(app)
        wait_for(lambda: copiers_done(folder), 15, "the copier to end")

        kept = (spool / name).read_bytes()
        record = json.loads(kept)
        if not record["finished"] or record["answered"] != 3 or len(record["resumes"]) != 1:
            raise E2EFailure(f"the record in the spool: {kept.decode()}")
        if sorted(p.name for p in drop.iterdir()) != [name]:
            raise E2EFailure(f"the drop box holds {sorted(p.name for p in drop.iterdir())!r}")
        if (drop / name).read_bytes() != kept:
            raise E2EFailure(f"the drop box's copy is not the spool's: {(drop / name).read_text()}")
    print("drop box end-to-end: passed")


if __name__ == "__main__":
    main()
