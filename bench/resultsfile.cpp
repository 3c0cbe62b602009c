// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "resultsfile.h"

#include "benchoptions.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QThread>

namespace {

// Writes the results as a Markdown document: a heading, a line describing the machine and the run,
// the finished table, and a fixed explanation of the method. The processor name comes from
// /proc/cpuinfo, with a placeholder text when the file cannot be opened or has no such line.
// write() puts the whole document together in memory and writes it in one call, replacing what an
// earlier run left at the same path.
QString processorName()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown processor");
    // Files under /proc report a size of zero, so the content is read whole instead of relying on
    // the size or on atEnd().
    for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
        // The line repeats for each logical processor and the first one is enough. The cut after
        // the first colon leaves a leading space, which trimmed() removes.
        if (line.startsWith("model name"))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return QStringLiteral("unknown processor");
}

// Copied into the document as it stands, without arg(), so a percent sign here needs no care. The
// numbers in it are literals: a change to the line lengths in polishtext.cpp, for example, has to
// be repeated here by hand.
const char method[] = R"(## How it is measured

- Every figure is a median. The editor and its baseline take turns in the same run, the
  order swapped every round, each measurement in a fresh process.
- The sample files are made afresh by the benchmark: repeatable Polish prose with
  diacritics, lines of 20 to 120 characters, CR LF breaks (one 10 MB file also with LF),
  and one file that is a single line. MB here means MiB.
- Edit-area figures run on the offscreen platform: the editor's real main window
  (`TForm1` with its `TRichEdit`), against the floor, a `QPlainTextEdit` of the same size
  and font. "Ready" means the edit area has been painted since the action and a pass over
  the event queue found nothing left to deliver.
- Open: the editor's `Lines()->LoadFromFile`; the floor reads with `QFile::readAll`,
  decodes with Qt's UTF-8 decoder and calls `setPlainText`. Memory is the growth over
  the shown, empty window: the peak (VmHWM, reset through /proc/self/clear_refs before
  the open) and the resident size once ready.
- Save: the editor's `Lines()->SaveToFile` of the opened document, against reading the
  same file with `QFile::readAll` and decoding it with Qt's UTF-8 decoder, alternating in
  one process after an untimed round of each. That process keeps the memory it frees
  (`mallopt`), so neither side pays for touching fresh pages, which costs about 20 us a
  page on this virtual machine. The saved file is compared byte for byte with the
  original. Each save is also split into its parts through the file I/O hooks: the
  writes (with the hint that starts the disk on each batch), the flush to the disk
  (fsync of the file and its folder), the rename; what is left is walking the document
  and encoding. Walking, encoding and writing together are held to the same target.
- Typing: a key press and release handed to the window as the platform hands them over
  (QTest on its QWindow), the cursor in the middle of the document, timed to the end of
  the repaint. The baseline column is Qt's widget; the target is absolute.
- The single long line (10 MB of prose without a break) is measured in the editor alone,
  against the same figure for the 10 MB file of short lines where there is one: key press
  as for typing (target absolute), the same with accessibility switched on through Qt's
  platform integration (as a screen reader asks for it; the baseline is the key without),
  open to ready, and the save. The processor time while
  idle is the process's own CPU time over 10 s of its event loop with the caret in the
  middle of the line, blinking (the edit area's paints are counted to show it did).
  `QPlainTextEdit` alone with the same line is shown for comparison, stopped after 150 s.
- Paste: the editor's "Wklej" command with the text on the clipboard. Plain text is set
  against `insertPlainText`; formatted text against Qt inserting the same HTML as a
  fragment, formatting kept, as the editor keeps it. `QPlainTextEdit`'s own paste, which
  takes the plain form and drops the formatting, is shown for information.
- Start-up and exit run on Xvfb with openbox. Start-up is timed from the process start to
  the last drawing of the main window (DAMAGE extension) or the last running of its main
  thread, whichever is later, before 300 ms of quiet; the baseline is a main window with a
  `QPlainTextEdit` of the same size. Exit is timed from the key that picks Plik > Wyjdź to
  the end of the editor's process, after copying a line or not.
)";

} // namespace

// Returns false when the file cannot be opened or the write reports an error. The table is taken
// as ready-made Markdown and is not altered.
bool ResultsFile::write(const BenchOptions &options, const QString &table)
{
    QFile file(options.resultsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QString text = QStringLiteral("# Benchmark results\n\n");
    // Each arg() call fills the lowest place markers still open, so the calls must keep the order
    // of the numbers. The two-string calls fill their pair in one step. %7 sits right before the
    // full stop and becomes either nothing or ", quick mode": 5 runs in quick mode end the line
    // with "5 run(s) per figure, quick mode."
    text += QStringLiteral("Last run: %1, %2 (%3 cores), %4, Qt %5, %6 run(s) per figure%7.\n\n")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate), processorName())
                .arg(QThread::idealThreadCount())
                .arg(QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()))
                .arg(options.runs)
                .arg(options.quick ? QStringLiteral(", quick mode") : QString());
    text += QStringLiteral("Made by `make bench` (build/bench/zapiskor_bench).\n\n");
    text += table;
    // ResultTable::text() already ends with a line break, so this one makes the blank line that
    // separates the table from the next heading.
    text += u'\n';
    text += QString::fromUtf8(method);
    // QFile::write returns -1 on an error, hence the test against zero.
    return file.write(text.toUtf8()) >= 0;
}
