// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;

// Hands out a document's characters in order. A break between blocks comes as U+2029, or as
// '\n' where the walk over stored runs finds one beside it; the end of the last block is left
// out, and so is every break isDivision tells. The visitor must not
// change the document: the runs are views of the document's storage, and the walk keeps its
// place in the document between runs.
class DocumentText
{
public:
    // Whether a block break, by its own character format, is a division of a long line that
    // the walk leaves out (see the edit area's long lines).
    using IsDivision = bool (*)(const QTextCharFormat &breakFormat);
    using Visit = std::function<void(QStringView run)>;

    // From the document's own storage where that checks out, otherwise block by block.
    static void forEachRun(
        const QTextDocument &document, IsDivision isDivision, const Visit &visit);

    // Nothing copied: saving a large document costs no second copy of its text and no search
    // per line. Visits nothing and returns false unless the program runs on the Qt it was built
    // with and the storage's pieces pass RunCheck.
    static bool forEachStoredRun(
        const QTextDocument &document, IsDivision isDivision, const Visit &visit);
    // Through Qt's public API, a copy of each block at a time.
    static void forEachBlock(
        const QTextDocument &document, IsDivision isDivision, const Visit &visit);

    // Whether the pieces a walk over Qt's private storage found can be read: each lies inside
    // the storage, together they hold as many characters as the document reports through the
    // public API, and the last of them ends with the end of the last block. A Qt whose private
    // layout differs from the one the program was built with fails this rather than have a
    // save read outside the storage.
    class RunCheck
    {
    public:
        explicit RunCheck(QStringView storage)
            : m_storage(storage)
        { }

        void add(qint64 start, qint64 length);
        bool holds(qint64 characterCount) const;

    private:
        QStringView m_storage;
        qint64 m_total = 0;
        qint64 m_end = 0;
        bool m_inside = true;
    };
};
