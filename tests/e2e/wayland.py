# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real zapiskor binary on a private Wayland compositor.

SwayDesktop runs a headless sway (wlroots: data-control, virtual keyboards) with or
without XWayland; WestonDesktop runs weston's X11 backend inside a private Xvfb, since
headless weston has no keyboard; KWinDesktop (KDE Plasma) and GnomeDesktop run a virtual
kwin_wayland and a headless gnome-shell, each driven through its own input interface. Nothing of the host's session is used: every
compositor gets its own runtime folder and socket.
"""

import contextlib
import json
import os
import pwd
import re
import shutil
import subprocess

import fake_input
import harness

# sway refuses to run as root; as root it runs as this user.
COMPOSITOR_USER = "nobody"
APP_ID = "pl.zapiskor.Zapiskor"
KEEPER_NAME = "zapiskor-clipboard-keeper"
# A paste not answered by then is given up on and tried again, as a user would.
PASTE_TIMEOUT = 15.0


def _compositor_privileges():
    """(argv prefix, uid, gid) that run the compositor as an unprivileged user."""
    if os.geteuid() != 0:
        return [], os.geteuid(), os.getegid()
    user = pwd.getpwnam(COMPOSITOR_USER)
    return (["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
             "--clear-groups"], user.pw_uid, user.pw_gid)


def _tool(env, argv, timeout=harness.DEFAULT_TIMEOUT):
    return subprocess.run(argv, env=env, capture_output=True, timeout=timeout)


class WaylandSession(harness.PrivateSession):
    """What both compositors share: clients' environment, clipboard and processes."""

    def __init__(self):
        super().__init__("zapiskor-wl-e2e-")
        self.env = None
        self.unanswered_pastes = 0

    # --- clipboard ---------------------------------------------------------------

    def clipboard(self, mime_type=None):
        """The clipboard's text as wl-paste gives it, or None when there is none."""
        content = self.clipboard_bytes(mime_type)
        return None if content is None else content.decode(errors="replace")

    def clipboard_bytes(self, mime_type=None):
        argv = ["wl-paste", "--no-newline"]
        if mime_type:
            argv += ["--type", mime_type]
        return self._paste(argv)

    def _paste(self, argv):
        """What a paste through argv gave, or None. A paste left without an answer is
        given up on, as a user would paste again."""
        try:
            result = _tool(self.env, argv, timeout=PASTE_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.unanswered_pastes += 1
            return None
        return result.stdout if result.returncode == 0 else None

    @contextlib.contextmanager
    def pasting_as_wayland_program(self):
        """Reads the clipboard as a Wayland program would, for the length of the block."""
        yield

    def clipboard_types(self):
        listed = self._paste(["wl-paste", "--list-types"])
        return listed.decode().split() if listed is not None else []

    def offer_clipboard(self, text):
        """Leaves a wl-copy process serving text; the caller reaps it."""
        process = harness.spawn(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8"],
                                self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=self._log("wl-copy"))
        process.stdin.write(text.encode())
        process.stdin.close()
        harness.wait_until(lambda: self.clipboard() == text, "wl-copy to own the clipboard")
        return process

    def wait_for_clipboard(self, expected, timeout=harness.DEFAULT_TIMEOUT):
        last = []

        def matches():
            last[:] = [self.clipboard()]
            return last[0] == expected
        try:
            harness.wait_until(matches, "the clipboard to hold %r" % expected, timeout)
        except AssertionError as error:
            raise AssertionError("%s; it held %r; pastes left unanswered so far: %d"
                                 % (error, last[0] if last else None, self.unanswered_pastes))

    def clipboard_keepers(self):
        """Pids of the program's clipboard keepers started in this compositor's session."""
        found = subprocess.run(["pgrep", "-f", KEEPER_NAME], capture_output=True,
                               text=True).stdout.split()
        ours = []
        marker = b"\0WAYLAND_DISPLAY=" + self.env["WAYLAND_DISPLAY"].encode() + b"\0"
        for pid in found:
            try:
                with open("/proc/%s/environ" % pid, "rb") as environ:
                    if marker in b"\0" + environ.read():
                        ours.append(int(pid))
            except OSError:
                pass
        return ours


class SwayDesktop(WaylandSession):
    """A headless sway, as an unprivileged user, with a virtual keyboard held open."""

    def __init__(self, xwayland=False):
        super().__init__()
        self.xwayland = xwayland
        self._sway = None
        self._keyboard = None

    def start(self):
        self.env = self.private_env()
        prefix, uid, gid = _compositor_privileges()
        # The compositor's own folder, which the clients reach by absolute socket path.
        own = os.path.join(self.dir, "compositor")
        os.makedirs(os.path.join(own, "runtime"), mode=0o700)
        os.chmod(self.dir, 0o711)
        display_file = os.path.join(own, "display")
        config = os.path.join(own, "config")
        with open(config, "w") as out:
            out.write("xwayland %s\n" % ("enable" if self.xwayland else "disable"))
            # Floating windows keep the size they ask for.
            out.write('for_window [title=".*"] floating enable\n')
            if self.xwayland:
                out.write("exec sh -c 'echo \"$DISPLAY\" > %s'\n" % display_file)
        for root, folders, files in os.walk(own):
            for name in folders + files + [""]:
                os.chown(os.path.join(root, name), uid, gid)
        sway_env = {
            "PATH": self.env["PATH"],
            "HOME": own,
            "XDG_RUNTIME_DIR": os.path.join(own, "runtime"),
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "LANG": "C.UTF-8",
        }
        # XWayland lets in only its own user: X11 programs run as that user.
        self.user_prefix = prefix
        self.user_env = dict(self.env)
        user_home = os.path.join(own, "home")
        for sub in ("", "runtime"):
            os.makedirs(os.path.join(user_home, sub), mode=0o700)
            os.chown(os.path.join(user_home, sub), uid, gid)
        self.user_env.update({"HOME": user_home, "XDG_RUNTIME_DIR": os.path.join(user_home,
                                                                                "runtime")})
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            del self.user_env[name]
        self._sway = harness.spawn(prefix + ["sway", "--config", config], sway_env,
                                   stdout=subprocess.DEVNULL, stderr=self._log("sway"))
        runtime = sway_env["XDG_RUNTIME_DIR"]

        def sockets():
            if self._sway.poll() is not None:
                raise AssertionError("sway exited: " + self.read_log("sway")[-2000:])
            names = os.listdir(runtime)
            wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (wayland[0], ipc[0]) if wayland and ipc else None
        wayland, ipc = harness.wait_until(sockets, "sway's sockets")
        for env in (self.env, self.user_env):
            env["WAYLAND_DISPLAY"] = os.path.join(runtime, wayland)
            env["SWAYSOCK"] = os.path.join(runtime, ipc)
        harness.wait_until(lambda: _tool(self.env, ["swaymsg", "-t", "get_version"]).returncode
                           == 0, "sway to answer")
        if self.xwayland:
            self.user_env["DISPLAY"] = harness.wait_until(
                lambda: open(display_file).read().strip() if os.path.exists(display_file)
                else None, "sway to name its XWayland display")
        if self.xwayland:
            # XWayland compiles each new keymap a while after it arrives and loses the
            # keys sent meanwhile: X11 programs get their keys through XTEST instead.
            return
        # Every wtype makes a virtual keyboard; while this one lives, the seat keeps a
        # keyboard between them, so no key is lost and open menus stay open.
        self._keyboard = harness.spawn(["wtype", "-s", "86400000"], self.env,
                                       stdout=subprocess.DEVNULL, stderr=self._log("wtype"))

    def runnable_by_user(self, binary):
        """binary as the compositor's user can start it. A build tree that user cannot
        read (a clone in root's home) is run from copies in this session's folder: the
        program and the keeper it starts from beside itself."""
        keeper = os.path.join(os.path.dirname(binary), KEEPER_NAME)
        wanted = [binary] + ([keeper] if os.path.exists(keeper) else [])
        if all(_tool(self.user_env, self.user_prefix + ["test", "-x", path]).returncode == 0
               for path in wanted):
            return binary
        staged = os.path.join(self.dir, "programs")
        os.makedirs(staged, exist_ok=True)
        os.chmod(staged, 0o755)
        for path in wanted:
            copy = os.path.join(staged, os.path.basename(path))
            if not os.path.exists(copy):
                shutil.copy2(path, copy)
                os.chmod(copy, 0o755)
        return os.path.join(staged, os.path.basename(binary))

    def stop(self):
        for process in (self._keyboard, self._sway):
            if process is not None:
                harness.reap(process)
        self._keyboard = self._sway = None
        self.remove_folder()

    # --- keys ---------------------------------------------------------------------

    def xdotool(self, *argv):
        result = _tool(self.user_env, self.user_prefix + ["xdotool", *argv])
        if result.returncode != 0:
            raise AssertionError("xdotool %r failed: %s" % (argv, result.stderr.decode()))

    def wtype(self, *argv):
        result = _tool(self.env, ["wtype", *argv])
        if result.returncode != 0:
            raise AssertionError("wtype %r failed: %s" % (argv, result.stderr.decode()))

    def key(self, *keys):
        """Keys in xdotool's spelling: "Return", "alt+p", "ctrl+a"."""
        if self.xwayland:
            self.xdotool("key", "--delay", "60", *keys)
            return
        argv = []
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                argv += ["-M", modifier]
            argv += ["-k", name]
            for modifier in reversed(modifiers):
                argv += ["-m", modifier]
        self.wtype(*argv)

    def type_text(self, text):
        if self.xwayland:
            self.xdotool("type", "--delay", "60", "--", text)
        else:
            self.wtype("--", text)

    # --- windows ------------------------------------------------------------------

    def windows(self, pid=None):
        """Every window sway manages, as swaymsg describes it; of pid alone if given."""
        tree = json.loads(_tool(self.env, ["swaymsg", "-t", "get_tree"]).stdout)
        found = []

        def walk(node):
            if node.get("pid") and (pid is None or node["pid"] == pid):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found


class WestonDesktop(WaylandSession):
    """weston's X11 backend in a private Xvfb: a compositor without data-control."""

    def __init__(self, xwayland=False):
        super().__init__()
        self.xwayland = xwayland
        self.x11 = None
        self._weston = None
        self.weston_window = None

    def start(self):
        # wl-paste takes the keyboard focus to read a clipboard that weston does not
        # offer through data-control; the program's state is read over AT-SPI instead.
        self.x11 = harness.Desktop(accessibility=True)
        self.x11.start()
        self.env = self.private_env()
        self.env.update({"DBUS_SESSION_BUS_ADDRESS": self.x11.env["DBUS_SESSION_BUS_ADDRESS"],
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        socket = "zapiskor-weston"
        weston_env = dict(self.x11.env)
        argv = ["weston", "--backend=x11-backend.so", "--socket=" + socket, "--width=1200",
                "--height=900", "--idle-time=0"]
        if self.xwayland:
            argv.append("--xwayland")
        self._weston = harness.spawn(argv, weston_env, stdout=subprocess.DEVNULL,
                                     stderr=self._log("weston"))
        self.env["WAYLAND_DISPLAY"] = os.path.join(weston_env["XDG_RUNTIME_DIR"], socket)
        if self.xwayland:
            # weston starts its X server when the first X11 program connects.
            self.env["DISPLAY"] = harness.wait_until(
                lambda: "".join(re.findall(r"xserver listening on display (:\d+)",
                                           self.read_log("weston"))),
                "weston to name its XWayland display")

        def window():
            if self._weston.poll() is not None:
                raise AssertionError("weston exited: " + self.read_log("weston")[-2000:])
            if not os.path.exists(self.env["WAYLAND_DISPLAY"]):
                return None
            found = self.x11.x("xdotool", "search", "--onlyvisible", "--class",
                               "^Weston Compositor$", check=False).split()
            return int(found[0]) if found else None
        self.weston_window = harness.wait_until(window, "weston's window")
        self.x11.activate(self.weston_window)

    def stop(self):
        if self._weston is not None:
            harness.reap(self._weston)
        self._weston = None
        if self.x11 is not None:
            self.x11.stop()
        self.x11 = None
        self.remove_folder()

    def key(self, *keys):
        self.x11.key(*keys)

    def type_text(self, text):
        self.x11.type_text(text)


class WaylandProgram:
    """One run of the program in a Wayland session, on the platform Qt picks."""

    def __init__(self, session, binary, env=None, as_compositor_user=False):
        """env adds to the session's environment; None values remove a variable."""
        self.session = session
        self.as_compositor_user = as_compositor_user
        self.binary = binary
        self.extra_env = dict(env or {})
        self.process = None
        self.checked = False
        self.output_path = harness.program_output_path(session.dir)

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        prefix = []
        binary = self.binary
        env = dict(self.session.env)
        if self.as_compositor_user:
            prefix = self.session.user_prefix
            binary = self.session.runnable_by_user(binary)
            env = dict(self.session.user_env)
        env.update(self.extra_env)
        env = {name: value for name, value in env.items() if value is not None}
        self.process = harness.spawn(prefix + [binary], env, cwd=env["HOME"],
                                     stdout=open(self.output_path, "wb"),
                                     stderr=subprocess.STDOUT)
        return self

    def stop(self):
        if self.process is not None:
            harness.reap(self.process)
            if not self.checked:
                self.checked = True
                harness.fail_on_sanitizer_report(self.output(), self.output_path)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def output(self):
        with open(self.output_path, "rb") as log:
            return log.read().decode(errors="replace")

    def check_running(self):
        if not self.running():
            raise AssertionError("the program exited with %s:\n%s"
                                 % (self.process.returncode, self.output()))

    def wait_for_exit(self, timeout=harness.DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running after %.0f s" % timeout)

    # sway only: the compositor's view of the program's windows.

    def windows(self):
        self.check_running()
        return self.session.windows(pid=self.pid)

    def wait_for_window(self, title, timeout=harness.DEFAULT_TIMEOUT):
        """The program's window titled title, once it has the keyboard focus."""
        seen = []

        def found():
            seen[:] = self.windows()
            for window in seen:
                if window.get("name") == title and window.get("focused"):
                    return window
            return None
        try:
            return harness.wait_until(found, "a focused window titled %r" % title, timeout)
        except AssertionError as error:
            raise AssertionError("%s; the windows were %r" % (error, seen))

    def wait_for_new_window(self, known, timeout=harness.DEFAULT_TIMEOUT):
        """A focused window of the program whose id is not in known."""
        def found():
            for window in self.windows():
                if window["id"] not in known and window.get("focused"):
                    return window
            return None
        return harness.wait_until(found, "a new window of the program to take the focus",
                                  timeout)

    def wait_until_gone(self, window, timeout=harness.DEFAULT_TIMEOUT):
        harness.wait_until(lambda: all(w["id"] != window["id"] for w in self.windows()),
                           "window %r to close" % window.get("name"), timeout)


def _session_bus(session, env, name):
    """A private dbus-daemon with the session configuration, and its address."""
    bus = harness.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--print-address=1"], env, stdout=subprocess.PIPE,
                        stderr=session._log(name), text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise AssertionError("dbus-daemon gave no address")
    return bus, address


class DesktopEnvironmentSession(WaylandSession):
    """What the GNOME and KDE Plasma compositors share: a private D-Bus session, a
    compositor process and its socket, and windows listed in the same shape as sway's:
    id, name (title), app_id, focused, and rect where the compositor says it."""

    SOCKET = "zapiskor-desktop"
    NAME = "compositor"

    def __init__(self):
        super().__init__()
        self._processes = []
        self.compositor = None

    def start_compositor(self, argv, env):
        self.compositor = harness.spawn(argv, env, stdout=subprocess.DEVNULL,
                                        stderr=self._log(self.NAME))
        self._processes.append(self.compositor)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], self.SOCKET)

        def ready():
            self.check_compositor()
            return os.path.exists(socket)
        harness.wait_until(ready, "%s's socket" % self.NAME, timeout=60)
        self.env["WAYLAND_DISPLAY"] = socket

    def check_compositor(self):
        if self.compositor.poll() is not None:
            raise AssertionError("%s exited: %s" % (self.NAME, self.read_log(self.NAME)[-3000:]))

    def start_bus(self, name="dbus"):
        bus, address = _session_bus(self, self.env, name)
        self._processes.append(bus)
        return address

    def stop(self):
        self.stop_input()
        for process in reversed(self._processes):
            harness.reap(process)
        self._processes = []
        self.compositor = None
        self.remove_folder()

    def stop_input(self):
        pass


class KWinDesktop(DesktopEnvironmentSession):
    """A virtual kwin_wayland (KDE Plasma): data-control, frames drawn by KWin, keys through
    its fake-input protocol, windows listed by a KWin script."""

    NAME = "kwin"

    def __init__(self):
        super().__init__()
        self._input = None
        self._scripts = 0

    def start(self):
        self.env = self.private_env()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        # Keys held while the program is busy must not repeat.
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kcminputrc"), "w") as config:
            config.write("[Keyboard]\nKeyRepeat=nothing\n")
        # The packaged binary carries a file capability that a container may refuse to
        # exec; a copy has none.
        binary = os.path.join(self.dir, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", binary)
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        self.start_compositor([binary, "--virtual", "--width", "1280", "--height", "800",
                               "--socket", self.SOCKET], env)
        self._input = harness.wait_until(self._connect_input, "KWin's fake-input protocol")

    def _connect_input(self):
        self.check_compositor()
        try:
            return fake_input.FakeInput(self.env["WAYLAND_DISPLAY"])
        except ConnectionRefusedError:
            return None

    def stop_input(self):
        if self._input is not None:
            self._input.close()
        self._input = None

    def key(self, *keys):
        self._input.key(*keys)

    def type_text(self, text):
        self._input.type_text(text)

    def click(self, x, y):
        self._input.click(x, y)

    def windows(self, pid=None):
        """KWin's windows, found by a script that prints them to KWin's log."""
        self.check_compositor()
        self._scripts += 1
        name = "zapiskor-windows-%d" % self._scripts
        marker = "ZAPISKOR-WINDOWS-%d " % self._scripts
        path = os.path.join(self.dir, name + ".js")
        with open(path, "w") as script:
            script.write(_KWIN_WINDOWS_SCRIPT.replace("MARKER", marker))
        self._gdbus("/Scripting", "org.kde.kwin.Scripting.loadScript", path, name)
        self._gdbus("/Scripting", "org.kde.kwin.Scripting.start")

        def printed():
            for line in self.read_log(self.NAME).splitlines():
                if marker in line:
                    return line.split(marker, 1)[1]
            return None
        found = json.loads(harness.wait_until(printed, "KWin's list of windows"))
        self._gdbus("/Scripting", "org.kde.kwin.Scripting.unloadScript", name)
        return [w for w in found if pid is None or w["pid"] == pid]

    def _gdbus(self, path, method, *args):
        result = _tool(self.env, ["gdbus", "call", "--session", "--dest", "org.kde.KWin",
                                  "--object-path", path, "--method", method, *args])
        if result.returncode != 0:
            raise AssertionError("%s failed: %s" % (method, result.stderr.decode()))


_KWIN_WINDOWS_SCRIPT = """
// KWin 5 names them clients, KWin 6 windows.
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
const active = workspace.activeWindow || workspace.activeClient;
const found = windows.map(w => ({
    id: String(w.internalId), name: w.caption, app_id: w.desktopFileName, pid: w.pid,
    focused: w === active,
    rect: [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width,
           w.frameGeometry.height]}));
print("MARKER" + JSON.stringify(found));
"""


# X keysyms of the keys the tests press, by xdotool's names.
_KEYSYMS = {"Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "BackSpace": 0xff08,
            "Delete": 0xffff, "Left": 0xff51, "Right": 0xff53, "Home": 0xff50, "End": 0xff57, "F10": 0xffc7, "Menu": 0xff67,
            "shift": 0xffe1, "ctrl": 0xffe3, "alt": 0xffe9, "space": 0x20}


class GnomeDesktop(DesktopEnvironmentSession):
    """A headless gnome-shell: no data-control, an XWayland server unless xwayland=False,
    keys through mutter's remote-desktop session, windows from the shell's introspection."""

    NAME = "gnome-shell"
    REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
    # The shell answers its introspection and screenshot calls only to these names.
    ALLOWED_NAME = "org.freedesktop.impl.portal.desktop.gtk"
    # The tests' extension that tells where windows are (shellwindows/).
    PLACES = "windows@tests.zapiskor.pl"

    def __init__(self, xwayland=True):
        super().__init__()
        self.xwayland = xwayland
        self._bus = None
        self._keys = None
        self._wayland_paste = not xwayland

    # Without data-control, wl-paste takes the keyboard focus with a surface of its own.
    # Polled while the program is still working through the keys of a copy, it leaves the
    # program without the focus as it sets the clipboard, and mutter refuses the copy. An
    # X11 program takes no focus to paste and mutter hands XWayland the Wayland clipboard:
    # the tests paste that way, except where they show what Wayland programs paste.

    def clipboard_bytes(self, mime_type=None):
        if self._wayland_paste:
            return super().clipboard_bytes(mime_type)
        return self._paste(["xclip", "-o", "-selection", "clipboard"]
                           + (["-t", mime_type] if mime_type else []))

    def offer_clipboard(self, text):
        """Leaves an XWayland program owning the clipboard, which mutter hands on to Wayland
        programs in full; wl-copy would take the focus. The caller reaps it."""
        process = harness.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=self._log("xclip"))
        process.stdin.write(text.encode())
        process.stdin.close()
        harness.wait_until(lambda: self._paste(["xclip", "-o", "-selection", "clipboard"])
                           == text.encode(), "xclip to own the clipboard")
        return process

    @contextlib.contextmanager
    def pasting_as_wayland_program(self):
        self._wayland_paste = True
        try:
            yield
        finally:
            self._wayland_paste = not self.xwayland

    def start(self):
        import dbus
        self.env = self.private_env()
        # gnome-shell wants a system bus as well; a private one does.
        system = self.start_bus("system-bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        # Keys held while the program is busy must not repeat, and a program busy with a
        # large file must not be reported as not responding (the shell's dialog would take
        # the focus); the settings are read from a file of this session's own.
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as keyfile:
            keyfile.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n"
                          "[org/gnome/mutter]\ncheck-alive-timeout=uint32 0\n"
                          "[org/gnome/shell]\nenabled-extensions=['%s']\n"
                          "disable-extension-version-validation=true\n" % self.PLACES)
        # The shell tells no client where it placed a window: an extension of the tests' own
        # tells them.
        shutil.copytree(os.path.join(os.path.dirname(__file__), "shellwindows"),
                        os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions",
                                     self.PLACES))
        self.env["GSETTINGS_BACKEND"] = "keyfile"
        argv = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                "--wayland-display", self.SOCKET]
        if not self.xwayland:
            argv.append("--no-x11")
        self.start_compositor(argv, dict(self.env, DBUS_SYSTEM_BUS_ADDRESS=system))
        if self.xwayland:
            self.env["DISPLAY"] = harness.wait_until(
                lambda: "".join(re.findall(r"Using public X11 display (:\d+)",
                                           self.read_log(self.NAME))),
                "gnome-shell to name its X display")
            runtime = self.env["XDG_RUNTIME_DIR"]
            self.env["XAUTHORITY"] = os.path.join(runtime, harness.wait_until(
                lambda: [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth")],
                "XWayland's authority file")[0])
        self._bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        self._bus.request_name(self.ALLOWED_NAME)
        # A headless mutter has a keyboard on its seat only while a remote-desktop session
        # lives; its first key may be lost, and the shell starts in the overview.
        harness.wait_until(lambda: self.check_compositor() or all(
            self._bus.name_has_owner(name) for name in (self.REMOTE_DESKTOP, "org.gnome.Shell")),
            "mutter's remote desktop and the shell's interfaces", timeout=60)
        manager = self._bus.get_object(self.REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop")
        path = manager.CreateSession(dbus_interface=self.REMOTE_DESKTOP)
        self._keys = self._bus.get_object(self.REMOTE_DESKTOP, path)
        self._keys.Start(dbus_interface=self.REMOTE_DESKTOP + ".Session")
        self._keysym(_KEYSYMS["shift"], True)
        self._keysym(_KEYSYMS["shift"], False)
        # The shell opens its overview once it has started, which would keep new windows
        # from the focus.
        harness.wait_until(self._overview_active, "the shell to open its overview", timeout=60)
        harness.wait_until(self._overview_closed, "the shell to leave the overview")

    def _overview_active(self):
        self.check_compositor()
        shell = self._bus.get_object("org.gnome.Shell", "/org/gnome/Shell")
        return bool(shell.Get("org.gnome.Shell", "OverviewActive",
                              dbus_interface="org.freedesktop.DBus.Properties"))

    def _overview_closed(self):
        self.key("Escape")
        return not self._overview_active()

    def stop_input(self):
        if self._keys is not None:
            try:
                self._keys.Stop(dbus_interface=self.REMOTE_DESKTOP + ".Session")
            except Exception:  # the shell may have gone already
                pass
        if self._bus is not None:
            self._bus.close()
        self._keys = self._bus = None

    def _keysym(self, keysym, pressed):
        import dbus
        self._keys.NotifyKeyboardKeysym(dbus.UInt32(keysym), pressed,
                                        dbus_interface=self.REMOTE_DESKTOP + ".Session")

    def key(self, *keys):
        for key in keys:
            syms = [_KEYSYMS.get(name, ord(name.lower()) if len(name) == 1 else None)
                    for name in key.split("+")]
            for sym in syms:
                self._keysym(sym, True)
            for sym in reversed(syms):
                self._keysym(sym, False)
        # The keys are queued in the shell; a call answered after them means they are in.
        self._bus.get_object("org.gnome.Shell", "/org/gnome/Shell").Get(
            "org.gnome.Shell", "Mode", dbus_interface="org.freedesktop.DBus.Properties")

    def type_text(self, text):
        for char in text:
            self._keysym(ord(char), True)
            self._keysym(ord(char), False)

    def windows(self, pid=None):
        """The shell's windows; it does not tell their pids or places, so pid is ignored."""
        self.check_compositor()
        shell = self._bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect")
        found = shell.GetWindows(dbus_interface="org.gnome.Shell.Introspect")
        return [{"id": int(key), "name": str(w.get("title", "")),
                 "app_id": str(w.get("wm-class", "")), "focused": bool(w.get("has-focus")),
                 "x11": int(w.get("client-type", 0)) == 1,
                 "size": (int(w.get("width", 0)), int(w.get("height", 0)))}
                for key, w in found.items()]

    def frames(self):
        """Every window's id, title, frame on the screen ([x, y, width, height], as the shell
        placed it) and whether it has the focus; menus too."""
        self.check_compositor()
        places = self._bus.get_object("org.gnome.Shell", "/pl/zapiskor/Tests/Windows")
        return json.loads(str(places.Frames(dbus_interface="pl.zapiskor.Tests.Windows")))

    def screenshot(self, path):
        shell = self._bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Screenshot")
        done, written = shell.Screenshot(False, False, path,
                                         dbus_interface="org.gnome.Shell.Screenshot")
        if not done:
            raise AssertionError("gnome-shell took no screenshot")
        return str(written)
