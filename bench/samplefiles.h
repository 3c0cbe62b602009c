// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "benchoptions.h"

#include <QString>

// The files every measurement reads, made afresh in a folder of their own: Polish prose
// with CR LF breaks at three sizes, the middle size again with LF breaks and once as one
// long line, and the plain and formatted text that is pasted.
class SampleFiles
{
public:
    SampleFiles(const QString &folder, const BenchOptions &options);

    // Returns false when a file could not be written.
    bool create();

    QString small() const { return path(QStringLiteral("small-crlf.txt")); }
    QString medium() const { return path(QStringLiteral("medium-crlf.txt")); }
    QString mediumLf() const { return path(QStringLiteral("medium-lf.txt")); }
    QString large() const { return path(QStringLiteral("large-crlf.txt")); }
    QString singleLine() const { return path(QStringLiteral("single-line.txt")); }
    QString pastePlain() const { return path(QStringLiteral("paste.txt")); }
    QString pasteHtml() const { return path(QStringLiteral("paste.html")); }
    QString pasteHtmlPlain() const { return path(QStringLiteral("paste-html.txt")); }
    QString scratch(const QString &name) const { return path(name); }

    // A size for the table: "10 MB" for 10 MiB, "64 KB" for 64 KiB.
    static QString sizeLabel(qint64 bytes);

private:
    QString path(const QString &name) const;
    bool writeLines(const QString &name, qint64 size, const char *lineBreak, quint64 seed) const;
    bool writeSingleLine(const QString &name, qint64 size) const;
    bool writeFormatted(qint64 size) const;

    QString m_folder;
    const BenchOptions &m_options;
};
