# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Keys for KWin through its org_kde_kwin_fake_input protocol, spoken over the compositor's
socket with the standard library only (Debian has no Python binding of libwayland).

KWin offers the protocol to every client only when it runs with
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Keys are Linux input codes in KWin's keymap (us).
"""

import socket
import struct

_DISPLAY = 1
_REGISTRY = 2
_INTERFACE = "org_kde_kwin_fake_input"
_AUTHENTICATE = 0
_BUTTON = 2
_POINTER_MOTION_ABSOLUTE = 9
_LEFT_BUTTON = 0x110
_KEYBOARD_KEY = 10
_KEYBOARD_KEY_SINCE = 4

# Linux input codes (linux/input-event-codes.h) by xdotool's key names.
_CODES = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42,
          "alt": 56, "space": 57, " ": 57, "F10": 68, "Home": 102, "Up": 103, "Left": 105,
          "Right": 106, "End": 107, "Down": 108, "Delete": 111, "Menu": 127}
_CODES.update({c: code for code, c in enumerate("1234567890", 2)})
for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    _CODES.update({c: code for code, c in enumerate(row, first)})
# Characters typed with Shift, and punctuation, on the us layout.
_SHIFTED = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
            "(": "9", ")": "0", ":": ";", "?": "/", '"': "'", "_": "-", "+": "="}
_CODES.update({"-": 12, "=": 13, ";": 39, "'": 40, ",": 51, ".": 52, "/": 53})


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _message(target, opcode, payload=b""):
    return struct.pack("<II", target, (8 + len(payload)) << 16 | opcode) + payload


class FakeInput:
    """A connection to KWin holding a fake-input object."""

    def __init__(self, socket_path):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.connect(socket_path)
        self._buffer = b""
        self._next_id = _REGISTRY + 1
        self._sock.sendall(_message(_DISPLAY, 1, struct.pack("<I", _REGISTRY)))
        globals_ = {}
        for target, opcode, payload in self._roundtrip():
            if target == _REGISTRY and opcode == 0:
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", payload, 8 + length + (-length % 4))[0]
                globals_[interface] = (name, version)
        if _INTERFACE not in globals_ or globals_[_INTERFACE][1] < _KEYBOARD_KEY_SINCE:
            raise AssertionError("KWin offers no %s with keys: %s" % (_INTERFACE,
                                                                      sorted(globals_)))
        name, _ = globals_[_INTERFACE]
        self._fake_input = self._new_id()
        self._sock.sendall(_message(_REGISTRY, 0, struct.pack("<I", name) + _string(_INTERFACE)
                                    + struct.pack("<II", _KEYBOARD_KEY_SINCE, self._fake_input)))
        self._sock.sendall(_message(self._fake_input, _AUTHENTICATE, _string("zapiskor tests")
                                    + _string("end-to-end tests")))
        self._roundtrip()

    def close(self):
        self._sock.close()

    def _roundtrip(self):
        """Every event up to the answer of a new wl_display.sync."""
        callback = self._new_id()
        self._sock.sendall(_message(_DISPLAY, 0, struct.pack("<I", callback)))
        events = []
        while True:
            while len(self._buffer) < 8:
                chunk = self._sock.recv(65536)
                if not chunk:
                    raise AssertionError("KWin closed the fake-input connection")
                self._buffer += chunk
            target, word = struct.unpack_from("<II", self._buffer)
            size = word >> 16
            while len(self._buffer) < size:
                self._buffer += self._sock.recv(65536)
            payload, self._buffer = self._buffer[8:size], self._buffer[size:]
            if target == _DISPLAY and word & 0xFFFF == 0:
                raise AssertionError("KWin refused a fake-input request: %r" % payload)
            if target == callback:
                return events
            events.append((target, word & 0xFFFF, payload))

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _key(self, code, pressed):
        self._sock.sendall(_message(self._fake_input, _KEYBOARD_KEY,
                                    struct.pack("<II", code, 1 if pressed else 0)))

    def key(self, *keys):
        """Keys in xdotool's spelling: "Return", "alt+p", "ctrl+a"; each waits for KWin."""
        for key in keys:
            names = key.split("+")
            codes = [_CODES[name.lower() if len(name) == 1 else name] for name in names]
            for code in codes:
                self._key(code, True)
            for code in reversed(codes):
                self._key(code, False)
            self._roundtrip()

    def click(self, x, y):
        """A left click at a point of the screen."""
        self._sock.sendall(_message(self._fake_input, _POINTER_MOTION_ABSOLUTE,
                                    struct.pack("<ii", int(x * 256), int(y * 256))))
        for pressed in (1, 0):
            self._sock.sendall(_message(self._fake_input, _BUTTON,
                                        struct.pack("<II", _LEFT_BUTTON, pressed)))
        self._roundtrip()

    def type_text(self, text):
        for char in text:
            if char in _SHIFTED or char.isupper():
                self.key("shift+" + _SHIFTED.get(char, char.lower()))
            else:
                self.key(char)
