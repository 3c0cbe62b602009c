// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "samplefiles.h"

#include "polishtext.h"

#include <QDir>
#include <QFile>

namespace {

// Generates the benchmark's input files from PolishText, each with a fixed seed, so their content
// depends only on the sizes in the options. create() writes them one after another and stops at
// the first failure. Files of lines go out in batches of this many bytes, while the single line
// and the pasted text are built whole in memory first.
constexpr qint64 writeBatch = 1 << 20;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

// The options are held by reference and must outlive this object.
SampleFiles::SampleFiles(const QString &folder, const BenchOptions &options)
    : m_folder(folder)
    , m_options(options)
{ }

QString SampleFiles::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QString SampleFiles::sizeLabel(qint64 bytes)
{
    // The shift drops the remainder: 1.5 MiB is labelled "1 MB".
    if (bytes >= (1 << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(bytes >> 10);
}

bool SampleFiles::create()
{
    return writeLines(QStringLiteral("small-crlf.txt"), m_options.smallSize, "\r\n", 1)
        && writeLines(QStringLiteral("medium-crlf.txt"), m_options.mediumSize, "\r\n", 2)
        && writeLines(QStringLiteral("medium-lf.txt"), m_options.mediumSize, "\n", 2)
        && writeLines(QStringLiteral("large-crlf.txt"), m_options.largeSize, "\r\n", 3)
        && writeSingleLine(QStringLiteral("single-line.txt"), m_options.mediumSize)
        && writeLines(QStringLiteral("paste.txt"), m_options.pasteSize, "\n", 4)
        && writeFormatted(m_options.pasteSize);
}

// Whole lines, each with its break, until the file reaches the size.
bool SampleFiles::writeLines(
    const QString &name, qint64 size, const char *lineBreak, quint64 seed) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    PolishText text(seed);
    QByteArray batch;
    qint64 written = 0;
    // Counts the bytes still in the batch too, so the file passes the size by less than one line
    // with its break.
    while (written + batch.size() < size) {
        batch += text.line();
        batch += lineBreak;
        if (batch.size() >= writeBatch) {
            if (file.write(batch) != batch.size())
                return false;
            written += batch.size();
            batch.clear();
        }
    }
    // Writes what is left, which may be nothing: zero bytes written then equals the zero size and
    // counts as success.
    return file.write(batch) == batch.size();
}

bool SampleFiles::writeSingleLine(const QString &name, qint64 size) const
{
    return writeFile(path(name), PolishText(5).run(size));
}

// The formatted text is about the size asked for, markup included; the plain form of
// the same words travels with it, as it does on a real clipboard.
bool SampleFiles::writeFormatted(qint64 size) const
{
    PolishText text(6);
    QByteArray html = "<html><body>\n";
    QByteArray plain;
    // Only the HTML is measured against the size; the plain form comes out shorter.
    while (html.size() < size)
        text.paragraph(html, plain);
    html += "</body></html>\n";
    return writeFile(pasteHtml(), html) && writeFile(pasteHtmlPlain(), plain);
}
