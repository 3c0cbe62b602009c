// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exception.h"
#include "fileio.h"
#include "hookguard.h"
#include "savetarget.h"
#include "testfiles.h"
#include "textcodec.h"
#include "textfilereader.h"
#include "textfilewriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tests reading and saving of text files against a real file system. TextFileReader hands decoded
// text to a sink in pieces, while TextFileWriter pulls text from a source and stores it, and
// attempt turns the exception either one throws into an Outcome to compare. Failures come from
// hooks on system calls, from locks held by a second process, from permissions and from a full
// disk. Tests of refused or failed saves compare the state of the folder before and after the
// call. Started with --helper, the program plays that second process instead of running tests.
constexpr qsizetype mebibyte = 1 << 20;

// What a call ended with: the exception's class and message, or "none".
struct Outcome
{
    QString type;
    QString message;
};

// Handlers are tried in the order written, so the general Exception stands last. There is no
// handler for std::bad_alloc, so a test that expects EOutOfMemory also shows that the reader or
// writer translated it.
template<typename Call> Outcome attempt(Call call)
{
    try {
        call();
        return { QStringLiteral("none"), {} };
    } catch (const EFOpenError &e) {
        return { QStringLiteral("EFOpenError"), e.Message };
    } catch (const EFCreateError &e) {
        return { QStringLiteral("EFCreateError"), e.Message };
    } catch (const EOutOfResources &e) {
        return { QStringLiteral("EOutOfResources"), e.Message };
    } catch (const EOutOfMemory &e) {
        return { QStringLiteral("EOutOfMemory"), e.Message };
    } catch (const Exception &e) {
        return { QStringLiteral("Exception"), e.Message };
    }
}

// Uses lstat, so a symbolic link is described itself and not the file it leads to. The result of
// the call is not checked, which is why the structure starts zeroed.
struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The returned source keeps its own copy of the text, so it may outlive the arguments. A run
// starts from the beginning again, and an empty text puts nothing at all. pieceSize must be
// positive for the loop to advance.
TextFileWriter::Source sourceOf(
    const QString &text, qsizetype pieceSize = mebibyte, int *calls = nullptr)
{
    return [=](const TextFileWriter::Emit &put) {
        if (calls)
            ++*calls;
        for (qsizetype from = 0; from < text.size(); from += pieceSize)
            put(QStringView(text).sliced(from, std::min(pieceSize, text.size() - from)));
    };
}

// Joins the pieces into one text and, when asked, records how long they were. The views are copied
// at once, inside the sink.
QString readText(const QString &path, const TextCodec &codec = TextCodec::utf8(),
    QList<qsizetype> *pieceSizes = nullptr)
{
    QString text;
    TextFileReader::read(
        path,
        [&](QStringView piece) {
            text.append(piece);
            if (pieceSizes)
                pieceSizes->append(piece.size());
        },
        codec);
    return text;
}

// A write hook that stores limit bytes, in short writes, and then fails with error (0: the
// call returns 0, as a device that takes no more).
FileIo::Hooks failingWrites(qint64 limit, int error)
{
    // The count is shared, so copies of the hook go on from the same total.
    auto stored = std::make_shared<qint64>(0);
    FileIo::Hooks hooks;
    hooks.write = [=](int fd, const void *buffer, size_t size) -> ssize_t {
        // Once the limit is reached, later writes through this hook fail as well, so a writer
        // cannot recover by writing more.
        if (*stored >= limit) {
            errno = error;
            return error ? -1 : 0;
        }
        // With a limit of 1000, a first write of 4096 bytes stores 1000 and the second one fails.
        const ssize_t written
            = ::write(fd, buffer, std::min<size_t>(size, size_t(limit - *stored)));
        if (written > 0)
            *stored += written;
        return written;
    };
    return hooks;
}

// Ends the test program when a call that must return at once hangs instead.
class Watchdog
{
public:
    // The thread sleeps until the destructor sets the flag or the time runs out. Create it just
    // before the call it watches, in the same scope.
    Watchdog()
        : m_thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate covers wake-ups without cause and a flag set before the wait began. A
            // false result means the time is over, and the program is ended because a hanging call
            // cannot be stopped from here.
            if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; }))
                qFatal("the call did not return within 60 seconds");
        })
    { }
    ~Watchdog()
    {
        {
            // Setting the flag under the lock keeps the thread from missing the notification
            // between testing the flag and going to sleep.
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        // The thread uses the members, so it has to end before they are destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    // Declared last because members are initialised in this order and the thread uses the other
    // three as soon as it starts.
    std::thread m_thread;
};

// Another program holding a lock on a file: this test program started in helper mode.
class LockHolder
{
public:
    // Returns once the helper has reported in a full line, or after 30 seconds without one. Call
    // holds before relying on the lock, since the helper may have answered busy or not started.
    LockHolder(const QString &path, const QString &kind)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--helper"), QStringLiteral("hold-lock"), path, kind });
        QDeadlineTimer deadline(30000);
        // The report may arrive in parts, so output is collected until the line ends.
        while (!m_output.contains('\n') && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
    }
    ~LockHolder()
    {
        // The closed channel is the helper's signal to end, and its lock goes with the process.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

    bool holds() const { return m_output.startsWith("locked\n"); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Asks from a second process because fcntl locks belong to a process: a request from the one
// already holding the lock would succeed and show nothing. The answer is "locked" or "busy", and
// the helper's lock is gone once it exits.
QByteArray tryLockElsewhere(const QString &path, const QString &kind)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--helper"), QStringLiteral("try-lock"), path, kind });
    process.waitForFinished(30000);
    return process.readAllStandardOutput().trimmed();
}

bool runsAsRoot()
{
    return geteuid() == 0;
}

// Falls back to 65534 on a system without an entry of that name.
uid_t nobodyUid()
{
    const passwd *entry = getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

gid_t nogroupGid()
{
    const group *entry = getgrnam("nogroup");
    return entry ? entry->gr_gid : 65534;
}

// Repeats a line of 25 UTF-16 units until at least size units are reached, so the result may be
// longer than asked: 30 gives 50. The line mixes characters of one, two and four UTF-8 bytes and
// takes 37 bytes when saved with CR LF.
QString polishText(qsizetype size)
{
    const QString line = u"Zażółć gęślą jaźń \U0001F600\ttab\n"_s;
    QString text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

} // namespace

// Reading is tested first, then saving, then both together on whole files. Tests that write do so
// in a temporary folder of their own, which disappears with the test.
class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    void readsTextInPieces();
    void readsFilesReportingSizeZero();
    void refusesToOpen_data();
    void refusesToOpen();
    void respectsLocksOfOtherPrograms_data();
    void respectsLocksOfOtherPrograms();
    void holdsSharedLockWhileReading();
    void reportsReadFailurePartWay_data();
    void reportsReadFailurePartWay();
    void reportsOutOfMemoryWhileReading();

    void writesNewFileWithCrLf();
    void writesEmptyTextAsEmptyFile();
    void keepsModeAndOwner_data();
    void keepsModeAndOwner();
    void keepsExtendedAttributes_data();
    void keepsExtendedAttributes();
    void refusesToSave_data();
    void refusesToSave();
    void refusesTargetLockedByAnotherProgram_data();
    void refusesTargetLockedByAnotherProgram();
    void savesHardLinkedFileInPlace();
    void savesThroughSymbolicLinks_data();
    void savesThroughSymbolicLinks();
    void keepsOldFileWhenStoringFails_data();
    void keepsOldFileWhenStoringFails();
    void completesShortWrites_data();
    void completesShortWrites();
    void refusesCharactersTheEncodingLacks_data();
    void refusesCharactersTheEncodingLacks();
    void reportsOutOfMemoryWhileSaving();
    void keepsOldFileOnFullDisk();
    void obeysPermissionsOfUnprivilegedUser_data();
    void obeysPermissionsOfUnprivilegedUser();
    void judgesGroupsByTheListedOnly_data();
    void judgesGroupsByTheListedOnly();

    void roundTripsGeneratedCorpus_data();
    void roundTripsGeneratedCorpus();
    void roundTripsSystemFiles_data();
    void roundTripsSystemFiles();
};

void tst_TextFile::readsTextInPieces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    const QString text = polishText(3 * mebibyte);
    QByteArray bytes = text.toUtf8();
    // The file gets CR LF while the text keeps LF, so equality below also covers the line breaks.
    bytes.replace("\n", "\r\n");
    QVERIFY(writeFile(path, bytes));

    QList<qsizetype> pieceSizes;
    const QString read = readText(path, TextCodec::utf8(), &pieceSizes);

    QCOMPARE(read.size(), text.size());
    QVERIFY(read == text);
    // The text has 3145750 units, just over three times 1048576, so pieces within the limit
    // checked below must number at least four.
    QVERIFY2(pieceSizes.size() >= 4, "the file came in one piece");
    for (const qsizetype size : std::as_const(pieceSizes))
        QVERIFY(size <= mebibyte);
}

void tst_TextFile::readsFilesReportingSizeZero()
{
    const QString path = QStringLiteral("/proc/version");
    // Such a file has content although its reported size is 0, so a reader that trusted the size
    // would return an empty text.
    if (!QFile::exists(path) || statusOf(path).st_size != 0)
        QSKIP("no /proc/version reporting size 0");
    const QByteArray bytes = contentsOf(path);
    QVERIFY(!bytes.isEmpty());

    QCOMPARE(readText(path), QString::fromUtf8(bytes));
}

// The setup word is also the file name used in the temporary folder, except for the device, whose
// absolute path is taken as it stands.
void tst_TextFile::refusesToOpen_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("loop of symbolic links") << QStringLiteral("loop");
    QTest::newRow("device /dev/zero") << QStringLiteral("/dev/zero");
}

void tst_TextFile::refusesToOpen()
{
    QFETCH(QString, setup);
    QTemporaryDir dir;
    // QDir returns an absolute argument unchanged, which the /dev/zero row needs; QTemporaryDir's
    // own filePath does not accept one.
    QString path = QDir(dir.path()).filePath(setup);
    if (setup == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(setup));
    if (setup == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    if (setup == u"loop") {
        // The two links point at each other, so following them never reaches a file.
        QVERIFY(QFile::link(QStringLiteral("loop2"), path));
        QVERIFY(QFile::link(QStringLiteral("loop"), dir.filePath(QStringLiteral("loop2"))));
    }
    const QStringList before = folderState(dir.path());
    bool sinkCalled = false;
    // A plain open of a FIFO waits for a writer, and /dev/zero never comes to an end, so a wrong
    // implementation would hang rather than fail.
    const Watchdog watchdog;

    const Outcome outcome
        = attempt([&] { TextFileReader::read(path, [&](QStringView) { sinkCalled = true; }); });

    QCOMPARE(outcome.type, QStringLiteral("EFOpenError"));
    QCOMPARE(outcome.message, QStringLiteral("Cannot open file ") + path);
    // The refusal must come before any text is delivered, so the caller has nothing to undo.
    QVERIFY(!sinkCalled);
    QCOMPARE(folderState(dir.path()), before);
}

// Reading is compatible with shared locks and refused under exclusive ones. The flock and fcntl
// kinds are listed separately because on a local Linux file system neither sees the other.
void tst_TextFile::respectsLocksOfOtherPrograms_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("readable");
    QTest::newRow("flock shared") << QStringLiteral("flock-shared") << true;
    QTest::newRow("fcntl read lock") << QStringLiteral("fcntl-read") << true;
    QTest::newRow("flock exclusive") << QStringLiteral("flock-exclusive") << false;
    QTest::newRow("fcntl write lock") << QStringLiteral("fcntl-write") << false;
}

void tst_TextFile::respectsLocksOfOtherPrograms()
{
    QFETCH(QString, lock);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.txt"));
    QVERIFY(writeFile(path, "locked\r\ntext"));
    // The holder must live until the read is over, since its destructor ends the lock.
    const LockHolder holder(path, lock);
    QVERIFY(holder.holds());

    const Outcome outcome = attempt([&] { QCOMPARE(readText(path), u"locked\ntext"_s); });

    QCOMPARE(outcome.type, readable ? QStringLiteral("none") : QStringLiteral("EFOpenError"));
    if (!readable)
        QCOMPARE(outcome.message, QStringLiteral("Cannot open file ") + path);
}

void tst_TextFile::holdsSharedLockWhileReading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.txt"));
    QVERIFY(writeFile(path, "text"));
    QByteArray flockWhileReading;
    QByteArray fcntlWhileReading;

    TextFileReader::read(path, [&](QStringView) {
        // The sink runs in the middle of the read, so the locks are probed while the reader still
        // has the file. An exclusive request conflicts even with a shared lock, hence the expected
        // busy.
        flockWhileReading = tryLockElsewhere(path, QStringLiteral("flock-exclusive"));
        fcntlWhileReading = tryLockElsewhere(path, QStringLiteral("fcntl-write"));
    });

    QCOMPARE(flockWhileReading, QByteArray("busy"));
    QCOMPARE(fcntlWhileReading, QByteArray("busy"));
    // After the read has returned, the same requests succeed, which shows that both locks were
    // given up.
    QCOMPARE(tryLockElsewhere(path, QStringLiteral("flock-exclusive")), QByteArray("locked"));
    QCOMPARE(tryLockElsewhere(path, QStringLiteral("fcntl-write")), QByteArray("locked"));
}

void tst_TextFile::reportsReadFailurePartWay_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("EIO on the third read") << EIO << QStringLiteral("EFOpenError");
    QTest::newRow("interrupted third read is retried") << EINTR << QStringLiteral("none");
}

void tst_TextFile::reportsReadFailurePartWay()
{
    QFETCH(int, error);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("failing.txt"));
    QVERIFY(writeFile(path, QByteArray(3 * mebibyte, 'x')));
    // The counter is shared so that copies of the hook count the same sequence of calls.
    auto reads = std::make_shared<int>(0);
    FileIo::Hooks hooks;
    hooks.read = [=](int fd, void *buffer, size_t size) -> ssize_t {
        // Only the third call fails. A retry is the fourth call and goes through, which is how the
        // EINTR row can still receive the whole file.
        if (++*reads == 3) {
            errno = error;
            return -1;
        }
        return ::read(fd, buffer, size);
    };
    const HookGuard guard(hooks);
    qsizetype received = 0;

    const Outcome result = attempt([&] {
        TextFileReader::read(
            path, [&](QStringView piece) { received += piece.size(); }, TextCodec::utf8());
    });

    QCOMPARE(result.type, outcome);
    if (outcome == u"none") {
        QCOMPARE(received, 3 * mebibyte);
    } else {
        QCOMPARE(result.message, QStringLiteral("Cannot open file ") + path);
        // Two reads of 1 MiB had been passed on before the third failed. A sink can therefore hold
        // part of a text when the exception arrives, and its caller must discard that part.
        QCOMPARE(received, 2 * mebibyte);
    }
}

void tst_TextFile::reportsOutOfMemoryWhileReading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QVERIFY(writeFile(path, "text"));

    // The sink stands in for memory running out while the text grows; the reader has to turn the
    // standard exception into its own type.
    const Outcome outcome
        = attempt([&] { TextFileReader::read(path, [](QStringView) { throw std::bad_alloc(); }); });

    QCOMPARE(outcome.type, QStringLiteral("EOutOfMemory"));
    QCOMPARE(outcome.message, QStringLiteral("Out of memory"));
}

void tst_TextFile::writesNewFileWithCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    const QString reference = dir.filePath(QStringLiteral("reference"));
    // An ordinary file created under the same umask gives the permissions that the new file should
    // have.
    QVERIFY(QFile(reference).open(QIODevice::WriteOnly));

    // Pieces of three units split the text without regard to words or breaks. LF, U+2028 and
    // U+2029 are each written as CR LF, so the last two units give two breaks.
    TextFileWriter::write(
        path, sourceOf(u"Zażółć\ngęślą\u2028jaźń\u2029\n"_s, 3), TextCodec::utf8());

    QCOMPARE(contentsOf(path),
        QByteArray("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\ng\xC4\x99\xC5\x9Bl\xC4\x85\r\nja\xC5\xBA"
                   "\xC5\x84\r\n\r\n"));
    QCOMPARE(statusOf(path).st_mode & 07777, statusOf(reference).st_mode & 07777);
    // Listing hidden entries as well shows that no temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ QStringLiteral("new.txt"), QStringLiteral("reference") }));
}

void tst_TextFile::writesEmptyTextAsEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    QVERIFY(writeFile(path, "old text\r\n"));

    // The source puts nothing in this case, yet the old content must go and the file must remain,
    // with size 0.
    TextFileWriter::write(path, sourceOf(QString()), TextCodec::utf8());

    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), 0);
}

// Modes are octal. The last row gives the file to another user, which needs root.
void tst_TextFile::keepsModeAndOwner_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("ownedByNobody");
    QTest::newRow("0640") << 0640u << false;
    QTest::newRow("0600") << 0600u << false;
    QTest::newRow("0775") << 0775u << false;
    QTest::newRow("another user's file, 0664") << 0664u << true;
}

void tst_TextFile::keepsModeAndOwner()
{
    QFETCH(uint, mode);
    QFETCH(bool, ownedByNobody);
    if (ownedByNobody && !runsAsRoot())
        QSKIP("giving a file to another user needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    QVERIFY(writeFile(path, "old"));
    const QByteArray name = QFile::encodeName(path);
    if (ownedByNobody)
        QCOMPARE(::chown(name.constData(), nobodyUid(), nogroupGid()), 0);
    // The mode is set explicitly because the one given at creation depends on the umask.
    QCOMPARE(::chmod(name.constData(), mode), 0);
    const struct stat before = statusOf(path);

    TextFileWriter::write(path, sourceOf(u"new\ntext"_s), TextCodec::utf8());

    const struct stat after = statusOf(path);
    QCOMPARE(contentsOf(path), QByteArray("new\r\ntext"));
    QCOMPARE(after.st_mode & 07777, mode);
    // A file newly created by the save would belong to the user running the test, so the owner and
    // group have to be carried over.
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList(QStringLiteral("kept.txt")));
}

// An access control list as the kernel stores it: a version, then tag, permissions and id
// for each entry.
QByteArray accessControlList(std::initializer_list<std::array<quint32, 3>> entries)
{
    QByteArray list;
    // Writes the lowest byte first: 0x1234 in two bytes becomes 34 12.
    const auto put = [&list](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            list.append(char(value >> (8 * i)));
    };
    // The version takes four bytes and an entry eight, so the five entries of the test below give
    // 44 bytes.
    put(2, 4);
    for (const auto &entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return list;
}

void tst_TextFile::keepsExtendedAttributes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("mode");
    QTest::newRow("desktop tags") << QByteArray("user.xdg.tags") << QByteArray("praca,pilne")
                                  << 0644u;
    // The explicit length keeps the zero bytes, which would otherwise end the value at once.
    QTest::newRow("binary value") << QByteArray("user.zapiskor.test")
                                  << QByteArray("\0\x01\xFF\0", 4) << 0600u;
    // Owner rw, the user nobody r, group r (mask r), others nothing.
    const quint32 none = ~0u;
    // With a mask in the list, the group digit of the mode shows the mask. The entries therefore
    // agree with 0640: 6 for the owner, 4 for the mask, 0 for others.
    QTest::newRow("access control list")
        << QByteArray("system.posix_acl_access")
        << accessControlList({ { 0x01, 6, none }, { 0x02, 4, quint32(nobodyUid()) },
               { 0x04, 4, none }, { 0x10, 4, none }, { 0x20, 0, none } })
        << 0640u;
}

void tst_TextFile::keepsExtendedAttributes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(uint, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tagged.txt"));
    QVERIFY(writeFile(path, "old"));
    const QByteArray file = QFile::encodeName(path);
    // The mode comes before the attribute, because changing the mode of a file that has an access
    // control list would alter the list's mask.
    QCOMPARE(::chmod(file.constData(), mode), 0);
    // A file system may not support the attribute at all; that is a reason to skip, not a failure
    // of the writer.
    if (::setxattr(file.constData(), name.constData(), value.constData(), size_t(value.size()), 0)
        != 0)
        QSKIP(qPrintable(QStringLiteral("this file system keeps no %1: %2")
                             .arg(QString::fromLatin1(name), qt_error_string(errno))));
    QCOMPARE(statusOf(path).st_mode & 07777, mode);

    TextFileWriter::write(path, sourceOf(u"new\ntext"_s), TextCodec::utf8());

    QCOMPARE(contentsOf(path), QByteArray("new\r\ntext"));
    QByteArray kept(256, '\0');
    const ssize_t length
        = ::getxattr(file.constData(), name.constData(), kept.data(), size_t(kept.size()));
    // A lost attribute makes getxattr return -1, taken here as length 0, so the comparison with
    // the non-empty value fails.
    QCOMPARE(kept.left(std::max<ssize_t>(length, 0)), value);
    QCOMPARE(statusOf(path).st_mode & 07777, mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList(QStringLiteral("tagged.txt")));
}

// The setup word says what to create as file.txt beforehand, and name is the path to save to,
// relative to the temporary folder.
void tst_TextFile::refusesToSave_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    // The folder stays writable, where renaming a new file over a read-only one would succeed. The
    // writer must therefore look at the file's own mode, and do so for root too, as this row is
    // not skipped there.
    QTest::newRow("read-only file") << QStringLiteral("read-only") << QStringLiteral("file.txt");
    QTest::newRow("missing folder") << QString() << QStringLiteral("missing/file.txt");
    QTest::newRow("folder as target") << QStringLiteral("folder") << QStringLiteral("file.txt");
    QTest::newRow("FIFO as target") << QStringLiteral("fifo") << QStringLiteral("file.txt");
    QTest::newRow("file as folder")
        << QStringLiteral("plain") << QStringLiteral("file.txt/inner.txt");
    QTest::newRow("name ending in a slash") << QString() << QStringLiteral("new/");
    // Linux file systems commonly limit a name to 255 bytes, and this one has 300.
    QTest::newRow("name too long") << QString() << QString(300, u'n');
    QTest::newRow("loop of symbolic links") << QStringLiteral("loop") << QStringLiteral("file.txt");
}

void tst_TextFile::refusesToSave()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("file.txt"));
    const QByteArray targetName = QFile::encodeName(target);
    if (setup == u"read-only" || setup == u"plain")
        QVERIFY(writeFile(target, "old text"));
    if (setup == u"read-only")
        QCOMPARE(::chmod(targetName.constData(), 0444), 0);
    if (setup == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("file.txt")));
    if (setup == u"fifo")
        QCOMPARE(::mkfifo(targetName.constData(), 0644), 0);
    if (setup == u"loop") {
        QVERIFY(QFile::link(QStringLiteral("other"), target));
        QVERIFY(QFile::link(QStringLiteral("file.txt"), dir.filePath(QStringLiteral("other"))));
    }
    const QString path = dir.filePath(name);
    const QStringList before = folderState(dir.path());
    // Opening a FIFO for writing waits for a reader, and there is none here.
    const Watchdog watchdog;

    const Outcome outcome
        = attempt([&] { TextFileWriter::write(path, sourceOf(u"new"_s), TextCodec::utf8()); });

    QCOMPARE(outcome.type, QStringLiteral("EFCreateError"));
    QCOMPARE(outcome.message,
        QStringLiteral("Cannot create file ") + QFileInfo(path).absoluteFilePath());
    // Refusal must leave no trace: neither a changed target nor a new file beside it.
    QCOMPARE(folderState(dir.path()), before);
}

// All four kinds refuse the save, the shared ones too, although those still allow reading:
// replacing content needs the file for the writer alone.
void tst_TextFile::refusesTargetLockedByAnotherProgram_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("flock shared") << QStringLiteral("flock-shared");
    QTest::newRow("flock exclusive") << QStringLiteral("flock-exclusive");
    QTest::newRow("fcntl read lock") << QStringLiteral("fcntl-read");
    QTest::newRow("fcntl write lock") << QStringLiteral("fcntl-write");
}

void tst_TextFile::refusesTargetLockedByAnotherProgram()
{
    QFETCH(QString, lock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.txt"));
    QVERIFY(writeFile(path, "old text"));
    const QStringList before = folderState(dir.path());
    const LockHolder holder(path, lock);
    QVERIFY(holder.holds());

    const Outcome outcome
        = attempt([&] { TextFileWriter::write(path, sourceOf(u"new"_s), TextCodec::utf8()); });

    QCOMPARE(outcome.type, QStringLiteral("EFCreateError"));
    QCOMPARE(outcome.message, QStringLiteral("Cannot create file ") + path);
    QCOMPARE(folderState(dir.path()), before);
}

void tst_TextFile::savesHardLinkedFileInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QString other = dir.filePath(QStringLiteral("b.txt"));
    // The old content is far longer than the 15 bytes saved below, so a writer that overwrites
    // without shortening the file would leave old bytes at the end.
    QVERIFY(writeFile(path, QByteArray(100000, 'o')));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = statusOf(path).st_ino;

    TextFileWriter::write(path, sourceOf(u"short\nnew text"_s), TextCodec::utf8());

    // Renaming a new file over this name would give it another inode and leave b.txt with the old
    // text. The unchanged inode, link count and content of b.txt show that the shared file itself
    // was written.
    QCOMPARE(statusOf(path).st_ino, inode);
    QCOMPARE(statusOf(other).st_ino, inode);
    QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
    QCOMPARE(contentsOf(other), QByteArray("short\r\nnew text"));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
}

// linkTarget is what the link contains, and pointee is the file that should hold the new text in
// the end.
void tst_TextFile::savesThroughSymbolicLinks_data()
{
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<QString>("pointee");
    QTest::addColumn<bool>("pointeeExists");
    QTest::newRow("relative link")
        << QStringLiteral("sub/real.txt") << QStringLiteral("sub/real.txt") << true;
    // The placeholder is replaced in the test, as the temporary folder does not exist yet when the
    // table is built.
    QTest::newRow("absolute link")
        << QStringLiteral("<dir>/sub/real.txt") << QStringLiteral("sub/real.txt") << true;
    QTest::newRow("chain of links")
        << QStringLiteral("sub/hop") << QStringLiteral("sub/real.txt") << true;
    QTest::newRow("link to a missing file")
        << QStringLiteral("sub/new.txt") << QStringLiteral("sub/new.txt") << false;
}

void tst_TextFile::savesThroughSymbolicLinks()
{
    QFETCH(QString, linkTarget);
    QFETCH(QString, pointee);
    QFETCH(bool, pointeeExists);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    if (pointeeExists)
        QVERIFY(writeFile(dir.filePath(pointee), "old"));
    // A relative target is resolved from the folder of the link, so hop leads to sub/real.txt. It
    // is created for all rows, and in the last one it leads nowhere.
    QVERIFY(QFile::link(QStringLiteral("real.txt"), dir.filePath(QStringLiteral("sub/hop"))));
    linkTarget.replace(QStringLiteral("<dir>"), dir.path());
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(linkTarget, link));

    TextFileWriter::write(link, sourceOf(u"new\ntext"_s), TextCodec::utf8());

    // The link must remain a link; renaming a new file onto its path would replace it and leave
    // the pointee untouched.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), QDir(dir.path()).absoluteFilePath(linkTarget));
    QCOMPARE(contentsOf(dir.filePath(pointee)), QByteArray("new\r\ntext"));
    const QDir sub(dir.filePath(QStringLiteral("sub")));
    // The two entries are hop and the saved file. The System filter is needed because a link that
    // leads nowhere is not listed without it.
    QCOMPARE(
        sub.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        2);
}

// Four failures are tried both ways of saving: a hard-linked file is written in place, another is
// replaced by a new one.
void tst_TextFile::keepsOldFileWhenStoringFails_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<QString>("failure");
    for (const bool hardLinked : { false, true }) {
        const char *mode = hardLinked ? "in place" : "replacement";
        QTest::addRow("%s: no space after 1 MiB", mode) << hardLinked << QStringLiteral("ENOSPC");
        QTest::addRow("%s: write stores nothing", mode) << hardLinked << QStringLiteral("zero");
        QTest::addRow("%s: I/O error", mode) << hardLinked << QStringLiteral("EIO");
        QTest::addRow("%s: fsync fails", mode) << hardLinked << QStringLiteral("fsync");
    }
    // Saving in place keeps the inode and has no such step, so this failure is listed for
    // replacement alone.
    QTest::newRow("replacement: rename fails") << false << QStringLiteral("rename");
}

void tst_TextFile::keepsOldFileWhenStoringFails()
{
    QFETCH(bool, hardLinked);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // The new text is longer than the old 2 MiB and 5 bytes, so an interrupted save in place may
    // have changed both content and length, and both must be as before.
    QVERIFY(writeFile(path, QByteArray(2 * mebibyte + 5, 'o')));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    if (hardLinked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("b.txt"))).constData()),
            0);
    const QStringList before = folderState(dir.path());
    FileIo::Hooks hooks;
    // The first mebibyte is stored before the error, so the failure strikes after real data has
    // been written.
    if (failure == u"ENOSPC")
        hooks = failingWrites(mebibyte, ENOSPC);
    if (failure == u"zero")
        hooks = failingWrites(mebibyte, 0);
    if (failure == u"EIO")
        hooks = failingWrites(1000, EIO);
    // The data has been written by then, but the system does not confirm that it reached the disk,
    // and the save must count as failed.
    if (failure == u"fsync")
        hooks.fsync = [](int) {
            errno = EIO;
            return -1;
        };
    if (failure == u"rename")
        hooks.rename = [](const char *, const char *) {
            errno = EXDEV;
            return -1;
        };
    const HookGuard guard(hooks);

    const Outcome outcome = attempt([&] {
        TextFileWriter::write(path, sourceOf(polishText(3 * mebibyte)), TextCodec::utf8());
    });

    // Failures of storing share one type and message, distinct from the EFCreateError of a target
    // refused beforehand.
    QCOMPARE(outcome.type, QStringLiteral("EOutOfResources"));
    QCOMPARE(outcome.message, QStringLiteral("Failed to Save Stream"));
    QCOMPARE(folderState(dir.path()), before);
}

void tst_TextFile::completesShortWrites_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("replacement") << false;
    QTest::newRow("in place") << true;
}

void tst_TextFile::completesShortWrites()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(path, "old"));
    if (hardLinked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("b.txt"))).constData()),
            0);
    FileIo::Hooks hooks;
    // A write may store less than asked without being an error, and the writer has to go on from
    // the first byte not stored.
    hooks.write = [](int fd, const void *buffer, size_t size) {
        return ::write(fd, buffer, std::min<size_t>(size, 4093));
    };
    const HookGuard guard(hooks);
    // The text is 4000 lines of 37 saved bytes, 148000 in all, which takes at least 37 writes of
    // up to 4093 bytes.
    const QString text = polishText(100000);

    TextFileWriter::write(path, sourceOf(text), TextCodec::utf8());

    QCOMPARE(contentsOf(path), text.toUtf8().replace("\n", "\r\n"));
}

// The reason is the part of the message after the path; it names the character and the encoding.
void tst_TextFile::refusesCharactersTheEncodingLacks_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("euro sign in ISO-8859-2")
        << false << QByteArray("ISO-8859-2") << u"ąę\n€"_s
        << QStringLiteral("the character U+20AC cannot be written in the ISO-8859-2 encoding");
    QTest::newRow("euro sign in ISO-8859-2, in place")
        << true << QByteArray("ISO-8859-2") << u"ąę\n€"_s
        << QStringLiteral("the character U+20AC cannot be written in the ISO-8859-2 encoding");
    QTest::newRow("lone surrogate in UTF-8")
        << false << QByteArray("UTF-8") << u"ab"_s + QChar(0xDC41)
        << QStringLiteral("the character U+DC41 cannot be written in the UTF-8 encoding");
}

void tst_TextFile::refusesCharactersTheEncodingLacks()
{
    QFETCH(bool, hardLinked);
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(path, "old text"));
    if (hardLinked)
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("b.txt"))).constData()),
            0);
    const QStringList before = folderState(dir.path());

    // Pieces of a single unit let the encoder accept the first characters before it meets the one
    // it must refuse, so the old file has to survive a save already under way.
    const Outcome outcome = attempt(
        [&] { TextFileWriter::write(path, sourceOf(text, 1), TextCodec::forName(charset)); });

    QCOMPARE(outcome.type, QStringLiteral("EFCreateError"));
    QCOMPARE(outcome.message, QStringLiteral("Cannot save file %1: %2").arg(path, reason));
    QCOMPARE(folderState(dir.path()), before);
}

void tst_TextFile::reportsOutOfMemoryWhileSaving()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(path, "old text"));
    const QStringList before = folderState(dir.path());

    const Outcome outcome = attempt([&] {
        // The source fails after delivering a piece, so the writer has work to undo as well as an
        // exception to translate.
        TextFileWriter::write(path, [](const TextFileWriter::Emit &put) {
            put(u"first piece"_s);
            throw std::bad_alloc();
        });
    });

    QCOMPARE(outcome.type, QStringLiteral("EOutOfMemory"));
    QCOMPARE(outcome.message, QStringLiteral("Out of memory"));
    QCOMPARE(folderState(dir.path()), before);
}

// A small tmpfs of its own, mounted in a private mount namespace by the helper's wrapper.
void tst_TextFile::keepsOldFileOnFullDisk()
{
    QTemporaryDir dir;
    QProcess process;
    // unshare gives the shell root rights within its own user namespace, enough to mount without
    // real root. The first argument after the script is its $0, the folder to mount on, and the
    // next is $1, this program.
    process.start(QStringLiteral("unshare"),
        { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral(
                "mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$1\" --helper full-disk \"$0\""),
            dir.path(), QCoreApplication::applicationFilePath() });
    QVERIFY(process.waitForFinished(120000));
    const QStringList lines
        = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Without this first line the helper never ran, for example where user namespaces are not
    // permitted, so the test is skipped.
    if (lines.value(0) != u"mounted")
        QSKIP(qPrintable(
            u"no private tmpfs here: "_s + QString::fromUtf8(process.readAllStandardError())));

    // The third scenario succeeds on the full disk because 1000 bytes fit in the space the 64 KiB
    // file already occupies. Its empty message explains the blank before the semicolon.
    QCOMPARE(lines.mid(1),
        QStringList(
            { QStringLiteral("replacement: EOutOfResources Failed to Save Stream; folder same"),
                QStringLiteral("in place: EOutOfResources Failed to Save Stream; folder same"),
                QStringLiteral("in place, shorter text: none ; saved") }));
}

// An empty fileOwner means that no file exists beforehand. The outcome is the class of the
// exception, or "none" for a save that works.
void tst_TextFile::obeysPermissionsOfUnprivilegedUser_data()
{
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<QString>("fileOwner");
    QTest::addColumn<uint>("fileMode");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("new file in root's folder")
        << 0755u << QString() << 0u << QStringLiteral("EFCreateError");
    QTest::newRow("root's file without write permission")
        << 0777u << QStringLiteral("root") << 0644u << QStringLiteral("EFCreateError");
    // A replacement made by the user nobody would belong to nobody, as an unprivileged user cannot
    // give files away, so the owner survives just by writing in place.
    QTest::newRow("root's file writable by all: owner kept")
        << 0777u << QStringLiteral("root") << 0666u << QStringLiteral("none");
    // No new file can be created beside this one, which again leaves writing in place.
    QTest::newRow("own file in a folder refusing new files")
        << 0755u << QStringLiteral("nobody") << 0644u << QStringLiteral("none");
}

// The save runs in this test program started as user nobody.
void tst_TextFile::obeysPermissionsOfUnprivilegedUser()
{
    QFETCH(uint, folderMode);
    QFETCH(QString, fileOwner);
    QFETCH(uint, fileMode);
    QFETCH(QString, outcome);
    if (!runsAsRoot())
        QSKIP("starting a program as another user needs root");
    QTemporaryDir dir;
    // QTemporaryDir opens its folder to the owner alone, so nobody could not reach the file inside
    // without this.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
    const QString path = folder + QStringLiteral("/file.txt");
    const QByteArray name = QFile::encodeName(path);
    if (!fileOwner.isEmpty()) {
        QVERIFY(writeFile(path, "old text"));
        if (fileOwner == u"nobody")
            QCOMPARE(::chown(name.constData(), nobodyUid(), nogroupGid()), 0);
        QCOMPARE(::chmod(name.constData(), fileMode), 0);
    }
    const QStringList before = folderState(dir.path());
    const struct stat old = statusOf(path);

    QProcess process;
    // Clearing the supplementary groups keeps root's groups from granting access that the user
    // nobody would not have.
    process.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--helper"), QStringLiteral("save"), path,
            QStringLiteral("new\ntext") });
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A missing report means that the helper did not get as far as saving, for instance because
    // nobody may not read this program's file.
    if (!output.startsWith(u"outcome "))
        QSKIP(qPrintable(u"cannot run this program as nobody: "_s
            + QString::fromUtf8(process.readAllStandardError())));

    if (outcome == u"none") {
        QCOMPARE(output, QStringLiteral("outcome none"));
        QCOMPARE(contentsOf(path), QByteArray("new\r\ntext"));
        const struct stat now = statusOf(path);
        // The same inode shows that the file was written in place and not replaced.
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(now.st_uid, old.st_uid);
        QCOMPARE(now.st_mode, old.st_mode);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList(QStringLiteral("file.txt")));
    } else {
        QCOMPARE(output, QStringLiteral("outcome %1 Cannot create file %2").arg(outcome, path));
        QCOMPARE(folderState(dir.path()), before);
    }
}

// The buffer column is what the hook copies into the caller's list, and listed is the count it
// returns, which may be smaller.
void tst_TextFile::judgesGroupsByTheListedOnly_data()
{
    QTest::addColumn<QList<gid_t>>("buffer");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("member");
    // The group asked about is 4242; the list is counted as three long.
    QTest::newRow("listed") << QList<gid_t> { 7, 4242, 9 } << 3 << true;
    QTest::newRow("list shorter than counted") << QList<gid_t> { 7 } << 1 << false;
    // The group does stand in memory here, but past the returned count of 1, so it must not be
    // taken for a listed one.
    QTest::newRow("group behind the listed part") << QList<gid_t> { 7, 4242 } << 1 << false;
    QTest::newRow("listing fails") << QList<gid_t> {} << -1 << false;
}

// The list of supplementary groups can change between counting and reading it.
void tst_TextFile::judgesGroupsByTheListedOnly()
{
    QFETCH(QList<gid_t>, buffer);
    QFETCH(int, listed);
    QFETCH(bool, member);
    // If this were the effective group, membership would hold whatever the list says, and the rows
    // expecting false would be wrong.
    QVERIFY(getegid() != 4242);

    FileIo::Hooks hooks;
    hooks.getgroups = [&](int size, gid_t *list) {
        // A size of 0 asks for the count alone and leaves the list alone. The buffers have at most
        // three entries, so the copy below fits in a list of the promised length.
        if (size == 0)
            return 3;
        std::copy(buffer.cbegin(), buffer.cend(), list);
        return listed;
    };
    const HookGuard guard(hooks);
    QCOMPARE(SaveTarget::isMemberOf(4242), member);
    // The effective group counts even in the row where the listing fails.
    QVERIFY(SaveTarget::isMemberOf(getegid()));
}

// The sizes are built around the 1 MiB pieces in which files are read; pieceSize sets how the text
// is then handed to the writer.
void tst_TextFile::roundTripsGeneratedCorpus_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("pieceSize");

    const QByteArray utf8("UTF-8");
    QTest::newRow("random bytes") << utf8 << randomBytes(1, 5000) << qsizetype(7);
    QTest::newRow("random bytes over several pieces")
        << utf8 << randomBytes(2, 3 * mebibyte + 17) << qsizetype(65537);
    // The CR is byte 1048576, the last of the first piece, so the decoder must remember it to join
    // it with the LF that opens the next.
    QTest::newRow("CR ends a piece, LF starts the next")
        << utf8 << QByteArray(mebibyte - 1, 'a') + "\r\nb" << qsizetype(mebibyte);
    QTest::newRow("CR ends a piece, CR starts the next")
        << utf8 << QByteArray(mebibyte - 1, 'a') + "\r\rb" << qsizetype(mebibyte);
    // Reading splits the four bytes two and two. Writing in pieces of one unit less than a
    // mebibyte then splits the surrogate pair as well, since the high half is the last unit of the
    // first piece.
    QTest::newRow("character split between pieces")
        << utf8 << QByteArray(mebibyte - 2, 'a') + "\xF0\x9F\x98\x80z" << qsizetype(mebibyte - 1);
    // E2 is the last byte of the first piece and 82 the first of the next, so the break in the
    // sequence shows itself only at the z.
    QTest::newRow("truncated sequence ends a piece")
        << utf8 << QByteArray(mebibyte - 1, 'a') + "\xE2\x82z" << qsizetype(mebibyte);
    QTest::newRow("file ends in CR") << utf8 << QByteArray("last line\r") << qsizetype(3);
    QTest::newRow("file ends in a truncated sequence")
        << utf8 << QByteArray("x\xF0\x9F") << qsizetype(1);
    QTest::newRow("only zero bytes") << utf8 << QByteArray(1000, '\0') << qsizetype(100);
    QTest::newRow("ISO-8859-2 random bytes")
        << QByteArray("ISO-8859-2") << randomBytes(3, 50000) << qsizetype(999);
    QTest::newRow("windows-1250 random bytes")
        << QByteArray("windows-1250") << randomBytes(4, 50000) << qsizetype(1000);
}

void tst_TextFile::roundTripsGeneratedCorpus()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, pieceSize);
    const TextCodec codec = TextCodec::forName(charset);
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original"));
    const QString saved = dir.filePath(QStringLiteral("saved"));
    QVERIFY(writeFile(original, bytes));

    const QString text = readText(original, codec);
    TextFileWriter::write(saved, sourceOf(text, pieceSize), codec);
    // Saving over the original tests replacement of an existing file, while the save before it
    // tests creation. The text is already in memory, so overwriting its source does no harm.
    TextFileWriter::write(original, sourceOf(text, pieceSize), codec);

    const QByteArray expected = withCrLf(bytes);
    QVERIFY(contentsOf(saved) == expected);
    QVERIFY(contentsOf(original) == expected);
}

// The rows depend on the machine, as they are whatever readable files these two folders hold.
void tst_TextFile::roundTripsSystemFiles_data()
{
    QTest::addColumn<QString>("path");
    const QFileInfoList files
        = QDir(QStringLiteral("/etc"))
              .entryInfoList({ QStringLiteral("*.conf") }, QDir::Files | QDir::Readable)
        + QDir(QStringLiteral("/usr/share/common-licenses"))
              .entryInfoList(QDir::Files | QDir::Readable);
    for (const QFileInfo &file : files)
        QTest::newRow(qPrintable(file.absoluteFilePath())) << file.absoluteFilePath();
    // One row with an empty path stands for finding nothing, and the test turns it into a skip
    // with a reason.
    if (files.isEmpty())
        QTest::newRow("no system text files") << QString();
}

void tst_TextFile::roundTripsSystemFiles()
{
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("no text files under /etc or /usr/share/common-licenses");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy"));
    const QByteArray bytes = contentsOf(path);

    // The system's file is only read; the save goes to a copy in the temporary folder.
    TextFileWriter::write(copy, sourceOf(readText(path), 4097), TextCodec::utf8());

    QVERIFY(contentsOf(copy) == withCrLf(bytes));
}

namespace {

// Takes a lock as another program would: try-lock reports and ends, hold-lock keeps the lock
// until its standard input closes.
int lockHelper(const QStringList &arguments)
{
    const QByteArray path = QFile::encodeName(arguments.value(1));
    const QString kind = arguments.value(2);
    // A write lock through fcntl needs a descriptor open for writing, and the other kinds manage
    // with reading. If the open fails, the lock calls fail on the descriptor -1 and the answer is
    // busy.
    const int fd = ::open(path.constData(), kind == u"fcntl-write" ? O_RDWR : O_RDONLY);
    bool locked = false;
    if (kind.startsWith(u"flock")) {
        // LOCK_NB makes a conflicting lock an immediate failure instead of a wait, so the helper
        // can report it.
        locked = ::flock(fd, (kind == u"flock-shared" ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
    } else {
        // The zeroed start and length, counted from the beginning of the file, cover the whole
        // file however long it becomes.
        struct flock record = {};
        record.l_type = kind == u"fcntl-read" ? F_RDLCK : F_WRLCK;
        record.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_SETLK, &record) == 0;
    }
    std::printf(locked ? "locked\n" : "busy\n");
    // Output to a pipe is buffered. Without the flush the parent would wait for the line while
    // this process waits for its input to close.
    std::fflush(stdout);
    if (locked && arguments.value(0) == u"hold-lock") {
        char ignored;
        // The read returns 0 when the parent closes the channel; leaving the process then releases
        // the lock.
        while (::read(STDIN_FILENO, &ignored, 1) > 0) { }
    }
    return 0;
}

// Prints the outcome as one line starting with "outcome", the word by which the parent recognises
// that the helper ran. On success the message is empty and the parent trims the blank left at the
// end.
int saveHelper(const QStringList &arguments)
{
    const QString text = arguments.value(2);
    const Outcome outcome = attempt(
        [&] { TextFileWriter::write(arguments.value(1), sourceOf(text), TextCodec::utf8()); });
    std::printf("outcome %s %s\n", qPrintable(outcome.type), qPrintable(outcome.message));
    return 0;
}

void fillUp(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'f');
    // The flush passes the block from QFile's own buffer to the system, so a full disk is noticed
    // at this block and ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) { }
}

// Builds a 64 KiB file, fills the rest of the disk, tries to save and describes the result. The
// text is plain ASCII, so textSize is also its length in bytes.
QString fullDiskScenario(const QString &folder, bool hardLinked, qsizetype textSize)
{
    const QString path = folder + QStringLiteral("/a.txt");
    if (!writeFile(path, QByteArray(64 * 1024, 'o')))
        return QStringLiteral("cannot write %1").arg(path);
    if (hardLinked
        && ::link(QFile::encodeName(path).constData(),
               QFile::encodeName(folder + QStringLiteral("/b.txt")).constData())
            != 0)
        return QStringLiteral("cannot link %1").arg(path);
    // The filler comes after the file and its link, which need space themselves, and before the
    // state is taken, so that it belongs to the state compared.
    fillUp(folder + QStringLiteral("/filler"));
    const QStringList before = folderState(folder);
    const Outcome outcome = attempt(
        [&] { TextFileWriter::write(path, sourceOf(QString(textSize, u'n')), TextCodec::utf8()); });
    const bool same = folderState(folder) == before;
    const bool saved = contentsOf(path) == QByteArray(textSize, 'n');
    // Emptying the folder frees the disk for the next scenario, so both judgements above have to
    // be made first.
    for (const QString &name :
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(folder + u'/' + name);
    // An unchanged folder is reported ahead of a saved text; anything else counts as changed.
    return QStringLiteral("%1 %2; %3")
        .arg(outcome.type, outcome.message,
            same        ? u"folder same"_s
                : saved ? u"saved"_s
                        : u"folder changed"_s);
}

int fullDiskHelper(const QStringList &arguments)
{
    const QString folder = arguments.value(1);
    // This line tells the parent that the mount worked and must come first. The 512 KiB scenarios
    // cannot fit beside the filler on a disk of 1 MiB.
    std::printf("mounted\n");
    std::printf("replacement: %s\n", qPrintable(fullDiskScenario(folder, false, 512 * 1024)));
    std::printf("in place: %s\n", qPrintable(fullDiskScenario(folder, true, 512 * 1024)));
    std::printf("in place, shorter text: %s\n", qPrintable(fullDiskScenario(folder, true, 1000)));
    return 0;
}

// Dropping the program name and --helper makes the mode argument 0, the path or folder 1 and the
// lock kind or text 2. An unknown mode exits with 2.
int runHelper(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(2);
    const QString mode = arguments.value(0);
    if (mode == u"hold-lock" || mode == u"try-lock")
        return lockHelper(arguments);
    if (mode == u"save")
        return saveHelper(arguments);
    if (mode == u"full-disk")
        return fullDiskHelper(arguments);
    return 2;
}

} // namespace

// Besides the tests, this program plays the other programs and users the tests need when
// started with --helper.
int main(int argc, char *argv[])
{
    // Must be decided before Qt Test sees the arguments, as it would not know this option.
    if (argc > 1 && qstrcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    QCoreApplication app(argc, argv);
    tst_TextFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfile.moc"
