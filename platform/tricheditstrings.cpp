#include "tricheditstrings.h"

#include "textfilereader.h"
#include "textfilewriter.h"
#include "trichedit.h"

#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

constexpr qsizetype savePieceSize = 1 << 20;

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
    incoming->setDocumentLayout(new QPlainTextDocumentLayout(incoming.get()));
    incoming->setDefaultFont(m_edit->document()->defaultFont());
    incoming->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(incoming.get());
        TextFileReader::read(
            fileName, [&cursor](QStringView piece) { cursor.insertText(piece.toString()); });
    }
    incoming->setUndoRedoEnabled(true);
    incoming->setModified(false);

    // The control deletes the document it started with itself; later ones are ours.
    QTextDocument *previous = m_edit->document();
    const bool ownsPrevious = previous->parent() == m_edit;
    QTextDocument *adopted = incoming.release();
    adopted->setParent(m_edit);
    m_edit->setDocument(adopted);
    if (ownsPrevious)
        delete previous;
    m_edit->setTextLimit(TRichEdit::raisedTextLimit);
}

void TRichEditStrings::SaveToFile(const QString &fileName) const
{
    const BusyCursor busy;
    const QTextDocument *document = m_edit->document();
    TextFileWriter::write(fileName, [document](const TextFileWriter::Emit &send) {
        QString piece;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block != document->begin())
                piece += u'\n';
            piece += block.text();
            if (piece.size() >= savePieceSize) {
                send(piece);
                piece.clear();
            }
        }
        if (!piece.isEmpty())
            send(piece);
    });
}
