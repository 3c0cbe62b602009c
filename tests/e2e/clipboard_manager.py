# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""A minimal X11 clipboard manager, so tests can see the clipboard outlive its owner.

When an application that owns CLIPBOARD exits, it asks the owner of the
CLIPBOARD_MANAGER selection to convert SAVE_TARGETS; the manager then fetches
every target of CLIPBOARD, becomes the CLIPBOARD owner itself and answers the
application. This is that manager and nothing more: no INCR transfers, no
history. It speaks the X protocol over the display's Unix socket (standard
library only) and prints "ready" once it owns CLIPBOARD_MANAGER.

Usage: DISPLAY=:N python3 clipboard_manager.py
"""

import os
import socket
import struct
import sys

CURRENT_TIME = 0
NONE = 0
ANY_PROPERTY_TYPE = 0
SELECTION_CLEAR = 29
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
NOT_SAVED = ("TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INCR")


def pad(length):
    return (4 - length % 4) % 4


class Connection:
    def __init__(self, display):
        number = display.split(":", 1)[1].split(".", 1)[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X" + number)
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self.read(8)
        if head[0] != 1:
            raise SystemExit("X server refused the connection")
        body = self.read(struct.unpack_from("<H", head, 6)[0] * 4)
        self.id_base, = struct.unpack_from("<I", body, 4)
        vendor_length, = struct.unpack_from("<H", body, 16)
        formats = body[21]
        screens = 32 + vendor_length + pad(vendor_length) + 8 * formats
        self.root, = struct.unpack_from("<I", body, screens)
        self.next_id = 0
        self.events = []
        self.atoms = {}

    def read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise SystemExit(0)  # the X server went away
            data += chunk
        return data

    def new_id(self):
        self.next_id += 1
        return self.id_base | self.next_id

    def send(self, opcode, data, detail=0):
        data += b"\0" * pad(len(data))
        self.sock.sendall(struct.pack("<BBH", opcode, detail, 1 + len(data) // 4) + data)

    def message(self):
        """The next reply, event or error from the server."""
        head = self.read(32)
        if head[0] == 1:
            return head + self.read(struct.unpack_from("<I", head, 4)[0] * 4)
        return head

    def reply(self):
        while True:
            message = self.message()
            if message[0] == 1:
                return message
            if message[0] == 0:
                raise RuntimeError("X error %d for request %d" % (message[1], message[10]))
            self.events.append(message)

    def next_event(self):
        if self.events:
            return self.events.pop(0)
        while True:
            message = self.message()
            if message[0] > 1:
                return message

    def atom(self, name):
        if name not in self.atoms:
            encoded = name.encode()
            self.send(16, struct.pack("<HH", len(encoded), 0) + encoded)
            self.atoms[name], = struct.unpack_from("<I", self.reply(), 8)
        return self.atoms[name]

    def set_owner(self, window, selection):
        self.send(22, struct.pack("<III", window, self.atom(selection), CURRENT_TIME))

    def convert(self, window, selection, target, prop, time):
        self.send(24, struct.pack("<IIIII", window, self.atom(selection), target,
                                  self.atom(prop), time))

    def get_property(self, window, prop):
        self.send(20, struct.pack("<IIIII", window, self.atom(prop), ANY_PROPERTY_TYPE, 0,
                                  1 << 24), detail=1)
        reply = self.reply()
        value_format = reply[1]
        value_type, _, count = struct.unpack_from("<III", reply, 8)
        return value_type, value_format, reply[32:32 + count * value_format // 8]

    def change_property(self, window, prop, value_type, value_format, data):
        count = len(data) * 8 // value_format
        self.send(18, struct.pack("<IIIBxxxI", window, prop, value_type, value_format, count)
                  + data)

    def notify(self, requestor, time, selection, target, prop):
        event = struct.pack("<BxxxIIIII", SELECTION_NOTIFY, time, requestor, selection, target,
                            prop).ljust(32, b"\0")
        self.send(25, struct.pack("<II", requestor, 0) + event)


class Manager:
    def __init__(self, connection):
        self.x = connection
        self.window = connection.new_id()
        # An unmapped input-only window: it only needs to own selections.
        connection.send(1, struct.pack("<IIhhHHHHII", self.window, connection.root, 0, 0, 1, 1,
                                       0, 2, 0, 0))
        self.saved = {}
        connection.set_owner(self.window, "CLIPBOARD_MANAGER")

    def fetch(self, target, time):
        self.x.convert(self.window, "CLIPBOARD", target, "ZAPISKOR_E2E_SAVED", time)
        later = []
        while True:
            event = self.x.next_event()
            if event[0] & 0x7F == SELECTION_NOTIFY:
                break
            later.append(event)  # handled once the saving is done
        self.x.events[:0] = later
        if struct.unpack_from("<I", event, 20)[0] == NONE:
            return None
        value = self.x.get_property(self.window, "ZAPISKOR_E2E_SAVED")
        return None if value[0] == self.x.atom("INCR") else value

    def save(self, time):
        targets = self.fetch(self.x.atom("TARGETS"), time)
        if targets is None:
            return False
        skipped = {self.x.atom(name) for name in NOT_SAVED}
        atoms = struct.unpack("<%dI" % (len(targets[2]) // 4), targets[2])
        saved = {}
        for target in atoms:
            if target not in skipped:
                value = self.fetch(target, time)
                if value is not None:
                    saved[target] = value
        self.saved = saved
        self.x.set_owner(self.window, "CLIPBOARD")
        return True

    def answer(self, event):
        time, _, requestor, selection, target, prop = struct.unpack_from("<IIIIII", event, 4)
        prop = prop or target
        if selection == self.x.atom("CLIPBOARD_MANAGER"):
            done = target == self.x.atom("SAVE_TARGETS") and self.save(time)
        elif target == self.x.atom("TARGETS"):
            atoms = [self.x.atom("TARGETS")] + list(self.saved)
            self.x.change_property(requestor, prop, self.x.atom("ATOM"), 32,
                                   struct.pack("<%dI" % len(atoms), *atoms))
            done = True
        elif target in self.saved:
            self.x.change_property(requestor, prop, *self.saved[target])
            done = True
        else:
            done = False
        self.x.notify(requestor, time, selection, target, prop if done else NONE)

    def run(self):
        print("ready", flush=True)
        while True:
            event = self.x.next_event()
            code = event[0] & 0x7F
            if code == SELECTION_REQUEST:
                self.answer(event)
            elif code == SELECTION_CLEAR:
                if struct.unpack_from("<I", event, 12)[0] == self.x.atom("CLIPBOARD"):
                    self.saved = {}


def main():
    connection = Connection(os.environ["DISPLAY"])
    Manager(connection).run()


if __name__ == "__main__":
    sys.exit(main())
