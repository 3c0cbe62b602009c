// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "clipboardtext.h"

#include "linedivision.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QVariant>

namespace {

constexpr char16_t objectReplacement = 0xFFFC;

// A scratch document that refuses to load anything a piece of markup points at.
class InertDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// Builds the format from an empty one, so whatever is not copied here, such as a background, a
// link or an object type, is dropped. Each property is copied only where the source sets it;
// otherwise its getter's default would be written as an explicit value into the pasted text.
QTextCharFormat keptFormat(const QTextCharFormat &from)
{
    QTextCharFormat format;
    if (from.hasProperty(QTextFormat::FontFamilies))
        format.setProperty(QTextFormat::FontFamilies, from.property(QTextFormat::FontFamilies));
    if (from.hasProperty(QTextFormat::FontPointSize))
        format.setFontPointSize(from.fontPointSize());
    if (from.hasProperty(QTextFormat::FontPixelSize))
        format.setProperty(QTextFormat::FontPixelSize, from.property(QTextFormat::FontPixelSize));
    if (from.hasProperty(QTextFormat::FontWeight))
        format.setFontWeight(from.fontWeight());
    if (from.hasProperty(QTextFormat::FontItalic))
        format.setFontItalic(from.fontItalic());
    // Either property can carry the underline, so both are checked and the result is reduced to on
    // or off.
    if (from.hasProperty(QTextFormat::FontUnderline)
        || from.hasProperty(QTextFormat::TextUnderlineStyle))
        format.setFontUnderline(from.fontUnderline());
    if (from.hasProperty(QTextFormat::FontStrikeOut))
        format.setFontStrikeOut(from.fontStrikeOut());
    // Only a solid brush is described by its colour; a gradient or texture is left out.
    if (from.hasProperty(QTextFormat::ForegroundBrush)
        && from.foreground().style() == Qt::SolidPattern)
        format.setForeground(from.foreground().color());
    return format;
}

class LimitedInserter
{
public:
    LimitedInserter(QTextCursor &cursor, qsizetype room)
        : m_cursor(cursor)
        , m_room(room)
    { }

    bool full() const { return m_room <= 0; }

    // Object characters are stripped before the room is measured, so a picture costs nothing. What
    // is left is cut to the remaining room and subtracted from it: with room 4, the lines "ab" and
    // "cd" go in as "ab", a break and "c", after which full() stops the caller's loops.
    void insert(QString text, const QTextCharFormat &format)
    {
        text.remove(QChar(objectReplacement));
        if (text.isEmpty() || full())
            return;
        text = ClipboardText::leftWithoutSplitting(text, m_room);
        m_room -= text.size();
        m_cursor.insertText(text, format);
    }

private:
    // Held by reference: the caller's own cursor moves along with the insertions and must outlive
    // the inserter.
    QTextCursor &m_cursor;
    qsizetype m_room;
};

QTextFrame *frameOf(const QTextBlock &block)
{
    return QTextCursor(block).currentFrame();
}

// The empty paragraphs a document keeps around tables and frames are no text of the
// paste's own.
bool isFrameFiller(const QTextBlock &block)
{
    if (!block.text().isEmpty())
        return false;
    // An empty paragraph counts as filler when a neighbour lies in another frame, as at the edge
    // of a table. A blank line between two paragraphs of the same frame has equal frames on both
    // sides and is kept.
    QTextFrame *frame = frameOf(block);
    const QTextBlock previous = block.previous();
    const QTextBlock next = block.next();
    return (previous.isValid() && frameOf(previous) != frame)
        || (next.isValid() && frameOf(next) != frame);
}

// The format of the text before the cursor, without what marks a division of a long line
// when the cursor stands after one.
QTextCharFormat formatAt(const QTextCursor &cursor)
{
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    return format;
}

void insertFormatted(QTextCursor &cursor, const QString &html, qsizetype room)
{
    InertDocument scratch;
    scratch.setHtml(html);
    LimitedInserter inserter(cursor, room);
    // Read before anything is inserted: later the cursor would report the format of the last
    // pasted fragment, and the breaks would take that on.
    const QTextCharFormat base = formatAt(cursor);
    bool firstBlock = true;
    for (QTextBlock block = scratch.begin(); block.isValid() && !inserter.full();
         block = block.next()) {
        if (isFrameFiller(block))
            continue;
        // The break goes before each kept paragraph but the first, so the paste continues the line
        // at the cursor and adds no break at its end. Breaks use up room like other characters.
        if (!firstBlock)
            inserter.insert(QStringLiteral("\n"), base);
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd() && !inserter.full(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                inserter.insert(fragment.text(), keptFormat(fragment.charFormat()));
        }
    }
}

// A high surrogate needs a low one right after it and a low one a high one right before it; at
// either end of the text the missing neighbour makes it lone.
bool isLoneSurrogateAt(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

} // namespace

QString ClipboardText::leftWithoutSplitting(const QString &text, qsizetype n)
{
    if (n >= text.size())
        return text;
    // The early return above guarantees that text[n] exists. For "a" followed by a surrogate pair
    // (size 3) and n = 2, the cut would fall inside the pair, so n becomes 1 and "a" is returned.
    // A negative n gives an empty string.
    if (n > 0 && text[n - 1].isHighSurrogate() && text[n].isLowSurrogate())
        --n;
    return text.left(qMax<qsizetype>(0, n));
}

QString ClipboardText::plainTextForExport(QString text)
{
    // Each replacement is one code unit for one, so the length and the index stay valid while the
    // text is changed in place.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text[i] = u'\n';
        else if (text[i].isSurrogate() && isLoneSurrogateAt(text, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The caller owns the returned object. An empty selection gives an object without formats, not
// null.
QMimeData *ClipboardText::mimeDataFor(const QTextCursor &selection)
{
    auto *data = new QMimeData;
    if (!selection.hasSelection())
        return data;
    if (LineDivision::divisionsBetween(
            *selection.document(), selection.selectionStart(), selection.selectionEnd())
        == 0) {
        // selectedText() separates paragraphs with U+2029, which the export turns into LF.
        data->setText(plainTextForExport(selection.selectedText()));
        data->setHtml(plainTextForExport(QTextDocumentFragment(selection).toHtml()));
        return data;
    }
    // The divisions of a long line are no breaks: a copy of the selection without them.
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(QTextDocumentFragment(selection));
    // Joining happens in the scratch copy, so the edited document and its undo history stay
    // untouched.
    LineDivision::joinAll(scratch);
    QTextCursor all(&scratch);
    all.select(QTextCursor::Document);
    data->setText(plainTextForExport(all.selectedText()));
    data->setHtml(plainTextForExport(QTextDocumentFragment(all).toHtml()));
    return data;
}

void ClipboardText::insert(QTextCursor &cursor, const QMimeData &source, qsizetype room)
{
    // The selection goes first, even when the source then offers no text or room is 0. The format
    // at the cursor is read only afterwards, and room is used as passed: the removed text is not
    // added to it.
    cursor.removeSelectedText();
    if (source.hasHtml()) {
        insertFormatted(cursor, source.html(), room);
        return;
    }
    // text() is the plain form; a markdown form, which Qt would render, is left alone.
    QString text = source.text();
    // Done before the text is measured, so that a CR LF pair takes one unit of room, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    LimitedInserter(cursor, room).insert(text, formatAt(cursor));
}
