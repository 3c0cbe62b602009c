// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tricheditstrings.h"

#include "divisionmark.h"
#include "documenttext.h"
#include "linedivision.h"
#include "textfilereader.h"
#include "textfilewriter.h"
#include "trichedit.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// A busy cursor for as long as a file operation runs.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

TRichEditStrings::TRichEditStrings(TRichEdit *edit)
    : m_edit(edit)
{ }

void TRichEditStrings::LoadFromFile(const QString &fileName)
{
    const BusyCursor busy;
    // The text goes into a document of its own, which replaces the shown one only once
    // the whole file has been read: a failed read leaves the old text in place.
    auto incoming = std::make_unique<QTextDocument>();
    // Font and tab stops live in the document; the edit area set them on the old one.
    incoming->setDefaultFont(m_edit->document()->defaultFont());
    incoming->setDefaultTextOption(m_edit->document()->defaultTextOption());
    incoming->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(incoming.get());
        LineDivision::Appender appender(cursor);
        TextFileReader::read(fileName, [&](QStringView piece) { appender.append(piece); });
    }
    incoming->setUndoRedoEnabled(true);
    incoming->setModified(false);

    // The control deletes the document it started with itself; later ones are ours.
    QTextDocument *previous = m_edit->document();
    const bool ownsPrevious = previous->parent() == m_edit;
    QTextDocument *adopted = incoming.release();
    adopted->setParent(m_edit);
    m_edit->takeDocument(adopted);
    if (ownsPrevious)
        delete previous;
    m_edit->setTextLimit(TRichEdit::raisedTextLimit);
}

void TRichEditStrings::SaveToFile(const QString &fileName) const
{
    const BusyCursor busy;
    const QTextDocument *document = m_edit->document();
    TextFileWriter::write(fileName, [document](const TextFileWriter::Emit &send) {
        DocumentText::forEachRun(*document, DivisionMark::isMarked, send);
    });
}
