// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

class QScrollArea;
class TApplication;
class TMainMenu;

// A top-level window laid out in fixed pixel positions. Its controls sit on a client
// area inside a scroll area, so the window shows scroll bars of its own when it is
// smaller than they are, and its face colour where they leave the client area bare.
class TForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm(TApplication *owner);

    // The parent for the form's controls.
    QWidget *clientArea() const { return m_client; }

    // Outer frame position and size in device pixels, title bar and menu bar included.
    void setDesignedBounds(const QRect &outer);
    QRect designedBounds() const { return m_designedBounds; }

    void setMenu(TMainMenu *menu);
    void setActiveControl(QWidget *control);

    // Lets the scroll area know how far the controls reach.
    void updateClientExtent();

    // Logical pixels for a length given in device pixels.
    int logicalFromDevice(int devicePixels) const;

    void Close() { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeOuterFrame();
    void settleFrame();
    void resumeSoon();
    void resumeAfterModal();
    void catchUpActivation();
    void announceFocus();

    QScrollArea *m_scroll;
    QWidget *m_client;
    QRect m_designedBounds;
    bool m_frameSettled = false;
    // A modal window closed and the focused control has not been announced since.
    bool m_afterModal = false;
};
