// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// Loaded into the tests' own headless gnome-shell only: the shell tells no client where it
// has placed a window, so this answers with each window's id, title, frame and focus on the
// session bus.
const { Gio } = imports.gi;

const INTERFACE = `<node>
  <interface name="pl.zapiskor.Tests.Windows">
    <method name="Frames">
      <arg type="s" direction="out" name="frames"/>
    </method>
  </interface>
</node>`;

class WindowPlaces {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/pl/zapiskor/Tests/Windows');
    }

    disable() {
        this._object.unexport();
        this._object = null;
    }

    Frames() {
        return JSON.stringify(global.get_window_actors().map(actor => {
            const window = actor.get_meta_window();
            const frame = window.get_frame_rect();
            return {
                id: window.get_id(),
                title: window.get_title(),
                rect: [frame.x, frame.y, frame.width, frame.height],
                focused: window.has_focus(),
            };
        }));
    }
}

function init() {
    return new WindowPlaces();
}
