// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up baseline: the least a Qt Widgets editor can be, a main window holding a
// QPlainTextEdit, the size of the editor's main window.

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit);
    window.resize(730, 521);
    window.show();
    return application.exec();
}
