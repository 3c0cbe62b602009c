// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editbench.h"

#include "benchoptions.h"
#include "childprocess.h"
#include "resulttable.h"
#include "samplefiles.h"
#include "samples.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

using namespace std::chrono_literals;
using Unit = ResultTable::Unit;

// The limits without a unit in their name are ratios of medians: at 1.15 a floor of 200 ms allows
// the editor 230 ms.
constexpr double openLimit = 1.15;
constexpr double memoryLimit = 1.0;
constexpr double saveLimit = 1.0;
constexpr double typingLimitMs = 2.0;
constexpr double pasteLimit = 1.2;
// The base here is the editor itself on a file of short lines, not the floor.
constexpr double lineOpenLimit = 1.2;
constexpr double idlePercentLimit = 1.0;
// Children report memory in KiB and the table shows MiB: 51200 KiB become 50.
constexpr double kibPerMib = 1024.0;

// The parent's environment is kept but for two variables, which insert() replaces if they are
// already set. The offscreen platform needs no display server, and LC_ALL overrides the other
// locale variables, so that the children's locale does not depend on the user's.
QStringList childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment.toStringList();
}

void progress(const QString &what)
{
    std::fprintf(stderr, "zapiskor_bench: %s\n", qPrintable(what));
}

QString seconds(double milliseconds)
{
    return QStringLiteral("%1 s").arg(milliseconds / 1000.0, 0, 'f', 1);
}

} // namespace

// All three are references and have to outlive this object.
EditBench::EditBench(const BenchOptions &options, const SampleFiles &files, ResultTable &table)
    : m_options(options)
    , m_files(files)
    , m_table(table)
{ }

// Starts m_options.self with --child in front of the arguments. Three ways lead to an empty
// result: no start, no end within the limit, or an end with failure; each leaves its reason in
// error. The partial case can return a report and set error as well, so such a caller has to go by
// the fields it finds.
std::optional<ChildReport> EditBench::runChild(
    const QStringList &arguments, std::chrono::seconds limit, QString &error, bool partial) const
{
    ChildProcess child;
    if (!child.start(QStringList { m_options.self, QStringLiteral("--child") } + arguments,
            childEnvironment(), ChildProcess::Output::Keep)) {
        error = QStringLiteral("could not start a child");
        return std::nullopt;
    }
    if (!child.waitForExit(BenchClock::now() + limit)) {
        // Stopped before its output is read, so that nothing more is added meanwhile and no busy
        // child disturbs the next measurement.
        child.terminate();
        error = QStringLiteral("no result within %1 s").arg(limit.count());
        if (partial)
            return ChildReport::parse(child.output());
        return std::nullopt;
    }
    if (!child.succeeded()) {
        // Trimmed first, so that closing line breaks do not use up the 300 bytes; the end of the
        // text is kept because the last message is usually the one that tells why.
        error = QStringLiteral("child failed: ")
            + QString::fromLocal8Bit(child.errors().trimmed().right(300));
        return std::nullopt;
    }
    return ChildReport::parse(child.output());
}

// Runs up to 2 × runs children, one at a time. The first failure ends it with the samples gathered
// so far left in the caller's arrays, so a caller must check the result before it uses them. take
// is called from inside this method, which is why the callers' lambdas may capture locals by
// reference.
bool EditBench::alternate(const QStringList &editorArguments, const QStringList &floorArguments,
    std::chrono::seconds limit, const Take &take, QString &error) const
{
    for (int round = 0; round < m_options.runs; ++round) {
        // Round 0 runs the first argument list and then the second, round 1 the reverse. The bool
        // handed to take tells them apart in either order.
        for (const bool editor : { round % 2 == 0, round % 2 != 0 }) {
            const std::optional<ChildReport> report
                = runChild(editor ? editorArguments : floorArguments, limit, error);
            if (!report)
                return false;
            take(editor, *report);
        }
    }
    return true;
}

void EditBench::measureOpen()
{
    progress(QStringLiteral("open and memory"));
    // The first child pays for cold caches; it is not counted.
    QString error;
    // An error left here is not looked at: a lasting fault comes up again in the counted runs.
    runChild({ QStringLiteral("open"), QStringLiteral("floor"), m_files.small() }, 60s, error);
    runChild({ QStringLiteral("open"), QStringLiteral("editor"), m_files.small() }, 60s, error);

    measureOpenOf(m_files.small(),
        SampleFiles::sizeLabel(m_options.smallSize) + QStringLiteral(" CR LF"), false, 0);
    measureOpenOf(m_files.medium(),
        SampleFiles::sizeLabel(m_options.mediumSize) + QStringLiteral(" CR LF"), true, openLimit);
    measureOpenOf(m_files.mediumLf(),
        SampleFiles::sizeLabel(m_options.mediumSize) + QStringLiteral(" LF"), false, openLimit);
    measureOpenOf(m_files.large(),
        SampleFiles::sizeLabel(m_options.largeSize) + QStringLiteral(" CR LF"), true, openLimit);
}

// limit 0: shown without a target.
void EditBench::measureOpenOf(
    const QString &path, const QString &label, bool withMemory, double limit)
{
    progress(QStringLiteral("open ") + label);
    // In these pairs 0 is the floor and 1 the editor, from the bool used as index.
    Samples time[2];
    Samples peak[2];
    Samples after[2];
    QString error;
    const bool done = alternate(
        { QStringLiteral("open"), QStringLiteral("editor"), path },
        { QStringLiteral("open"), QStringLiteral("floor"), path }, 300s,
        [&](bool editor, const ChildReport &report) {
            time[editor].add(report.number("open_ms"));
            if (report.has("peak_kib"))
                peak[editor].add(report.number("peak_kib") / kibPerMib);
            after[editor].add(report.number("after_kib") / kibPerMib);
        },
        error);
    const QString figure = QStringLiteral("Open to ready, ") + label;
    if (!done) {
        m_table.addFailure(figure, error);
        return;
    }
    // The ratio in the information row is worked out here: 230 ms over 200 ms gives "1.15 ×".
    if (limit > 0)
        m_table.addRatio(figure, time[1].median(), time[0].median(), Unit::Milliseconds, limit);
    else
        m_table.addInformation(figure, ResultTable::format(time[1].median(), Unit::Milliseconds),
            ResultTable::format(time[0].median(), Unit::Milliseconds),
            QStringLiteral("%1 ×").arg(time[1].median() / time[0].median(), 0, 'f', 2));
    if (!withMemory)
        return;
    // An empty list means that no editor report had peak_kib. Only the peak row is lost then; the
    // row for memory after open still follows.
    if (peak[1].isEmpty())
        m_table.addFailure(QStringLiteral("Peak memory of open, ") + label,
            QStringLiteral("the kernel cannot reset the peak (clear_refs)"));
    else
        m_table.addRatio(QStringLiteral("Peak memory during open, ") + label, peak[1].median(),
            peak[0].median(), Unit::Mebibytes, memoryLimit);
    m_table.addRatio(QStringLiteral("Memory after open, ") + label, after[1].median(),
        after[0].median(), Unit::Mebibytes, memoryLimit);
}

void EditBench::measureSave()
{
    measureSaveOf(m_files.medium(), SampleFiles::sizeLabel(m_options.mediumSize) + " CR LF");
    measureSaveOf(m_files.large(), SampleFiles::sizeLabel(m_options.largeSize) + " CR LF");
}

// One child does all the saves, so its 600 s cover every repetition. No floor takes turns with it:
// the same report brings both lists, saves and reads. The target is a scratch file, so the sample
// stays as it was for later measurements.
void EditBench::measureSaveOf(const QString &path, const QString &label)
{
    progress(QStringLiteral("save ") + label);
    const QString figure = QStringLiteral("Save of the opened %1 (vs read + decode)").arg(label);
    QString error;
    const std::optional<ChildReport> report = runChild(
        { QStringLiteral("save"), QStringLiteral("editor"), path,
            m_files.scratch(QStringLiteral("saved.txt")), QString::number(m_options.runs) },
        600s, error);
    if (!report) {
        m_table.addFailure(figure, error);
        return;
    }
    Samples save;
    Samples read;
    save.add(report->numbers("save_ms"));
    read.add(report->numbers("read_ms"));
    m_table.addRatio(figure, save.median(), read.median(), Unit::Milliseconds, saveLimit);
    // markLastMissed acts on the row added last, so this has to stay between addRatio and
    // addSaveParts, which adds rows of its own.
    if (report->number("identical") != 1.0)
        m_table.markLastMissed(QStringLiteral("saved file differs from the original"));
    addSaveParts(*report, label, read.median());
}

// The flush to the disk is what a safe save cannot skip and a read never pays: the save's
// own work, walking, encoding and writing, is held to the same target apart from it.
void EditBench::addSaveParts(const ChildReport &report, const QString &label, double read)
{
    // The lists are paired by index, entry i of each belonging to save i.
    const QList<double> saves = report.numbers("save_ms");
    const QList<double> writes = report.numbers("write_ms");
    const QList<double> flushes = report.numbers("flush_ms");
    const QList<double> renames = report.numbers("rename_ms");
    if (writes.size() != saves.size() || flushes.size() != saves.size()
        || renames.size() != saves.size())
        return;
    Samples encode;
    Samples write;
    Samples flush;
    Samples rename;
    Samples unflushed;
    for (qsizetype i = 0; i < saves.size(); ++i) {
        // No encoding time is read from the report; it is what remains of the whole. A save of 100
        // ms with 30 for writing, 50 for the flush and 1 for the rename leaves 19 ms; encoding and
        // writing then make 49 ms.
        const double encoding = saves[i] - writes[i] - flushes[i] - renames[i];
        encode.add(encoding);
        write.add(writes[i]);
        flush.add(flushes[i]);
        rename.add(renames[i]);
        // Summed per save before the median is taken, so that the figure comes from whole saves
        // and not from two unrelated medians.
        unflushed.add(encoding + writes[i]);
    }
    m_table.addRatio(QStringLiteral("Save of the opened %1: walk, encode and write, without the "
                                    "flush (vs read + decode)")
                         .arg(label),
        unflushed.median(), read, Unit::Milliseconds, saveLimit);
    m_table.addInformation(QStringLiteral("Save of the opened %1, its parts (medians)").arg(label),
        QStringLiteral("encode %1, write %2, flush %3, rename %4")
            .arg(ResultTable::format(encode.median(), Unit::Milliseconds),
                ResultTable::format(write.median(), Unit::Milliseconds),
                ResultTable::format(flush.median(), Unit::Milliseconds),
                ResultTable::format(rename.median(), Unit::Milliseconds)),
        QStringLiteral("–"));
}

void EditBench::measureTyping()
{
    progress(QStringLiteral("typing"));
    const QString keys = QString::number(m_options.keysPerRun);
    // All keys of all rounds go into one list: 50 keys in each of 5 runs give a median of 250.
    const QString figure = QStringLiteral("Key press to repaint, middle of %1, median of %2 keys")
                               .arg(SampleFiles::sizeLabel(m_options.mediumSize))
                               .arg(m_options.keysPerRun * m_options.runs);
    Samples time[2];
    QString error;
    const bool done = alternate(
        { QStringLiteral("type"), QStringLiteral("editor"), m_files.medium(), keys },
        { QStringLiteral("type"), QStringLiteral("floor"), m_files.medium(), keys }, 300s,
        [&](bool editor, const ChildReport &report) { time[editor].add(report.numbers("key_ms")); },
        error);
    if (!done)
        m_table.addFailure(figure, error);
    else
        m_table.addAbsolute(
            figure, time[1].median(), time[0].median(), Unit::Milliseconds, typingLimitMs);
}

void EditBench::measurePaste()
{
    progress(QStringLiteral("paste"));
    const QString size = SampleFiles::sizeLabel(m_options.pasteSize);
    const QString into = SampleFiles::sizeLabel(m_options.mediumSize);
    // content holds the files passed after the kind's name: one for plain text, two for HTML,
    // which comes with a plain form as well.
    struct Kind
    {
        QString name;
        QString figure;
        QStringList content;
    };
    const QList<Kind> kinds = {
        { QStringLiteral("plain"),
            QStringLiteral("Paste %1 plain text into %2 (vs insertPlainText)").arg(size, into),
            { m_files.pastePlain() } },
        { QStringLiteral("html"),
            QStringLiteral("Paste %1 HTML into %2 (vs Qt's HTML fragment insert)").arg(size, into),
            { m_files.pasteHtml(), m_files.pasteHtmlPlain() } },
    };
    Samples htmlEditor;
    for (const Kind &kind : kinds) {
        Samples time[2];
        QString error;
        const QStringList rest = QStringList { m_files.medium(), kind.name } + kind.content;
        const bool done = alternate(
            QStringList { QStringLiteral("paste"), QStringLiteral("editor") } + rest,
            QStringList { QStringLiteral("paste"), QStringLiteral("floor") } + rest, 300s,
            [&](bool editor, const ChildReport &report) {
                time[editor].add(report.number("paste_ms"));
            },
            error);
        if (!done) {
            m_table.addFailure(kind.figure, error);
            continue;
        }
        m_table.addRatio(
            kind.figure, time[1].median(), time[0].median(), Unit::Milliseconds, pasteLimit);
        // Kept past the loop for the extra row. It stays empty if the HTML runs failed, and the
        // row is then left out.
        if (kind.name == QLatin1String("html"))
            htmlEditor = time[1];
    }
    if (!htmlEditor.isEmpty())
        addPasteDroppingFormatting(htmlEditor, size, into);
}

// QPlainTextEdit's own paste takes the plain form and drops the formatting: shown for
// information next to the editor's formatted paste.
void EditBench::addPasteDroppingFormatting(
    const Samples &editor, const QString &size, const QString &into)
{
    Samples base;
    QString error;
    // No taking turns here: the editor's samples were gathered earlier and are passed in.
    for (int round = 0; round < m_options.runs; ++round) {
        const std::optional<ChildReport> report = runChild(
            { QStringLiteral("paste"), QStringLiteral("floor"), m_files.medium(),
                QStringLiteral("html-base"), m_files.pasteHtml(), m_files.pasteHtmlPlain() },
            300s, error);
        // A failed round is skipped rather than reported; the median comes from the rounds that
        // worked, and with none there is no row.
        if (report)
            base.add(report->number("paste_ms"));
    }
    if (base.isEmpty())
        return;
    m_table.addInformation(QStringLiteral("Paste %1 HTML into %2 (vs QPlainTextEdit's own "
                                          "paste, which drops formatting)")
                               .arg(size, into),
        ResultTable::format(editor.median(), Unit::Milliseconds),
        ResultTable::format(base.median(), Unit::Milliseconds),
        QStringLiteral("%1 ×").arg(editor.median() / base.median(), 0, 'f', 2));
}

void EditBench::measureSingleLine()
{
    progress(QStringLiteral("single long line"));
    const QString label = SampleFiles::sizeLabel(m_options.mediumSize);
    const QString line = m_files.singleLine();
    const QString lines = m_files.medium();
    const QString keys = QString::number(m_options.keysPerRun);

    // Typing, against the same editor in the file of short lines.
    const QString typing
        = QStringLiteral("One line of %1: key press to repaint in its middle, median of %2 keys")
              .arg(label)
              .arg(m_options.keysPerRun * m_options.runs);
    Samples time[2];
    QString error;
    // Both sides are the editor here. The first list is the one that take sees as true, so index 1
    // is the long line and index 0 the short lines.
    bool done = alternate(
        { QStringLiteral("type"), QStringLiteral("editor"), line, keys },
        { QStringLiteral("type"), QStringLiteral("editor"), lines, keys }, 300s,
        [&](bool inLine, const ChildReport &report) { time[inLine].add(report.numbers("key_ms")); },
        error);
    if (done)
        m_table.addAbsolute(
            typing, time[1].median(), time[0].median(), Unit::Milliseconds, typingLimitMs);
    else
        m_table.addFailure(typing, error);

    // The same with accessibility on, against the same without: no walk over the document
    // per key for what assistive technology is told.
    const QString accessible = QStringLiteral("One line of %1, accessibility on: key press to "
                                              "repaint in its middle, median of %2 keys")
                                   .arg(label)
                                   .arg(m_options.keysPerRun * m_options.runs);
    Samples heard[2];
    // The two lists differ in the last word alone, so that a difference in times comes from
    // accessibility. Index 1 is with it on.
    done = alternate(
        { QStringLiteral("type"), QStringLiteral("editor"), line, keys,
            QStringLiteral("accessible") },
        { QStringLiteral("type"), QStringLiteral("editor"), line, keys }, 300s,
        [&](bool on, const ChildReport &report) { heard[on].add(report.numbers("key_ms")); },
        error);
    // done is set anew for each part, so a failed one costs its own row and the rest go on.
    if (done)
        m_table.addAbsolute(
            accessible, heard[1].median(), heard[0].median(), Unit::Milliseconds, typingLimitMs);
    else
        m_table.addFailure(accessible, error);

    const QString opening
        = QStringLiteral("One line of %1: open to ready (vs %1 of short lines)").arg(label);
    Samples open[2];
    done = alternate(
        { QStringLiteral("open"), QStringLiteral("editor"), line },
        { QStringLiteral("open"), QStringLiteral("editor"), lines }, 300s,
        [&](bool inLine, const ChildReport &report) { open[inLine].add(report.number("open_ms")); },
        error);
    if (done)
        m_table.addRatio(
            opening, open[1].median(), open[0].median(), Unit::Milliseconds, lineOpenLimit);
    else
        m_table.addFailure(opening, error);

    measureIdle(line, label);
    measureSaveOf(line, QStringLiteral("one line of ") + label);
    measureWidgetAlone(line, label);
}

void EditBench::measureIdle(const QString &path, const QString &label)
{
    progress(QStringLiteral("idle with the caret in one line of ") + label);
    // Hides the helper seconds() within this method. The child's limit of 60 s leaves 50 s beyond
    // the longer idle time for opening the file.
    const int seconds = m_options.quick ? 2 : 10;
    const QString figure = QStringLiteral("One line of %1: processor while idle, caret blinking, "
                                          "%2 s (vs the same in %1 of short lines)")
                               .arg(label)
                               .arg(seconds);
    double percent[2] = {};
    int paints = 0;
    // The long line first, then the short ones, one run of each; a failure of either drops the
    // row. The single values are used without a median.
    for (const bool inLine : { true, false }) {
        QString error;
        const std::optional<ChildReport> report
            = runChild({ QStringLiteral("idle"), QStringLiteral("editor"),
                           inLine ? path : m_files.medium(), QString::number(seconds) },
                60s, error);
        if (!report) {
            m_table.addFailure(figure, error);
            return;
        }
        percent[inLine] = report->number("cpu_percent");
        // The blink check rests on the long-line run: in 10 s at least 10 paints are needed, so 9
        // mark the row as missed.
        if (inLine)
            paints = int(report->number("paints"));
    }
    m_table.addAbsolute(figure, percent[1], percent[0], Unit::Percent, idlePercentLimit);
    // Without a blinking caret the figure would prove nothing.
    if (paints < seconds)
        m_table.markLastMissed(QStringLiteral("the caret did not blink"));
}

// Qt's widget alone, for comparison; it is stopped at the limit.
void EditBench::measureWidgetAlone(const QString &path, const QString &label)
{
    progress(QStringLiteral("one long line in Qt's widget alone"));
    const auto limit = m_options.quick ? 60s : 150s;
    // Both start as the answer for a step not reached; a reported time replaces its own. A child
    // stopped between the two thus gives an opening time such as "75.0 s" and "stopped at 150 s"
    // for the key.
    QString result[2] = { QStringLiteral("stopped at %1 s").arg(limit.count()),
        QStringLiteral("stopped at %1 s").arg(limit.count()) };
    QString error;
    // The last argument keeps what the child printed before the limit, which may be the opening
    // time without the key time.
    const std::optional<ChildReport> report
        = runChild({ QStringLiteral("line"), QStringLiteral("floor"), path }, limit, error, true);
    if (report && report->has("open_ms"))
        result[0] = seconds(report->number("open_ms"));
    if (report && report->has("key_ms"))
        result[1] = ResultTable::format(report->number("key_ms"), Unit::Milliseconds);
    // The dash stands in the editor's place, since the editor is not run here.
    m_table.addInformation(
        QStringLiteral("One line of %1 in QPlainTextEdit alone: open to ready").arg(label),
        QStringLiteral("–"), result[0]);
    m_table.addInformation(
        QStringLiteral("One line of %1 in QPlainTextEdit alone: one key press").arg(label),
        QStringLiteral("–"), result[1]);
}
