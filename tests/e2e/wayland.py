# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives the real zapiskor binary on a private Wayland compositor.

SwayDesktop runs a headless sway (wlroots: data-control, virtual keyboards) with or
without XWayland; WestonDesktop runs weston's X11 backend inside a private Xvfb, since
headless weston has no keyboard. Nothing of the host's session is used: every
compositor gets its own runtime folder and socket.
"""

import json
import os
import pwd
import re
import shutil
import subprocess

import harness

# sway refuses to run as root; as root it runs as this user.
COMPOSITOR_USER = "nobody"
APP_ID = "pl.zapiskor.Zapiskor"
KEEPER_NAME = "zapiskor-clipboard-keeper"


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

    # --- clipboard ---------------------------------------------------------------

    def clipboard(self, mime_type=None):
        """The clipboard's text as wl-paste gives it, or None when there is none."""
        content = self.clipboard_bytes(mime_type)
        return None if content is None else content.decode(errors="replace")

    def clipboard_bytes(self, mime_type=None):
        argv = ["wl-paste", "--no-newline"]
        if mime_type:
            argv += ["--type", mime_type]
        result = _tool(self.env, argv)
        return result.stdout if result.returncode == 0 else None

    def clipboard_types(self):
        result = _tool(self.env, ["wl-paste", "--list-types"])
        return result.stdout.decode().split() if result.returncode == 0 else []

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
            raise AssertionError("%s; it held %r" % (error, last[0] if last else None))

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
        def found():
            for window in self.windows():
                if window.get("name") == title and window.get("focused"):
                    return window
            return None
        return harness.wait_until(found, "a focused window titled %r" % title, timeout)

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
