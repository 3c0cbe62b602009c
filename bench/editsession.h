// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QWidget;
class ReadyProbe;
class TApplication;

// One side of a comparison inside a measuring child: the editor's own main window with
// its edit area, or the floor, Qt's plain QPlainTextEdit in a window with the same
// edit-area size and font. Both are shown and active before anything is measured.
class EditSession
{
public:
    enum class Side { Editor, Floor };
    static std::optional<Side> sideNamed(const QString &name);
    // The floor's reading: QFile::readAll and Qt's UTF-8 decoder.
    static QString readAndDecode(const QString &path);

    explicit EditSession(Side side);
    ~EditSession();

    Side side() const { return m_side; }
    QPlainTextEdit *edit() const { return m_edit; }

    // Shows the window and waits until it is active and ready; false when it never is.
    bool show();
    // The editor: its line store's LoadFromFile. The floor: QFile::readAll, Qt's UTF-8
    // decoder and setPlainText.
    void open(const QString &path);
    // The editor's line store's SaveToFile.
    void save(const QString &path);
    // The editor: its "Wklej" menu command. The floor: the base widget's own paste.
    void pasteFromClipboard();
    void moveCursorToMiddle();
    // A key press and release sent to the edit area, carrying text.
    void pressKey(const QString &text);

    // Marks the start of an action done straight on edit(): readiness then needs a new paint.
    void expectRepaint();
    // Delivers events until the edit area has been painted and nothing is left to do.
    bool waitUntilReady(std::chrono::milliseconds limit = std::chrono::minutes(5));

private:
    void buildFloor();

    Side m_side;
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<QWidget> m_floorWindow;
    QPlainTextEdit *m_edit = nullptr;
    QWidget *m_window = nullptr;
    std::unique_ptr<ReadyProbe> m_probe;
};
