#include "documenttext.h"

#include <QTextDocument>

// Qt's public ways out of a document either copy all of it (toRawText) or look every piece
// up from the root of its piece table (selectedText, QTextBlock::text), which takes longer
// than reading the file did. The piece table's own in-order walk is only in Qt's private
// header; the build is tied to the Qt it was made with, as the distribution's package is.
#include <QtGui/private/qtextdocument_p.h>

void DocumentText::forEachRun(const QTextDocument &document, const Visit &visit)
{
    const QTextDocumentPrivate *const d = QTextDocumentPrivate::get(&document);
    const QString storage = d->buffer();
    qsizetype left = d->length() - 1;
    qsizetype runStart = 0;
    qsizetype runLength = 0;
    for (auto it = d->begin(); left > 0 && it != d->end(); ++it) {
        const QTextFragmentData *const piece = *it;
        const qsizetype size = qMin<qsizetype>(piece->size_array[0], left);
        left -= size;
        // Pieces typed or loaded one after another lie side by side in storage.
        if (runLength > 0 && runStart + runLength == piece->stringPosition) {
            runLength += size;
            continue;
        }
        if (runLength > 0)
            visit(QStringView(storage).sliced(runStart, runLength));
        runStart = piece->stringPosition;
        runLength = size;
    }
    if (runLength > 0)
        visit(QStringView(storage).sliced(runStart, runLength));
}
