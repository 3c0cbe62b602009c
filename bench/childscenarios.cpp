// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "childscenarios.h"

#include "benchclock.h"
#include "childreport.h"
#include "editsession.h"
#include "guardedapplication.h"
#include "processmemory.h"
#include "saveparts.h"
#include "textcodec.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <memory>

// Accessibility is switched on through Qt's platform integration, as a screen reader asks.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

const QStringList typedKeys = { QStringLiteral("a"), QStringLiteral("ż"), QStringLiteral("e"),
    QStringLiteral("ó"), QStringLiteral("ł"), QStringLiteral(" "), QStringLiteral("k"),
    QStringLiteral("ę"), QStringLiteral("s"), QStringLiteral("ź") };

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QString fileText(const QString &path)
{
    return QString::fromUtf8(fileBytes(path));
}

int failed(const char *what)
{
    std::fprintf(stderr, "zapiskor_bench child: %s\n", what);
    return 1;
}

// Compares two files through one small buffer each, so that the check leaves the heap
// as the timed parts found it.
bool sameBytes(const QString &one, const QString &other)
{
    QFile a(one);
    QFile b(other);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    static QByteArray left(1 << 16, Qt::Uninitialized);
    static QByteArray right(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = a.read(left.data(), left.size());
        if (got != b.read(right.data(), right.size()))
            return false;
        if (got <= 0)
            return got == 0;
        if (std::memcmp(left.constData(), right.constData(), size_t(got)) != 0)
            return false;
    }
}

// Fresh memory is slow to touch on some virtual machines (about 20 us a page here), and
// whether a buffer is fresh depends on what the allocator gave back before. Keeping all
// freed memory makes both sides of the save comparison work in memory they have used
// before, as a long-running editor does.
void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

double processCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Opens the file and waits until ready, outside any measurement.
bool prepareDocument(EditSession &session, const QString &path)
{
    session.open(path);
    if (!session.waitUntilReady())
        return false;
    session.moveCursorToMiddle();
    session.expectRepaint();
    return session.waitUntilReady();
}

} // namespace

int ChildScenarios::run(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 3)
        return failed("too few arguments");
    const QString scenario = arguments.takeFirst();
    const std::optional<EditSession::Side> side = EditSession::sideNamed(arguments.takeFirst());
    if (!side)
        return failed("unknown side");

    if (scenario == QLatin1String("save"))
        keepFreedMemory();
    // The editor reads the locale's character set before Qt's application object exists.
    if (*side == EditSession::Side::Editor)
        TextCodec::captureLocale();
    int qtArgc = 1;
    std::unique_ptr<QApplication> application = *side == EditSession::Side::Editor
        ? std::make_unique<GuardedApplication>(qtArgc, argv)
        : std::make_unique<QApplication>(qtArgc, argv);

    // type <file> <keys> accessible: as a screen reader listens, switched on before the window.
    if (arguments.value(2) == QLatin1String("accessible")) {
        QPlatformAccessibility *platform
            = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (platform)
            platform->setActive(true);
        if (!QAccessible::isActive())
            return failed("accessibility could not be switched on");
    }
    EditSession session(*side);
    if (!session.show())
        return failed("the window never became ready");
    if (scenario == QLatin1String("open"))
        return open(session, arguments);
    if (scenario == QLatin1String("type"))
        return type(session, arguments);
    if (scenario == QLatin1String("paste"))
        return paste(session, arguments);
    if (scenario == QLatin1String("save") && *side == EditSession::Side::Editor)
        return save(session, arguments);
    if (scenario == QLatin1String("line"))
        return singleLine(session, arguments);
    if (scenario == QLatin1String("idle"))
        return idle(session, arguments);
    return failed("unknown scenario");
}

// open <file>: the time from the open to ready, and memory above what the shown,
// empty window held before.
int ChildScenarios::open(EditSession &session, const QStringList &arguments)
{
    const bool peakReset = ProcessMemory::resetPeak();
    const qint64 before = ProcessMemory::residentKiB();
    const auto start = BenchClock::now();
    session.open(arguments.value(0));
    if (!session.waitUntilReady())
        return failed("not ready after the open");
    const double elapsed = millisecondsBetween(start, BenchClock::now());
    ChildReport::write("open_ms", elapsed);
    if (peakReset)
        ChildReport::write("peak_kib", double(ProcessMemory::peakKiB() - before));
    ChildReport::write("after_kib", double(ProcessMemory::residentKiB() - before));
    ChildReport::write("before_kib", double(before));
    ChildReport::write("characters", double(session.edit()->document()->characterCount()));
    return 0;
}

// type <file> <keys> [accessible]: key press to the end of the repaint, in the middle of the
// document.
int ChildScenarios::type(EditSession &session, const QStringList &arguments)
{
    if (!prepareDocument(session, arguments.value(0)))
        return failed("not ready after the open");
    const int keys = arguments.value(1).toInt();
    const int lengthBefore = session.edit()->document()->characterCount();
    QList<double> times;
    for (int i = 0; i < keys; ++i) {
        const auto start = BenchClock::now();
        session.pressKey(typedKeys[i % typedKeys.size()]);
        if (!session.waitUntilReady())
            return failed("not ready after a key");
        times.append(millisecondsBetween(start, BenchClock::now()));
    }
    ChildReport::write("key_ms", times);
    ChildReport::write("inserted", session.edit()->document()->characterCount() - lengthBefore);
    return 0;
}

// paste <file> <plain|html|html-base> <content> [plain form]: 1 MB goes into the middle.
// The editor pastes through its menu command whatever the kind. The floor inserts plain
// text with insertPlainText, formatted text as Qt's own HTML fragment (formatting kept,
// as the editor keeps it), and for html-base through QPlainTextEdit's own paste.
int ChildScenarios::paste(EditSession &session, const QStringList &arguments)
{
    if (!prepareDocument(session, arguments.value(0)))
        return failed("not ready after the open");
    const QString kind = arguments.value(1);
    auto *data = new QMimeData;
    QString plain;
    QString html;
    if (kind == QLatin1String("plain")) {
        plain = fileText(arguments.value(2));
        data->setText(plain);
    } else {
        html = fileText(arguments.value(2));
        data->setHtml(html);
        data->setText(fileText(arguments.value(3)));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    QPlainTextEdit *edit = session.edit();
    const qsizetype lengthBefore = edit->document()->characterCount();

    const auto start = BenchClock::now();
    if (session.side() == EditSession::Side::Editor || kind == QLatin1String("html-base")) {
        session.pasteFromClipboard();
    } else if (kind == QLatin1String("plain")) {
        session.expectRepaint();
        edit->insertPlainText(plain);
    } else {
        session.expectRepaint();
        QTextCursor cursor = edit->textCursor();
        cursor.insertFragment(QTextDocumentFragment::fromHtml(html, edit->document()));
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
    if (!session.waitUntilReady())
        return failed("not ready after the paste");
    ChildReport::write("paste_ms", millisecondsBetween(start, BenchClock::now()));
    ChildReport::write("inserted", double(edit->document()->characterCount() - lengthBefore));
    return 0;
}

// save <file> <output> <runs>: the editor's save against reading and decoding the same
// file, alternating, after one untimed round of each: both are timed in a process that
// has done them before, as a user's editor has. The saved file must equal the original
// byte for byte.
int ChildScenarios::save(EditSession &session, const QStringList &arguments)
{
    const QString input = arguments.value(0);
    const QString output = arguments.value(1);
    const int runs = arguments.value(2).toInt();
    session.open(input);
    if (!session.waitUntilReady())
        return failed("not ready after the open");
    QList<double> saves;
    QList<double> writes;
    QList<double> flushes;
    QList<double> renames;
    QList<double> reads;
    bool identical = true;
    SaveParts parts;
    const auto readAndDecode = [&] {
        const auto start = BenchClock::now();
        const QString text = EditSession::readAndDecode(input);
        reads.append(millisecondsBetween(start, BenchClock::now()));
        return text.size();
    };
    const auto saveDocument = [&] {
        QFile::remove(output);
        parts.reset();
        const auto start = BenchClock::now();
        session.save(output);
        saves.append(millisecondsBetween(start, BenchClock::now()));
        writes.append(parts.writeMs());
        flushes.append(parts.flushMs());
        renames.append(parts.renameMs());
        identical = identical && sameBytes(output, input);
    };
    for (int i = 0; i <= runs; ++i) {
        if (i % 2 == 0) {
            readAndDecode();
            saveDocument();
        } else {
            saveDocument();
            readAndDecode();
        }
    }
    QFile::remove(output);
    ChildReport::write("save_ms", saves.mid(1));
    ChildReport::write("write_ms", writes.mid(1));
    ChildReport::write("flush_ms", flushes.mid(1));
    ChildReport::write("rename_ms", renames.mid(1));
    ChildReport::write("read_ms", reads.mid(1));
    ChildReport::write("identical", identical ? 1.0 : 0.0);
    return 0;
}

// line <file>: a file that is one long line: open to ready, then one key in its middle.
int ChildScenarios::singleLine(EditSession &session, const QStringList &arguments)
{
    auto start = BenchClock::now();
    session.open(arguments.value(0));
    if (!session.waitUntilReady())
        return failed("not ready after the open");
    ChildReport::write("open_ms", millisecondsBetween(start, BenchClock::now()));
    session.moveCursorToMiddle();
    session.expectRepaint();
    if (!session.waitUntilReady())
        return failed("not ready after moving the cursor");
    start = BenchClock::now();
    session.pressKey(QStringLiteral("ż"));
    if (!session.waitUntilReady())
        return failed("not ready after the key");
    ChildReport::write("key_ms", millisecondsBetween(start, BenchClock::now()));
    return 0;
}

// idle <file> <seconds>: the processor time the program takes while it waits for the user,
// the caret blinking in the middle of the document.
int ChildScenarios::idle(EditSession &session, const QStringList &arguments)
{
    if (!prepareDocument(session, arguments.value(0)))
        return failed("not ready after the open");
    const int seconds = arguments.value(1).toInt();
    const PaintCounter counter(session.edit()->viewport());
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double start = processCpuMilliseconds();
    loop.exec();
    const double used = processCpuMilliseconds() - start;
    ChildReport::write("cpu_percent", used / (seconds * 1000.0) * 100.0);
    ChildReport::write("paints", double(counter.paints));
    return 0;
}
