// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own plain text edit, set up as zapiskor's edit area (size, frame, font, wrapping,
// colours) but holding every line as one block: what the differential end-to-end test
// compares the program with. Usage: zapiskor_reference_edit FILE REPORT. F2 writes the
// text, caret, anchor and scroll position to REPORT (replacing it at once) as JSON.

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// The program's form font.
QFont formFont()
{
    const QString preferred = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::families().contains(preferred)
        ? QFont(preferred)
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Blocks joined by LF: exact, unlike toPlainText().
QString textOf(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines.join(u'\n');
}

void report(const QPlainTextEdit *edit, const QString &path)
{
    const QTextCursor cursor = edit->textCursor();
    const QJsonObject state { { QStringLiteral("text"), textOf(edit->document()) },
        { QStringLiteral("position"), cursor.position() },
        { QStringLiteral("anchor"), cursor.anchor() },
        { QStringLiteral("scroll"), edit->verticalScrollBar()->value() } };
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    out.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    if (!out.commit())
        qFatal("cannot write %s", qPrintable(path));
}

// F2 as a key the edit itself sees rather than a shortcut: Qt 6.11 under the test's window
// manager does not always count the window active, and a shortcut then never fires.
class ReportKey : public QObject
{
public:
    ReportKey(QPlainTextEdit *edit, const QString &path)
        : QObject(edit)
        , m_edit(edit)
        , m_path(path)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F2)
            return QObject::eventFilter(watched, event);
        report(m_edit, m_path);
        return true;
    }

private:
    QPlainTextEdit *m_edit;
    QString m_path;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        qFatal("usage: zapiskor_reference_edit FILE REPORT");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Wzorzec"));
    window.setFont(formFont());
    window.resize(730, 496);
    auto *edit = new QPlainTextEdit(&window);
    edit->setGeometry(0, 0, 721, 465);
    edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setTabChangesFocus(true);
    edit->setPlainText(readText(arguments.at(1)));
    QPalette colours = edit->palette();
    colours.setBrush(
        QPalette::Inactive, QPalette::Highlight, colours.brush(QPalette::Active, QPalette::Base));
    colours.setBrush(QPalette::Inactive, QPalette::HighlightedText,
        colours.brush(QPalette::Active, QPalette::Text));
    edit->setPalette(colours);

    const QString reportPath = arguments.at(2);
    edit->installEventFilter(new ReportKey(edit, reportPath));

    window.show();
    edit->setFocus();
    return QApplication::exec();
}
