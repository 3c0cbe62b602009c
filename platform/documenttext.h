#pragma once

#include <QStringView>

#include <functional>

class QTextDocument;

// Hands out a document's characters in order, straight from the document's own storage:
// nothing is copied, so saving a large document costs no second copy of its text and no
// search per line. A break between blocks comes as U+2029; the end of the last block is
// left out.
class DocumentText
{
public:
    using Visit = std::function<void(QStringView run)>;

    static void forEachRun(const QTextDocument &document, const Visit &visit);
};
