// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editsession.h"

#include "readyprobe.h"
#include "tapplication.h"
#include "tform1.h"
#include "trichedit.h"
#include "tricheditstrings.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>

namespace {

// The editor's main window as laid out at 96 pixels per inch: the same window size, edit
// area and form font for the floor, so that both paint the same number of lines.
const QSize windowSize(730, 521);
const QRect editArea(0, 0, 721, 465);
constexpr int fontPixels = 11;

} // namespace

// Exact, case included; these are the words EditBench passes after the name of the measurement.
std::optional<EditSession::Side> EditSession::sideNamed(const QString &name)
{
    if (name == QLatin1String("editor"))
        return Side::Editor;
    if (name == QLatin1String("floor"))
        return Side::Floor;
    return std::nullopt;
}

QString EditSession::readAndDecode(const QString &path)
{
    QFile file(path);
    // qFatal ends the process, so a file that cannot be opened is never timed as an empty text.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

EditSession::EditSession(Side side)
    : m_side(side)
{
    if (side == Side::Editor) {
        m_application = std::make_unique<TApplication>();
        m_application->CreateForm(Form1);
        m_edit = Form1->RichEdit1;
        m_window = Form1;
    } else {
        buildFloor();
    }
    // Comes after both branches, since it needs the edit area that either of them sets.
    m_probe = std::make_unique<ReadyProbe>(m_edit->viewport());
}

EditSession::~EditSession()
{
    // The probe was made for the viewport, so it goes first, while the edit area still exists.
    // Form1 lives outside this class and is cleared last, so that no stale pointer is left.
    m_probe.reset();
    m_application.reset();
    Form1 = nullptr;
}

void EditSession::buildFloor()
{
    m_floorWindow = std::make_unique<QWidget>();
    m_floorWindow->resize(windowSize);
    m_edit = new QPlainTextEdit(m_floorWindow.get());
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(fontPixels);
    m_edit->setFont(font);
    m_edit->setGeometry(editArea);
    m_edit->setFocus();
    m_window = m_floorWindow.get();
}

bool EditSession::show()
{
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        return false;
    m_edit->setFocus();
    return waitUntilReady(std::chrono::seconds(30));
}

void EditSession::open(const QString &path)
{
    // Armed before the work, here as for paste and keys, so that the wait that follows is about
    // this action's repaint.
    m_probe->arm();
    if (m_side == Side::Editor) {
        Form1->RichEdit1->Lines()->LoadFromFile(path);
        return;
    }
    m_edit->setPlainText(readAndDecode(path));
}

void EditSession::save(const QString &path)
{
    // Goes through Form1, so it needs a session of the editor side.
    Form1->RichEdit1->Lines()->SaveToFile(path);
}

void EditSession::pasteFromClipboard()
{
    m_probe->arm();
    if (m_side == Side::Editor)
        Form1->Wklej1Click(nullptr);
    else
        m_edit->paste();
}

void EditSession::moveCursorToMiddle()
{
    QTextCursor cursor(m_edit->document());
    // characterCount() includes the closing paragraph mark, so it is at least 1: an empty document
    // gives position 0, and 10 characters give 11 / 2 = 5.
    cursor.setPosition(m_edit->document()->characterCount() / 2);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

// The key goes in through the window, as the platform would hand it over, so that it
// takes the application's whole path to the edit area.
void EditSession::pressKey(const QString &text)
{
    m_probe->arm();
    // Qt's codes for letters are those of the capitals: "a" becomes 'A', 65, which is Qt::Key_A,
    // while the text sent stays "a". text must not be empty, since front() needs a first
    // character.
    const auto key = Qt::Key(text.front().toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, m_window->windowHandle(), key, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, m_window->windowHandle(), key, text, Qt::NoModifier);
}

void EditSession::expectRepaint()
{
    m_probe->arm();
}

bool EditSession::waitUntilReady(std::chrono::milliseconds limit)
{
    return m_probe->waitUntilReady(limit);
}
