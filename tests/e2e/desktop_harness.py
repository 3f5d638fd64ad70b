"""Drives the real program in a real X window: a virtual display (Xvfb), an
optional window manager, the accessibility bus, real key presses and clicks
(xdotool), and the screen read as a screen reader reads it (AT-SPI).

Run with Debian's /usr/bin/python3 (pyatspi comes from python3-pyatspi).
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi


class E2EFailure(AssertionError):
    pass


# The X keysyms of the Russian letters; the capital's name is the same in capitals.
RUSSIAN_KEYSYMS = {letter: "Cyrillic_" + name for letter, name in zip(
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
    "a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse che sha shcha hardsign yeru "
    "softsign e yu ya".split())}


def capital(keysym):
    """The keysym of a Russian letter's capital: its name in capitals."""
    return "Cyrillic_" + keysym.removeprefix("Cyrillic_").upper()


def keysym_of(character):
    """The keysym xdotool presses for a Latin or Russian letter, a digit or a blank."""
    small = RUSSIAN_KEYSYMS.get(character.lower())
    if small:
        return capital(small) if character.isupper() else small
    return "space" if character == " " else character


def run_scenarios(script, scenarios, label):
    """Runs `script KVAREL [SCENARIO]`: one scenario when named, else each in a process of its own,
    since the accessibility client binds to its session's bus once a process."""
    kvarel = sys.argv[1]
    if len(sys.argv) > 2:
        scenarios[sys.argv[2]](kvarel)
        return
    failed = [name for name in scenarios
              if subprocess.run([sys.executable, script, kvarel, name]).returncode != 0]
    print(f"{label}: {len(scenarios) - len(failed)} passed, {len(failed)} failed")
    sys.exit(1 if failed else 0)


class Session:
    """A virtual display with the accessibility bus; optionally a window manager."""

    def __init__(self, window_manager=False, russian_keys=True):
        """russian_keys: the Russian letters get keys of their own, and the X server no longer resets when
        its last client leaves (as a bare one does), so that they stay."""
        self.window_manager = window_manager
        self.russian_keys = russian_keys
        self.processes = []
        self.env = dict(os.environ)
        self.runtime_dir = tempfile.mkdtemp(prefix="kvarel-e2e-")

    def __enter__(self):
        display = self._start_display()
        self.env.update({
            "DISPLAY": display,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                 10, "the virtual display to start")
        if self.russian_keys:
            self._put_russian_letters_on_keys()
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True, text=True,
                             check=True).stdout
        for line in bus.splitlines():
            if "=" in line and line.startswith("DBUS_"):
                key, value = line.split("=", 1)
                self.env[key] = value.rstrip(";").strip("'")
        self.dbus_pid = int(self.env.get("DBUS_SESSION_BUS_PID", "0"))
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        time.sleep(0.5)
        # pyatspi in this process talks to the session's accessibility bus.
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        if self.window_manager:
            self._spawn(["openbox", "--sm-disable"])
            wait_for(lambda: "_NET_SUPPORTING_WM_CHECK" in subprocess.run(
                ["xprop", "-root"], env=self.env, capture_output=True, text=True).stdout, 10,
                "the window manager to start")
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if self.dbus_pid:
            try:
                os.kill(self.dbus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def _start_display(self):
        """Starts Xvfb on a display number it picks and locks itself: a number found free here may be
        taken by another session starting at the same moment, whose display this one would then drive."""
        told, telling = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(telling), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                         *(["-noreset"] if self.russian_keys else [])], pass_fds=(telling,))
            os.close(telling)
            telling = -1
            number = b""
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n"):
                if not select.select([told], [], [], max(0, deadline - time.monotonic()))[0]:
                    raise E2EFailure("timed out waiting for the virtual display to start")
                part = os.read(told, 16)
                if not part:
                    raise E2EFailure("the virtual display did not start")
                number += part
            return f":{int(number)}"
        finally:
            os.close(told)
            if telling >= 0:
                os.close(telling)

    def _put_russian_letters_on_keys(self):
        """Gives each Russian letter a key of its own before any program starts. Otherwise xdotool binds a
        spare key to each letter as it types it, and a program that reads the key before it has caught up
        with the new binding loses the letter."""
        table = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True, text=True,
                               check=True).stdout
        spare = []
        for line in table.splitlines():
            fields = line.split()
            if len(fields) < 3 or int(fields[1]) < 100:
                continue
            if len(fields) == 3 or fields[3].startswith("XF86"):
                spare.append(int(fields[1]))
        # Capitals get keys of their own too, the same letter on both levels: a single capital on a key
        # would be read as the small letter with its capital above it.
        names = list(RUSSIAN_KEYSYMS.values()) + [capital(name) for name in RUSSIAN_KEYSYMS.values()]
        if len(spare) < len(names):
            raise E2EFailure("too few spare keys for the Russian letters")
        bindings = []
        for code, name in zip(spare, names):
            bindings += ["-e", f"keycode {code} = {name} {name}"]
        subprocess.run(["xmodmap", *bindings], env=self.env, check=True)

    def _spawn(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **kwargs)
        self.processes.append(process)
        return process

    def launch(self, program, cwd, env=None, name=None, xdg=None):
        """Starts program with the session's environment and env on top; name is the one it shows on the
        accessibility bus, when not its own (a program that hands over to another). xdg: a folder (see
        system_settings) that the program sees as /etc/xdg, in a mount namespace of its own, since no
        variable moves the system settings."""
        argv = [program]
        if xdg is not None:
            # unshare and sh each become the next program: the pid stays the program's.
            argv = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                    'mount --bind "$1" /etc/xdg && exec "$2"', "sh", str(xdg), program]
        process = subprocess.Popen(argv, cwd=cwd, env={**self.env, **(env or {})}, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        self.processes.append(process)
        return App(self, process, name or os.path.basename(program))

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.strip()


def system_settings(folder, lines=None, mode=0o644):
    """Makes folder stand for /etc/xdg (Session.launch's xdg) with Kvarel/Kvarel.ini holding lines, or
    without it when lines is None. The programs believe only a settings file that no one but root can
    change: the folder and Kvarel are root's and 0755, the file root's with mode."""
    kvarel = Path(folder, "Kvarel")
    kvarel.mkdir(parents=True, exist_ok=True)
    for made in (Path(folder), kvarel):
        made.chmod(0o755)
    if lines is not None:
        settings = kvarel / "Kvarel.ini"
        settings.write_text("\n".join(lines) + "\n", encoding="utf-8")
        settings.chmod(mode)
    return str(folder)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:  # the tree changes under us while we read it
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise E2EFailure(f"timed out waiting for {what}")


def _walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from _walk(child)


class App:
    def __init__(self, session, process, name):
        self.session = session
        self.process = process
        self.name = name

    # --- reading the screen -------------------------------------------------
    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.name:
                return app
        return None

    def nodes(self, role=None, name=None, showing=True, window=None):
        """The nodes of the application, or of its window titled window only."""
        app = self.application()
        if app is None:
            return []
        roots = [app] if window is None else [
            child for child in (app.getChildAtIndex(i) for i in range(app.childCount))
            if child is not None and child.name == window]
        found = []
        for node in (node for root in roots for node in _walk(root)):
            if role is not None and node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            found.append(node)
        return found

    def find(self, role=None, name=None, timeout=15):
        return wait_for(lambda: (self.nodes(role, name) or [None])[0], timeout,
                        f"a {role or 'node'} named {name!r}")

    def focused(self, role, name=None, window=None, timeout=15):
        """Waits until a node has the keyboard focus in the active window (titled window, when
        given), so keys typed now reach it."""
        def check():
            for node in self.nodes(role, name):
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    active = self.session.xdotool("getwindowfocus")
                    if not active or self.session.xdotool("getwindowpid", active) != str(self.process.pid):
                        continue
                    if window is None or self.session.xdotool("getwindowname", active) == window:
                        return node
            return None
        return wait_for(check, timeout, f"the {role} {name!r} to have the focus")

    def gone(self, role=None, name=None, timeout=15):
        wait_for(lambda: not self.nodes(role, name), timeout, f"the {role or 'node'} {name!r} to go")

    def texts(self, role="label"):
        return [node.name for node in self.nodes(role)]

    def window_titles(self):
        app = self.application()
        return [app.getChildAtIndex(i).name for i in range(app.childCount)] if app else []

    def wait_title(self, title, timeout=15):
        wait_for(lambda: title in self.window_titles(), timeout, f"a window titled {title!r}")

    def field_text(self, node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    def field_length(self, node):
        return node.queryText().characterCount

    # --- acting ------------------------------------------------------------
    def click(self, node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        # xdotool's --sync waits for a motion that never comes when the pointer is there already.
        if self.session.xdotool("getmouselocation", "--shell").split()[:2] != [f"X={x}", f"Y={y}"]:
            self.session.xdotool("mousemove", "--sync", str(x), str(y))
        self.session.xdotool("click", "1")

    def key(self, *keys):
        self.session.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        if text.isascii():
            self.session.xdotool("type", "--delay", "30", text)
            return
        # Key by key, each letter on the key the session gave it.
        self.session.xdotool("key", "--delay", "30", *map(keysym_of, text))

    def exit_code(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired as error:
            raise E2EFailure("the program did not end") from error

    def running(self):
        return self.process.poll() is None
