# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real zapiskor binary on a private X server with a window manager.

Every test script builds a Desktop (Xvfb + openbox, optionally a private D-Bus
session with the accessibility bus), starts the program in it, and talks to it
the way a user would: keys, the mouse, the clipboard, screenshots. Every
process started here runs in its own process group and is killed by group on
every way out, failures included.

The program's output is kept in a file (in $ZAPISKOR_E2E_OUTPUT when that is
set) and read when it stops: a sanitizer report in it fails the test, and the
sanitizers' settings are the one part of the caller's environment passed on.
"""

import atexit
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

# A deadline for what takes a moment on an idle machine, met with room to spare while other
# builds keep every core busy; a test that passes never waits for it.
DEFAULT_TIMEOUT = 30.0
POLL_INTERVAL = 0.05
# A menu opens within a second even on a busy machine; one that did not is opened again.
MENU_TIMEOUT = 10.0
WINDOW_TITLE = "Mój zapiskor"
DIALOG_TITLE = "zapiskor"

# The caller's settings for a program built with the sanitizers.
SANITIZER_SETTINGS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
# The first line of a report: AddressSanitizer's and LeakSanitizer's heading, or the place of
# the undefined behaviour.
SANITIZER_REPORT = re.compile(r"^(==\d+==ERROR: \w+Sanitizer.*|.*: runtime error: .*)$", re.M)

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)
_live_groups = []


def _die_with_parent():
    # A killed test runner must not leave X servers behind.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _signal_group(process, signum, grace):
    try:
        os.killpg(process.pid, signum)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass


def _kill_group(process, grace=3.0):
    if process is None:
        return
    # Every spawned process leads its own session, so its group id is its pid; the
    # group may hold children that outlive the leader.
    if process.poll() is None:
        _signal_group(process, signal.SIGTERM, grace)
    _signal_group(process, signal.SIGKILL, grace)


# A watcher that outlives this process: if the test runner is killed outright,
# the watcher's stdin closes and it kills the groups and removes the folders it
# was told about, grandchildren (the accessibility bus's own daemon) included.
_GUARD = r"""
import os, shutil, signal, sys
groups, folders = set(), set()
for line in sys.stdin:
    kind, _, value = line.rstrip("\n").partition(" ")
    if kind == "done":
        sys.exit(0)
    if kind == "group":
        groups.add(int(value))
    elif kind == "ungroup":
        groups.discard(int(value))
    elif kind == "folder":
        folders.add(value)
    elif kind == "unfolder":
        folders.discard(value)
for group in groups:
    try:
        os.killpg(group, signal.SIGKILL)
    except OSError:
        pass
for folder in folders:
    shutil.rmtree(folder, ignore_errors=True)
"""
_guard = None


def _tell_guard(kind, value):
    global _guard
    if _guard is None:
        _guard = subprocess.Popen(["/usr/bin/python3", "-c", _GUARD], stdin=subprocess.PIPE,
                                  start_new_session=True, text=True)
    try:
        _guard.stdin.write("%s %s\n" % (kind, value))
        _guard.stdin.flush()
    except BrokenPipeError:
        pass


def _dismiss_guard():
    global _guard
    if _guard is not None:
        try:
            _guard.stdin.write("done\n")
            _guard.stdin.close()
        except BrokenPipeError:
            pass
        _guard.wait(timeout=10)
        _guard = None


def _kill_all_live():
    while _live_groups:
        reap(_live_groups[-1])
    _dismiss_guard()


atexit.register(_kill_all_live)


def _on_terminate(signum, _frame):
    _kill_all_live()
    sys.exit(128 + signum)


signal.signal(signal.SIGTERM, _on_terminate)
signal.signal(signal.SIGHUP, _on_terminate)


def spawn(argv, env, **kwargs):
    try:
        process = subprocess.Popen(argv, env=env, start_new_session=True,
                                   preexec_fn=_die_with_parent, **kwargs)
    finally:
        # The child holds its own copies of the files it writes to.
        for stream in ("stdout", "stderr"):
            target = kwargs.get(stream)
            if hasattr(target, "close"):
                target.close()
    _live_groups.append(process)
    _tell_guard("group", process.pid)
    return process


def reap(process):
    _kill_group(process)
    for stream in (process.stdout, process.stderr):
        if stream is not None:
            stream.close()
    if process in _live_groups:
        _live_groups.remove(process)
        _tell_guard("ungroup", process.pid)


def sanitizer_settings():
    """The caller's settings for a program built with the sanitizers, to pass on to it."""
    return {name: os.environ[name] for name in SANITIZER_SETTINGS if name in os.environ}


def program_output_path(folder):
    """A new file for a program's output: in $ZAPISKOR_E2E_OUTPUT, kept after the test,
    when that is set, otherwise in folder."""
    folder = os.environ.get("ZAPISKOR_E2E_OUTPUT") or folder
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, "program-%d.log" % time.monotonic_ns())


def fail_on_sanitizer_report(output, path):
    report = SANITIZER_REPORT.search(output)
    if report:
        raise AssertionError("the program printed a sanitizer report (%s):\n%s"
                             % (path, output[report.start():]))


def wait_until(predicate, what, timeout=DEFAULT_TIMEOUT):
    """Polls predicate until it returns something true; fails naming `what`."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except (subprocess.CalledProcessError, LookupError, ValueError) as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL_INTERVAL)


def program_path():
    if len(sys.argv) < 2:
        sys.exit("usage: test_<what>.py /path/to/zapiskor [unittest options]")
    return os.path.abspath(sys.argv[1])


def run_tests():
    """unittest.main for a script whose first argument is the program."""
    argv = [sys.argv[0]] + sys.argv[2:]
    # pyatspi and gi warn about their own deprecated calls on every use.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    warnings.filterwarnings("ignore", category=ImportWarning)
    unittest.main(argv=argv, verbosity=2, warnings="ignore")


class PrivateSession:
    """A private folder with a home of its own for a desktop session's programs, removed
    at the end even when the session fails to start."""

    def __init__(self, prefix):
        self.tmp = tempfile.TemporaryDirectory(prefix=prefix)
        self.dir = self.tmp.name
        _tell_guard("folder", self.dir)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def private_env(self):
        home = os.path.join(self.dir, "home")
        for sub in ("", ".config", ".cache", ".local/share", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
        return sanitizer_settings() | {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }

    def remove_folder(self):
        self.tmp.cleanup()
        _tell_guard("unfolder", self.dir)

    def _log(self, name):
        return open(os.path.join(self.dir, name + ".log"), "wb")

    def read_log(self, name):
        with open(os.path.join(self.dir, name + ".log"), "rb") as log:
            return log.read().decode(errors="replace")


class Desktop(PrivateSession):
    """A private X display with openbox, and optionally D-Bus + AT-SPI."""

    def __init__(self, accessibility=False):
        super().__init__("zapiskor-e2e-")
        self.accessibility = accessibility
        self.display = None
        self.env = None
        self._xvfb = None
        self._wm = None
        self._bus = None
        self._atspi = None

    def start(self):
        self.env = self.private_env()
        self._start_xvfb()
        # Polish letters are then on AltGr keys; typing them by remapping a spare
        # key races with the program reading the new keymap and loses letters.
        self.x("setxkbmap", "pl")
        self._start_wm()
        if self.accessibility:
            self._start_accessibility()

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = spawn(["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                "-noreset", "-displayfd", str(write_end)],
                               self.env, pass_fds=(write_end,),
                               stdout=subprocess.DEVNULL, stderr=self._log("xvfb"))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + DEFAULT_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                if not ready:
                    raise AssertionError("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise AssertionError("Xvfb exited before reporting its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_wm(self):
        self._wm = spawn(["openbox", "--sm-disable"], self.env,
                         stdout=subprocess.DEVNULL, stderr=self._log("openbox"))
        wait_until(lambda: self._root_property("_NET_SUPPORTING_WM_CHECK") is not None,
                   "openbox to manage the screen")

    def _start_accessibility(self):
        self._bus = spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--print-address=1"], self.env,
                          stdout=subprocess.PIPE, stderr=self._log("dbus"), text=True)
        address = self._bus.stdout.readline().strip()
        if not address:
            raise AssertionError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._atspi = spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                            self.env, stdout=subprocess.DEVNULL, stderr=self._log("atspi"))
        wait_until(lambda: self._root_property("AT_SPI_BUS") is not None,
                   "the accessibility bus")
        # pyatspi reads these when it is first imported, in this process.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = self.display

    def stop(self):
        for process in (self._atspi, self._bus, self._wm, self._xvfb):
            if process is not None:
                reap(process)
        self._atspi = self._bus = self._wm = self._xvfb = None
        self.remove_folder()

    # --- X tools -----------------------------------------------------------

    def x(self, *argv, check=True, timeout=DEFAULT_TIMEOUT):
        """Runs an X client tool on this display and returns its stdout."""
        result = subprocess.run(list(argv), env=self.env, capture_output=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise subprocess.CalledProcessError(result.returncode, argv, result.stdout,
                                                result.stderr)
        return result.stdout.decode(errors="replace")

    def _root_property(self, name):
        out = self.x("xprop", "-root", name, check=False)
        return None if "not found" in out or "no such atom" in out or not out else out

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "60", *keys)

    def type_text(self, text):
        self.x("xdotool", "type", "--delay", "60", "--", text)

    def active_window(self):
        out = self.x("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(window))
        wait_until(lambda: self.active_window() == window, "the window to become active")

    def property(self, window, name, fmt=None):
        """The value text of one property, or None when the window lacks it."""
        argv = ["xprop", "-id", str(window), "-notype"]
        if fmt:
            argv += ["-f", name, fmt, "$0"]
        argv.append(name)
        out = self.x(*argv, check=False).strip()
        if not out or "not found" in out or "no such atom" in out:
            return None
        return out.split("=", 1)[1].strip() if "=" in out else out[len(name):].strip()

    def window_title(self, window):
        value = self.property(window, "_NET_WM_NAME", "8u")
        return None if value is None else _unquote(value)

    def windows(self, pid):
        """Visible windows of process pid: its top levels, dialogs and menus."""
        out = self.x("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
        return [int(line) for line in out.split() if line.isdigit()]

    def top_level_windows(self):
        """Mapped children of the root: window managers' frames and popups alike."""
        out = self.x("xwininfo", "-root", "-children")
        ids = re.findall(r"^\s+(0x[0-9a-f]+)", out, re.MULTILINE)
        return [int(i, 16) for i in ids]

    def window_info(self, window):
        out = self.x("xwininfo", "-stats", "-id", str(window))
        info = {}
        for key, field in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height"),
                           ("border", "Border width")):
            match = re.search(r"^\s*" + re.escape(field) + r":\s+(-?\d+)", out, re.MULTILINE)
            info[key] = int(match.group(1))
        info["viewable"] = "Map State: IsViewable" in out
        info["override_redirect"] = "Override Redirect State: yes" in out
        return info

    def popups(self):
        """Mapped override-redirect windows: open menus, tooltips."""
        found = []
        for window in self.top_level_windows():
            try:
                info = self.window_info(window)
            except subprocess.CalledProcessError:
                continue  # closed meanwhile
            if info["viewable"] and info["override_redirect"]:
                found.append(window)
        return found

    def parent(self, window):
        out = self.x("xwininfo", "-children", "-id", str(window))
        root = re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1)
        return int(parent, 16), int(root, 16)

    def frame(self, window):
        """The child of the root that holds window: openbox's frame."""
        current = window
        while True:
            parent, root = self.parent(current)
            if parent == root:
                return current
            current = parent

    def frame_geometry(self, window):
        """Outer (x, y, width, height) of window's frame, borders included."""
        info = self.window_info(self.frame(window))
        border = info["border"]
        return (info["x"] - border, info["y"] - border,
                info["width"] + 2 * border, info["height"] + 2 * border)

    def frame_extents(self, window):
        value = self.property(window, "_NET_FRAME_EXTENTS")
        return None if value is None else tuple(int(v) for v in value.split(","))

    def screenshot(self, path, region=None):
        """Writes the screen, or region (x, y, width, height) of it, to a PNG."""
        argv = ["import", "-silent", "-window", "root"]
        if region is not None:
            x, y, width, height = region
            argv += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
        self.x(*argv, "png:" + path, timeout=60)

    def pixels(self, region):
        """(r, g, b) of every pixel in region (x, y, width, height) of the screen."""
        x, y, width, height = region
        out = self.x("import", "-silent", "-window", "root", "-crop",
                     f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "txt:-",
                     timeout=60)
        found = []
        for line in out.splitlines():
            match = re.search(r"\((\d+),(\d+),(\d+)", line)
            if match and not line.startswith("#"):
                found.append(tuple(int(v) for v in match.groups()))
        return found

    def clipboard(self, target=None):
        argv = ["xclip", "-o", "-selection", "clipboard"]
        if target:
            argv += ["-t", target]
        result = subprocess.run(argv, env=self.env, capture_output=True,
                                timeout=DEFAULT_TIMEOUT)
        if result.returncode != 0:
            return None
        return result.stdout.decode(errors="replace")

    def start_clipboard_manager(self):
        """A clipboard manager of our own; the caller reaps the returned process."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_manager.py")
        process = spawn(["/usr/bin/python3", script], self.env, stdout=subprocess.PIPE,
                        stderr=self._log("clipboard-manager"), text=True)
        if process.stdout.readline().strip() != "ready":
            reap(process)
            raise AssertionError("the clipboard manager did not start: "
                                 + self.read_log("clipboard-manager"))
        return process

    def offer_clipboard(self, data, target="UTF8_STRING"):
        """Leaves an xclip process owning the clipboard with data as target."""
        path = os.path.join(self.dir, "clip-%d" % time.monotonic_ns())
        with open(path, "wb") as out:
            out.write(data.encode() if isinstance(data, str) else data)
        process = spawn(["xclip", "-selection", "clipboard", "-t", target, "-i", path],
                        self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: self.clipboard(target) is not None, "xclip to own the clipboard")
        return process


def _unquote(value):
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        value = value[1:-1]
    return value.replace('\\"', '"').replace("\\\\", "\\")


class Program:
    """One run of the program on a Desktop."""

    def __init__(self, desktop, binary, args=(), env=None):
        self.desktop = desktop
        self.binary = binary
        self.args = list(args)
        self.extra_env = dict(env or {})
        self.process = None
        self.window = None
        self.checked = False
        self.stderr_path = program_output_path(desktop.dir)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self, wait_for_window=True):
        env = dict(self.desktop.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        env.update(self.extra_env)
        self.process = spawn([self.binary, *self.args], env, cwd=self.desktop.env["HOME"],
                             stdout=open(self.stderr_path, "wb"), stderr=subprocess.STDOUT)
        if wait_for_window:
            self.window = self.wait_for_main_window()
        return self

    def stop(self):
        if self.process is not None:
            reap(self.process)
            self.check_output()

    def check_output(self):
        """Fails once, after the program has ended, if its output holds a sanitizer report."""
        if not self.checked:
            self.checked = True
            fail_on_sanitizer_report(self.output(), self.stderr_path)

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        with open(self.stderr_path, "rb") as log:
            return log.read().decode(errors="replace")

    def running(self):
        return self.process.poll() is None

    def wait_for_main_window(self, timeout=DEFAULT_TIMEOUT, title=WINDOW_TITLE):
        def found():
            if not self.running():
                raise AssertionError("the program exited with %s before showing a window:\n%s"
                                     % (self.process.returncode, self.output()))
            for window in self.desktop.windows(pid=self.pid):
                if self.desktop.window_title(window) == title:
                    return window
            return None
        window = wait_until(found, "the main window titled %r" % title, timeout)
        # Mapped is not yet managed: wait for openbox to frame it.
        wait_until(lambda: self.desktop.frame(window) != window, "openbox to frame the window")
        return window

    def wait_for_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running after %.0f s" % timeout)

    def wait_for_exit_noting_windows(self, ignore=(), timeout=DEFAULT_TIMEOUT):
        """Exit code, and the windows other than ignore the program showed meanwhile."""
        seen = set()
        deadline = time.monotonic() + timeout
        while self.running():
            if time.monotonic() >= deadline:
                raise AssertionError("the program was still running after %.0f s; "
                                     "windows seen meanwhile: %r" % (timeout, sorted(seen)))
            for window in self.windows():
                if window != self.window and window not in ignore:
                    seen.add(window)
            time.sleep(POLL_INTERVAL)
        return self.process.returncode, seen

    def activate(self):
        self.desktop.activate(self.window)

    def windows(self):
        return self.desktop.windows(pid=self.pid)

    def wait_for_dialog(self, title=DIALOG_TITLE, timeout=DEFAULT_TIMEOUT):
        """A visible window of the program, other than the main one, with title."""
        def found():
            for window in self.windows():
                if window != self.window and self.desktop.window_title(window) == title:
                    return window
            return None
        return wait_until(found, "a window titled %r" % title, timeout)

    def wait_for_active_dialog(self, timeout=DEFAULT_TIMEOUT):
        """The program's window, other than the main one, that has become active."""
        def found():
            active = self.desktop.active_window()
            return active if active in self.windows() and active != self.window else None
        return wait_until(found, "a dialog of the program to become active", timeout)

    def pick_from_menu(self, menu_key, item_key, attempts=3):
        """Opens a menu bar entry by its Alt key and picks an item by its letter.

        On a busy machine the menu sometimes gets a press of Alt just after it opened (seen in
        the program's own key events: Alt, the letter, the menu shown, Alt pressed again) and
        Qt closes a menu on Alt, within milliseconds: the entry is opened again then."""
        before = self.desktop.popups()
        for attempt in range(attempts):
            self.desktop.key(menu_key)
            try:
                menu = self.wait_for_popup(before, MENU_TIMEOUT)
                break
            except AssertionError:
                if attempt + 1 == attempts:
                    raise
        self.desktop.key(item_key)
        return menu

    def wait_for_popup(self, before, timeout=DEFAULT_TIMEOUT):
        """A new mapped override-redirect window, not among before."""
        def found():
            fresh = [w for w in self.desktop.popups() if w not in before]
            return fresh[0] if fresh else None
        return wait_until(found, "a menu to open", timeout)

    def select_all_and_copy(self):
        self.desktop.key("ctrl+a", "ctrl+c")

    def wait_for_clipboard(self, expected, timeout=DEFAULT_TIMEOUT):
        last = []

        def matches():
            last[:] = [self.desktop.clipboard()]
            return last[0] == expected
        try:
            wait_until(matches, "the clipboard to hold %r" % expected, timeout)
        except AssertionError as error:
            raise AssertionError("%s; it held %r" % (error, last[0] if last else None))



# --- AT-SPI ---------------------------------------------------------------------
# Qt exposes windows, menus, the edit area and dialogs' labels and buttons; popup
# menus are not in the tree. pyatspi is imported only after Desktop has set
# DBUS_SESSION_BUS_ADDRESS, which it reads once.


def atspi():
    import pyatspi
    return pyatspi


def accessible_app(pid, timeout=DEFAULT_TIMEOUT):
    def found():
        desktop = atspi().Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_until(found, "the program on the accessibility bus", timeout)


def descendants(accessible, depth=12):
    """accessible and everything under it, depth first; broken nodes skipped."""
    if accessible is None or depth < 0:
        return
    yield accessible
    try:
        count = accessible.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = accessible.getChildAtIndex(index)
        except Exception:
            continue
        yield from descendants(child, depth - 1)


class _Roles:
    """pyatspi's role constants by their short names: Role.PUSH_BUTTON.

    Roles are compared as values: their names differ between AT-SPI releases
    ("push button" on Debian 12, "button" on Debian 13).
    """

    def __getattr__(self, name):
        return getattr(atspi(), "ROLE_" + name)


Role = _Roles()


def role_of(accessible):
    try:
        return accessible.getRole()
    except Exception:
        return None


def _check_role(role):
    if isinstance(role, str):
        raise TypeError("pass a role such as harness.Role.PUSH_BUTTON, not its name %r" % role)


def find_accessible(root, role, name=None):
    _check_role(role)
    for node in descendants(root):
        if role_of(node) == role and (name is None or node.name == name):
            return node
    return None


def find_all_accessible(root, role):
    _check_role(role)
    return [node for node in descendants(root) if role_of(node) == role]


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, -1)


def screen_box(accessible):
    box = accessible.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def is_focused(accessible):
    return accessible.getState().contains(atspi().STATE_FOCUSED)


class AccessibleProgram:
    """The AT-SPI view of a running Program."""

    def __init__(self, program):
        self.program = program
        self.app = accessible_app(program.pid)

    def frame(self, title=WINDOW_TITLE):
        def found():
            for index in range(self.app.childCount):
                child = self.app.getChildAtIndex(index)
                if child is not None and child.name == title:
                    return child
            return None
        return wait_until(found, "an accessible window titled %r" % title)

    def edit_area(self):
        return wait_until(lambda: find_accessible(self.frame(), Role.TEXT),
                          "the edit area on the accessibility bus")

    def edit_text(self):
        return text_of(self.edit_area())

    def wait_for_edit_text(self, expected, timeout=DEFAULT_TIMEOUT):
        last = []

        def matches():
            last[:] = [self.edit_text()]
            return last[0] == expected
        try:
            wait_until(matches, "the edit area to hold %r" % expected, timeout)
        except AssertionError as error:
            raise AssertionError("%s; it held %r" % (error, last[0] if last else None))

    def menu_bar_titles(self):
        """Name of each menu bar entry and its (x, y, width, height) on the screen."""
        bar = wait_until(lambda: find_accessible(self.frame(), Role.MENU_BAR), "the menu bar")
        titles = {}
        for index in range(bar.childCount):
            item = bar.getChildAtIndex(index)
            box = item.queryComponent().getExtents(atspi().DESKTOP_COORDS)
            titles[item.name] = (box.x, box.y, box.width, box.height)
        return titles

    def menu_title_above(self, popup):
        """The menu bar entry whose menu popup is: the one it hangs under."""
        info = self.program.desktop.window_info(popup)
        for name, (x, y, width, height) in self.menu_bar_titles().items():
            if x <= info["x"] < x + width and info["y"] >= y + height:
                return name
        return None

    def dialogs(self, title=DIALOG_TITLE):
        found = []
        for index in range(self.app.childCount):
            child = self.app.getChildAtIndex(index)
            if child is not None and child.name == title:
                found.append(child)
        return found

    def wait_for_dialog(self, title=DIALOG_TITLE, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: (self.dialogs(title) or [None])[0],
                          "an accessible dialog titled %r" % title, timeout)


class DesktopTestCase(unittest.TestCase):
    """One desktop for the whole class; start_program() runs a fresh program per test."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(accessibility=True).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def start_program(self):
        """Starts and activates the program; sets self.program and self.accessible."""
        self.program = Program(self.desktop, program_path())
        self.addCleanup(self.program.stop)
        self.program.start()
        self.program.activate()
        self.accessible = AccessibleProgram(self.program)
        return self.program, self.accessible
