#!/usr/bin/python3
"""A sealed test's answers cannot be read by the account the test runs as.
The program runs as an unprivileged account (nobody) in a real X window with
the first question on screen; then, as that same account, every file it may
read in the exam folder, the spool and /tmp is searched for every answer of
the test and for its introduction (in Windows-1251, UTF-8 and UTF-16), and so
is the running program's memory through /proc/PID/mem. With the test sealed
nothing is found. The same search on the plain test finds the answers both in
the folder and in the program's memory, so it finds what it looks for.

The account never gets the password: the keys are typed from outside, as the
operator types them.

Usage: secrecy_test.py KVAREL [SCENARIO]
"""
import json
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

from desktop_harness import E2EFailure, Session, run_scenarios, system_settings, wait_for

NOBODY = 65534
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
LETTERS = "абвгдежзиклмнопрстуфхцчшщэюя"


def secret_test():
    """Test.tst's bytes and the texts to look for: every answer and the introduction, each with a mark of
    this run's own, in Cyrillic letters only so that none of its forms holds a NUL or a line end. These
    lines stand for the file: wherever its bytes were, they would be found."""
    mark = "".join(random.choice(LETTERS) for _ in range(12))
    intro = f"Введение {mark}"
    questions = [(f"Вопрос первый {mark}", f"Ответ верный один {mark}", f"Ответ неверный один {mark}"),
                 (f"Вопрос второй {mark}", f"Ответ верный два {mark}", f"Ответ неверный два {mark}"),
                 (f"Вопрос третий {mark}", f"Ответ верный три {mark}", f"Ответ неверный три {mark}")]
    lines = [intro, ".", "Отлично", "3", ".", "Время", "10", "Сколько", "3", "Вопросы"]
    for text, right, wrong in questions:
        lines += [text, ".", right, ",1", wrong, ".0"]
    test = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    secrets = [intro] + [answer for _, *answers in questions for answer in answers]
    return test, secrets


def forms(texts):
    return [text.encode(encoding) for text in texts for encoding in ("cp1251", "utf-8", "utf-16-le")]


def files_holding(needles, folders):
    """The files under folders that nobody may read and that hold one of the needles."""
    patterns = b"\n".join(needles) + b"\n"
    found = subprocess.run(AS_NOBODY + ["grep", "-rlaF", "--no-messages", "-f", "-", *map(str, folders)],
                           input=patterns, capture_output=True)
    return found.stdout.decode(errors="replace").split()


MEMORY_SEARCH = r"""
import json, sys
pid, needles = sys.argv[1], [bytes.fromhex(n) for n in json.load(sys.stdin)]
try:
    memory = open(f"/proc/{pid}/mem", "rb", buffering=0)
    maps = open(f"/proc/{pid}/maps").read().splitlines()
except OSError as error:
    print(json.dumps({"opened": False, "why": str(error), "found": []}))
    sys.exit()
found, read = set(), 0
for line in maps:
    start, end = (int(part, 16) for part in line.split()[0].split("-"))
    if "r" not in line.split()[1]:
        continue
    try:
        memory.seek(start)
        chunk = memory.read(end - start)
    except (OSError, OverflowError, ValueError):
        continue
    read += len(chunk)
    found.update(n.hex() for n in needles if n in chunk)
print(json.dumps({"opened": True, "read": read, "found": sorted(found)}))
"""


def memory_holding(pid, needles):
    """What a process of nobody's reads of the program's memory: whether it could, and the needles found."""
    done = subprocess.run(AS_NOBODY + [sys.executable, "-c", MEMORY_SEARCH, str(pid)],
                          input=json.dumps([n.hex() for n in needles]), capture_output=True, text=True, check=True)
    answer = json.loads(done.stdout)
    answer["found"] = [bytes.fromhex(n) for n in answer["found"]]
    return answer


def windows(session, name):
    return session.xdotool("search", "--onlyvisible", "--name", f"^{name}$").split()


def type_into(session, name, *keys, not_in=()):
    """Types keys into the window of that title that is none of not_in; gives its id."""
    found = wait_for(lambda: [w for w in windows(session, name) if w not in not_in][:1] or None, 15,
                     f"the window {name!r}")[0]
    session.xdotool("windowfocus", "--sync", found)
    session.xdotool("key", "--delay", "30", *keys)
    return found


def first_question_as_nobody(session, kvarel, folder, etc):
    """The program started as nobody in folder, past the password and the registration, with the first
    question on screen; its process."""
    env = {**session.env, "XDG_DATA_HOME": f"{folder}/data", "HOME": f"{folder}/data"}
    argv = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --bind "$1" /etc/xdg && shift && exec "$@"', "sh", str(etc), *AS_NOBODY, kvarel]
    process = subprocess.Popen(argv, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    session.processes.append(process)
    type_into(session, "Орвелинск, 2000", "j", "w", "Return")
    surname = type_into(session, "Регистрация", "I", "v", "a", "n", "o", "v", "Return")
    wait_for(lambda: surname not in windows(session, "Регистрация"), 15, "the surname's dialog to close")
    group = type_into(session, "Регистрация", "1", "0", "1", "Return")
    wait_for(lambda: group not in windows(session, "Регистрация"), 15, "the group's dialog to close")
    type_into(session, "Орвелинск, 2000", "Return")
    wait_for(lambda: windows(session, "Вопрос  1 из 3") or None, 15, "the first question")
    return process


def search(kvarel, sealed):
    """What nobody finds of the test: the files, and the program's memory."""
    test, secrets = secret_test()
    needles = forms(secrets)
    with tempfile.TemporaryDirectory(prefix="kvarel-secrecy-") as base, Session(window_manager=False,
                                                                                russian_keys=False) as session:
        os.chmod(base, 0o755)
        folder = Path(base, "exam")
        folder.mkdir(mode=0o755)
        Path(folder, "Test.tst").write_bytes(test)
        if sealed:
            seal = os.path.join(os.path.dirname(kvarel), "kvarel-seal")
            subprocess.run([seal, str(folder)], input="jw\n", text=True, capture_output=True, check=True)
            os.remove(Path(folder, "Test.tst"))
        for private in ("spool", "data"):
            Path(base, private).mkdir(mode=0o700)
            os.chown(Path(base, private), NOBODY, NOBODY)
        etc = system_settings(Path(base, "etc"), ["[General]", f"ResultsSpool={base}/spool"])
        process = first_question_as_nobody(session, kvarel, folder, etc)
        files = files_holding(needles, [folder, Path(base, "spool"), "/tmp"])
        # unshare, sh and setpriv each became the next program: the pid is the program's.
        memory = memory_holding(process.pid, needles)
        process.terminate()
        return files, memory


def sealed_hides_everything(kvarel):
    files, memory = search(kvarel, sealed=True)
    if files or memory["found"]:
        raise E2EFailure(f"found in files {files!r}, in memory {memory['found']!r}")
    if memory["opened"]:
        raise E2EFailure("nobody opened the program's memory")


def plain_gives_everything_away(kvarel):
    files, memory = search(kvarel, sealed=False)
    if not any(name.endswith("/exam/Test.tst") for name in files):
        raise E2EFailure(f"the answers were not found in Test.tst: {files!r}")
    if not memory["opened"] or not memory["found"]:
        raise E2EFailure(f"the answers were not found in the program's memory: {memory!r}")


SCENARIOS = {"sealed_hides_everything": sealed_hides_everything,
             "plain_gives_everything_away": plain_gives_everything_away}


def main():
    run_scenarios(__file__, SCENARIOS, "secrecy end-to-end")


if __name__ == "__main__":
    main()
