#!/usr/bin/env python3
"""kvarel-share-copy as an account without root's power over file modes, into a
drop box of mode 0733 that another account owns: the station may add files
there but not list the folder, as a Samba drop box mounted with dir_mode=0733
is. Every record must arrive, and a later pass must replace the earlier copy
by its known name, whether the copier can read that copy or not (a CIFS mount
with file_mode=0600,uid=0 shows every copy as root's). Checked by root after
each pass. Needs root, to give the folders away and to drop root's power.
Usage: drop_box_test.py KVAREL_SHARE_COPY"""
import copy
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

COPIER = sys.argv[1]
NOBODY = pwd.getpwnam("nobody")
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
NAME = "2026-12-15_09-41-07_st-01_Петров_7А_0badcafe.json"

RECORD = {
    "format": "kvarel-result/2", "program": "Kvarel 2.0", "id": "0badcafe", "station": "st-01",
    "account": "exam",
    "test": {"path": "/srv/kvarel/geometry/Test.tst", "sha256": "ab" * 32, "askCount": 3, "loadedCount": 3,
             "timeLimit": 20},
    "surname": "Петров", "group": "7А", "started": "2026-12-15T09:41:07+03:00",
    "updated": "2026-12-15T09:46:07+03:00", "ended": None, "finished": False, "endedBy": None,
    "asked": 3, "answered": 1, "right": 1, "wrong": 0, "timeLeft": "15:00", "grade": None, "gradeText": None,
    "order": [3, 1, 2], "onScreen": 2, "secondsUsed": 300, "version": 7, "resumes": [], "extraMinutes": 0,
    "extraTime": [],
    "questions": [{"position": 1, "number": 3, "text": "Third", "answer": 2, "answerText": "two", "score": 1},
                  {"position": 2, "number": 1, "text": "First", "answer": 0, "answerText": "", "score": 0}],
}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def version(n):
    record = copy.deepcopy(RECORD)
    record["version"] = n
    record["updated"] = f"2026-12-15T09:{40 + n:02d}:00+03:00"
    return json.dumps(record, ensure_ascii=False, indent=2).encode()


def put_in_spool(spool, data):
    path = os.path.join(spool, NAME)
    with open(path, "wb") as f:
        f.write(data)
    os.chown(path, NOBODY.pw_uid, NOBODY.pw_gid)
    os.chmod(path, 0o600)


def copy_pass(spool, share):
    return subprocess.run(AS_NOBODY + [COPIER, spool, share], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=30).returncode


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        print("needs root and setpriv")
        return 77
    work = tempfile.mkdtemp(prefix="kvarel_drop_box_")
    try:
        os.chmod(work, 0o755)  # nobody passes through to the folders
        spool = os.path.join(work, "spool")
        share = os.path.join(work, "drop")
        os.mkdir(spool, 0o700)
        os.chown(spool, NOBODY.pw_uid, NOBODY.pw_gid)
        os.mkdir(share)
        os.chmod(share, 0o733)  # root's: others may add and rename, not list
        # The layout is what the test says it is: the copier's account cannot list it.
        listing = subprocess.run(AS_NOBODY + ["ls", share], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(listing.returncode != 0, "nobody cannot list the drop box")

        cases = [
            # (name, the earlier copy made readable only by root first, as CIFS shows it)
            ("the copier's own earlier copy", False),
            ("an earlier copy the copier cannot read", True),
        ]
        for name, hidden in cases:
            for entry in os.listdir(share):
                os.unlink(os.path.join(share, entry))
            first, second = version(7), version(8)
            put_in_spool(spool, first)
            check(copy_pass(spool, share) == 0, f"{name}: the first pass says the share holds every record")
            arrived = os.path.join(share, NAME)
            check(os.path.exists(arrived) and read(arrived) == first, f"{name}: the record arrives")
            if hidden and os.path.exists(arrived):
                os.chown(arrived, 0, 0)
                os.chmod(arrived, 0o600)
            put_in_spool(spool, second)
            check(copy_pass(spool, share) == 0, f"{name}: the second pass says the share holds every record")
            check(os.path.exists(arrived) and read(arrived) == second,
                  f"{name}: the second pass replaces the earlier copy by its name")
            check(sorted(os.listdir(share)) == [NAME], f"{name}: one file, no temporary left: {os.listdir(share)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
