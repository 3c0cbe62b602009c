// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fileio.h"
#include "hookguard.h"
#include "keyboard.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testfiles.h"
#include "testmain.h"
#include "textoffsets.h"
#include "tform1.h"
#include "tmenuitem.h"
#include "topendialog.h"
#include "trichedit.h"
#include "tsavedialog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lines as the user sees them, a long line whole.
QStringList blockTexts(const QTextDocument *document)
{
    // characterCount() also counts the separator that ends the last block, so "abc" gives 4 and
    // the text ends at 3. An empty document gives 1, and the result is one empty line.
    return TextOffsets::text(*document, 0, document->characterCount() - 1).split(u'\n');
}

// Short lines of ASCII filling exactly size bytes.
QByteArray lines(qsizetype size)
{
    // One repetition more than the division gives is always enough to cut from. For 100 bytes, 100
    // / 64 + 1 makes two lines or 128 bytes, cut to one whole line and 36 letters.
    QByteArray bytes = QByteArray(63, 'x').append('\n').repeated(size / 64 + 1);
    bytes.truncate(size);
    return bytes;
}

// About five megabytes of lines in every shape a file may bring.
QByteArray mixedFile()
{
    // The zero byte needs an explicit length, or the array would be empty. The last part is the
    // first byte of a two-byte character that is never completed, because no part or break begins
    // with a continuation byte.
    const QList<QByteArray> parts { "Zażółć gęślą jaźń", "plain ASCII words", "\t\x01\x1F\x7F",
        "\xC2\xA0", "\xF0\x9F\x98\x80", "\xFF\xFE", QByteArray("\0", 1), "\xE2\x80\xA8",
        "\xEF\xB7\x90", "\xEF\xBB\xBF", "<b>markup</b>", "\xC3" };
    // The empty break lets one line run on into the next, so some lines grow longer than 39
    // pieces.
    const QList<QByteArray> breaks { "\r\n", "\n", "\r", "\n\r", "" };
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20260101);
    QByteArray bytes;
    while (bytes.size() < 5 * 1000 * 1000) {
        const int pieces = random.bounded(1, 40);
        for (int i = 0; i < pieces; ++i)
            bytes += parts[random.bounded(int(parts.size()))];
        bytes += breaks[random.bounded(int(breaks.size()))];
    }
    return bytes;
}

// Answers the file dialogs as a person would: types a path into the name field and
// presses Return, picks a listed file, or presses Escape. Message boxes are acknowledged.
class DialogUser
{
public:
    // Steps are queued, and each file dialog takes one from the front. The path must not be null,
    // because type() reads a null path as Escape.
    void willType(const QString &path) { m_steps.append(Step { path, false }); }
    // Goes to the file's folder, shows every file and confirms the file from the list.
    void willPick(const QString &path) { m_steps.append(Step { path, true }); }
    // The path of a default Step is null, which is what makes type() press Escape.
    void willCancel() { m_steps.append(Step {}); }

    // The names and types the file dialogs proposed, in order.
    QStringList proposedNames() const { return m_proposedNames; }
    QList<int> proposedTypeRows() const { return m_proposedTypeRows; }

    // Notes what the dialog proposes before touching it, then plays the next step and returns the
    // dialog's own result. A step that the dialog does not accept thus ends as a rejection, not as
    // a success.
    int answer(QDialog &dialog)
    {
        auto *fileDialog = qobject_cast<QFileDialog *>(&dialog);
        auto *nameField = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *typeList = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // A dialog without these parts counts as a message box: it is accepted without being shown
        // and uses up no step.
        if (!fileDialog || !nameField || !typeList)
            return QDialog::Accepted;
        m_proposedNames << nameField->text();
        m_proposedTypeRows << typeList->currentIndex();
        // With no step left the dialog is cancelled, so a dialog that the test did not plan for
        // opens or saves nothing.
        const Step step = m_steps.isEmpty() ? Step {} : m_steps.takeFirst();
        dialog.open();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return QDialog::Rejected;
        if (step.pickFromList)
            pick(*fileDialog, *nameField, *typeList, step.path);
        else
            type(*nameField, step.path);
        // A dialog that stays open, for example after a pick that found no file, is rejected here
        // so that the test can go on.
        if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, fileDialogTimeout))
            dialog.reject();
        return dialog.result();
    }

private:
    // A null path means cancel, whatever pickFromList says by default; an empty but non-null path
    // would still be confirmed with Return.
    struct Step
    {
        QString path;
        bool pickFromList = false;
    };

    static void type(QLineEdit &nameField, const QString &path)
    {
        nameField.setFocus();
        if (!path.isNull()) {
            // Selecting everything first makes the typed path replace the proposed name instead of
            // being added to it.
            QTest::keyClick(&nameField, Qt::Key_A, Qt::ControlModifier);
            typeText(&nameField, path);
        }
        QTest::keyClick(&nameField, path.isNull() ? Qt::Key_Escape : Qt::Key_Return);
    }

    // Typing the folder and pressing Return moves the dialog there without closing it, after which
    // the file can be chosen from the list. If a widget is missing or the file does not turn up,
    // the method just returns and answer() rejects the dialog after its own wait.
    static void pick(
        QFileDialog &dialog, QLineEdit &nameField, QComboBox &typeList, const QString &path)
    {
        type(nameField, QFileInfo(path).absolutePath());
        typeList.setFocus();
        // End selects the last file type, the one that willPick() counts on to show every file.
        QTest::keyClick(&typeList, Qt::Key_End);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
        auto *model = dialog.findChild<QFileSystemModel *>();
        if (!list || !model)
            return;
        // QFileSystemModel reads folders in the background, so a valid index is not enough. The
        // view must also have moved to the file's folder, the row must not be hidden by the file
        // type, and the row must have a place in the layout to click on.
        const auto listed = [&] {
            const QModelIndex file = model->index(path);
            return file.isValid() && list->rootIndex() == file.parent()
                && !list->isRowHidden(file.row()) && list->visualRect(file).isValid();
        };
        if (!QTest::qWaitFor(listed, fileDialogTimeout))
            return;
        // The index is looked up again because the model may change while the wait handles events,
        // and a QModelIndex should not be kept across such changes.
        const QModelIndex file = model->index(path);
        // The click below uses viewport coordinates, so a file further down the list has to be
        // scrolled into view first.
        list->scrollTo(file);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(file).center());
        QTest::keyClick(list, Qt::Key_Return);
    }

    QList<Step> m_steps;
    QStringList m_proposedNames;
    QList<int> m_proposedTypeRows;
};

} // namespace

// Each test works in a temporary folder of its own with a new application and a shown main window.
// Commands run through the real menu items, while a DialogUser holds the answers queued
// beforehand; the checks then look at the edit area, the files on disk and the dialogs that
// appeared.
class tst_OpenAndSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openReplacesTextAndRaisesLimit();
    void saveWritesCrLf();
    void roundTripKeepsEveryByte_data();
    void roundTripKeepsEveryByte();
    void roundTripOfSystemTextFiles_data();
    void roundTripOfSystemTextFiles();
    void failedOpenKeepsTextAndLimit_data();
    void failedOpenKeepsTextAndLimit();
    void folderReturnedByDialogIsNotOpened();
    void failedSaveLeavesFolderAsItWas_data();
    void failedSaveLeavesFolderAsItWas();
    void formattedTextIsSavedAsPlainText();
    void pastedFormattedTextIsSavedAsPlainText();
    void fileSeparatorsStayWhileUserBreaksBecomeCrLf();
    void rtfFileShowsItsMarkup();
    void busyCursorWhileFilesMove();
    void saveDialogStillProposesUntitledAfterOpen();
    void saveRightAfterStartWritesEmptyFile();
    void cancellingTouchesNothing_data();
    void cancellingTouchesNothing();

private:
    TRichEdit *edit() const { return Form1->RichEdit1; }
    QString path(const QString &name) const { return m_folder->filePath(name); }
    void open(DialogUser &user) { runCommand(Form1->Otwrz1, user); }
    void save(DialogUser &user) { runCommand(Form1->Zapisz1, user); }
    void runCommand(TMenuItem *item, DialogUser &user);
    void expectNoMessage();

    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Holds the dialogs of the latest runCommand() only, in the order shown: the file dialog at 0
    // and, after a failure, the message box at 1.
    QList<ModalSpy::Shown> m_shown;
};

void tst_OpenAndSave::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_shown.clear();
    m_application = std::make_unique<TApplication>();
    m_application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void tst_OpenAndSave::cleanup()
{
    m_application.reset();
    Form1 = nullptr;
    // Takes back the read-only mode set by failedSaveLeavesFolderAsItWas() before the folder is
    // removed. In other tests the file does not exist and the call merely returns false, which is
    // ignored.
    if (m_folder)
        QFile::setPermissions(
            path(QStringLiteral("tylko do odczytu.txt")), QFile::ReadOwner | QFile::WriteOwner);
    m_folder.reset();
}

// The spy lives for this one command, so its record is copied to m_shown for the checks that
// follow. The user is held by reference, which lets one DialogUser serve several commands and keep
// its list of proposals.
void tst_OpenAndSave::runCommand(TMenuItem *item, DialogUser &user)
{
    ModalSpy spy([&user](QDialog &dialog) { return user.answer(dialog); });
    item->action()->trigger();
    m_shown = spy.shown();
}

void tst_OpenAndSave::expectNoMessage()
{
    // A failed check returns from this helper only: the test is marked as failed, but its body
    // runs on.
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown[0].fileDialog);
}

void tst_OpenAndSave::openReplacesTextAndRaisesLimit()
{
    QTest::keyClicks(edit(), QStringLiteral("stary tekst"));
    QVERIFY(writeFile(path("pierwszy.txt"), "Zażółć\r\ngęślą\r\n"));
    const QByteArray large(70000, 'x');
    QVERIFY(writeFile(path("drugi.txt"), "duży\n" + large));

    DialogUser user;
    user.willType(path("pierwszy.txt"));
    open(user);
    expectNoMessage();
    // The break at the end of the file opens a third line, which is empty.
    QCOMPARE(blockTexts(edit()->document()), (QStringList { "Zażółć", "gęślą", "" }));
    QCOMPARE(edit()->textLimit(), TRichEdit::raisedTextLimit);
    // Loading leaves nothing to undo: the old text is gone for good.
    QVERIFY(!edit()->document()->isUndoAvailable());
    edit()->undo();
    QCOMPARE(blockTexts(edit()->document()), (QStringList { "Zażółć", "gęślą", "" }));

    user.willType(path("drugi.txt"));
    open(user);
    expectNoMessage();
    QCOMPARE(blockTexts(edit()->document()), (QStringList { "duży", QString::fromLatin1(large) }));
    QCOMPARE(edit()->textLimit(), TRichEdit::raisedTextLimit);

    // The opened text can be edited as any other.
    edit()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit(), QStringLiteral("A"));
    QCOMPARE(edit()->document()->firstBlock().text(), QStringLiteral("Aduży"));
    // Undo takes back the typed letter alone, as the loading before it is not an undo step.
    edit()->undo();
    QCOMPARE(edit()->document()->firstBlock().text(), QStringLiteral("duży"));
}

void tst_OpenAndSave::saveWritesCrLf()
{
    QTest::keyClicks(edit(), QStringLiteral("pierwsza"));
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("trzecia"));
    DialogUser user;
    user.willType(path("zapis.txt"));
    save(user);
    expectNoMessage();
    // Two presses of Return leave one empty line between the words, and no break is added after
    // the last line.
    QCOMPARE(contentsOf(path("zapis.txt")), QByteArray("pierwsza\r\n\r\ntrzecia"));
}

// The rows give only the bytes of the source file; the test works out the expected copy with
// withCrLf(), so the copy need not equal its source.
void tst_OpenAndSave::roundTripKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("jeden\r\ndwa\r\n");
    QTest::newRow("lone CR") << QByteArray("jeden\rdwa\r\rtrzy");
    QTest::newRow("lone LF") << QByteArray("jeden\ndwa\n\ntrzy");
    QTest::newRow("LF CR") << QByteArray("a\n\rb\n\r");
    QTest::newRow("CR last") << QByteArray("abc\r");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("breaks only") << QByteArray("\n\n\r\r\n");
    QTest::newRow("no final break") << QByteArray("a\r\nb");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // b is one of them.
    QTest::newRow("no-break space") << QByteArray("a\xC2\xA0"
                                                  "b\xC2\xA0");
    QTest::newRow("tabs and control characters")
        << QByteArray("\ta\x01\x07\x08\x0B\x0C\x1B\x7F\xC2\x85\xC2\x9F\t");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFtekst\r\n\xEF\xBB\xBF");
    QTest::newRow("invalid bytes")
        << QByteArray("a\xFF\xFE"
                      "b\xC0\xAF\xED\xA0\x80\x80\xC3(\xF8\x88\x80\x80\x80\xE2\x82");
    // The length is given because the constructor would otherwise stop at the first zero byte and
    // leave only the letter a.
    QTest::newRow("zero bytes") << QByteArray("a\0b\0\0\n\0", 7);
    QTest::newRow("line and paragraph separators") << QByteArray("a\xE2\x80\xA8"
                                                                 "b\xE2\x80\xA9"
                                                                 "c");
    QTest::newRow("U+FDD0 and U+FDD1") << QByteArray("a\xEF\xB7\x90"
                                                     "b\xEF\xB7\x91"
                                                     "c");
    QTest::newRow("U+FFFC, U+FFFF, U+FEFF, surrogate pair")
        << QByteArray("\xEF\xBF\xBC\xEF\xBF\xBF\xEF\xBB\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    QTest::newRow("Polish text") << QByteArray("Zażółć gęślą jaźń\r\nŹDŹBŁO\r\n");
    QTest::newRow("long line") << QByteArray(100000, 'a') + "\r\n" + QByteArray(70000, 'b');
    // The filler has 1048575 bytes, so CR is the last byte of the first megabyte and LF the first
    // byte of the second. A reader working in blocks of that size sees the pair split in two.
    QTest::newRow("CR LF across the first megabyte") << lines((1 << 20) - 1) + "\r\ny";
    // After 1048574 bytes of filler, the four-byte character has two bytes on each side of the
    // megabyte boundary.
    QTest::newRow("character across the first megabyte")
        << lines((1 << 20) - 2) + "\xF0\x9F\x98\x80\xC5\xBC";
    // The leading letter shifts each surrogate pair to an odd UTF-16 position: the first takes
    // units 1 and 2, the next 3 and 4. A cut at any even offset inside the run therefore falls in
    // the middle of a pair.
    QTest::newRow("surrogate pairs across the saved pieces")
        << "a" + QByteArray("\xF0\x9F\x98\x80").repeated(700000);
    QTest::newRow("five megabytes of mixed lines") << mixedFile();
}

void tst_OpenAndSave::roundTripKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(path("źródło.txt"), bytes));
    DialogUser user;
    user.willType(path("źródło.txt"));
    open(user);
    expectNoMessage();
    user.willType(path("kopia.txt"));
    save(user);
    expectNoMessage();
    const QByteArray saved = contentsOf(path("kopia.txt"));
    const QByteArray expected = withCrLf(bytes);
    // Comparing the sizes first reports both numbers when bytes are lost or added; the check after
    // it tells only whether the contents are equal.
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved == expected);
}

void tst_OpenAndSave::roundTripOfSystemTextFiles_data()
{
    QTest::addColumn<QString>("source");
    for (const char *file : { "/usr/share/common-licenses/GPL-3", "/etc/services",
             "/usr/share/common-licenses/Apache-2.0", "/etc/passwd" })
        QTest::newRow(file) << QString::fromLatin1(file);
}

void tst_OpenAndSave::roundTripOfSystemTextFiles()
{
    QFETCH(QString, source);
    // Which of these files exist depends on the distribution, so a missing or unreadable one skips
    // its row instead of failing it.
    if (!QFileInfo(source).isReadable())
        QSKIP("Not on this system");
    DialogUser user;
    user.willPick(source);
    open(user);
    expectNoMessage();
    user.willType(path("kopia.txt"));
    save(user);
    expectNoMessage();
    QVERIFY(contentsOf(path("kopia.txt")) == withCrLf(contentsOf(source)));
}

void tst_OpenAndSave::failedOpenKeepsTextAndLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("failReadingPartWay");
    QTest::newRow("missing file") << "brak.txt" << false;
    QTest::newRow("missing folder") << "brak/plik.txt" << false;
    QTest::newRow("FIFO") << "kolejka.txt" << false;
    QTest::newRow("read error part way") << "duży.txt" << true;
    // The name has 304 characters, above the 255 bytes that common Linux file systems allow for
    // one name.
    QTest::newRow("name longer than allowed") << QString(300, u'n') + ".txt" << false;
}

void tst_OpenAndSave::failedOpenKeepsTextAndLimit()
{
    QFETCH(QString, name);
    QFETCH(bool, failReadingPartWay);
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("folder.txt")));
    // Nothing ever writes to this FIFO, so code that opened it for reading in the usual blocking
    // way would wait forever.
    QCOMPARE(::mkfifo(QFile::encodeName(path("kolejka.txt")).constData(), 0644), 0);
    QVERIFY(writeFile(path("duży.txt"), QByteArray(3 << 20, 'd')));

    QTest::keyClicks(edit(), QStringLiteral("stary tekst"));
    const QStringList before = blockTexts(edit()->document());

    int reads = 0;
    FileIo::Hooks hooks;
    hooks.read = [&reads](int fd, void *buffer, size_t size) -> ssize_t {
        // The first read succeeds and the second fails, so the error arrives when part of the file
        // has already been read and the old text must still survive.
        if (++reads == 2) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, buffer, size);
    };
    // The other rows pass default hooks, so their failure has to come from the path itself.
    const HookGuard failure(failReadingPartWay ? hooks : FileIo::Hooks {});

    DialogUser user;
    user.willType(path(name));
    open(user);
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown[1].className, QStringLiteral("QMessageBox"));
    QCOMPARE(m_shown[1].text, QStringLiteral("Cannot open file %1.").arg(path(name)));
    QCOMPARE(m_shown[1].title, Application->Title());
    QVERIFY(!m_shown[1].title.isEmpty());
    QCOMPARE(blockTexts(edit()->document()), before);
    // The limit is raised only by a successful open; a failed one has to leave the default in
    // place.
    QCOMPARE(edit()->textLimit(), TRichEdit::defaultTextLimit);
    // Confirms that the failing read was reached, since the same message could also have another
    // cause.
    if (failReadingPartWay)
        QVERIFY(reads >= 2);
    // The edit area goes on working with the text it had.
    QTest::keyClicks(edit(), QStringLiteral("!"));
    QCOMPARE(edit()->document()->lastBlock().text(), QStringLiteral("stary tekst!"));
}

// The dialog itself goes into a folder that is typed or picked; a folder comes back only
// when one takes a file's place while the dialog is open.
void tst_OpenAndSave::folderReturnedByDialogIsNotOpened()
{
    const QString folder = path("był plikiem.txt");
    QVERIFY(QDir(m_folder->path()).mkdir(QFileInfo(folder).fileName()));
    QTest::keyClicks(edit(), QStringLiteral("stary tekst"));
    // The callback selects the folder and returns Accepted without showing the dialog, because
    // confirming a folder in the open dialog would only enter it.
    ModalSpy spy([&folder](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            files->selectFile(folder);
        return int(QDialog::Accepted);
    });
    Form1->Otwrz1->action()->trigger();
    // The dialog did return the folder, so the refusal comes from the opening that follows and not
    // from the dialog.
    QCOMPARE(Form1->OpenDialog1->FileName, folder);
    QCOMPARE(spy.shown().size(), 2);
    QCOMPARE(spy.shown()[1].text, QStringLiteral("Cannot open file %1.").arg(folder));
    QCOMPARE(edit()->toPlainText(), QStringLiteral("stary tekst"));
    QCOMPARE(edit()->textLimit(), TRichEdit::defaultTextLimit);
}

void tst_OpenAndSave::failedSaveLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("read-only file") << "tylko do odczytu.txt";
    QTest::newRow("missing folder") << "brak/plik.txt";
    QTest::newRow("name longer than allowed") << QString(300, u'n') + ".txt";
}

void tst_OpenAndSave::failedSaveLeavesFolderAsItWas()
{
    QFETCH(QString, name);
    QVERIFY(writeFile(path("tylko do odczytu.txt"), "stare\r\n"));
    QVERIFY(QFile::setPermissions(
        path("tylko do odczytu.txt"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(writeFile(path("inny.txt"), "inny"));
    // Taken after both files are written and the mode is set, so any difference found later comes
    // from the save.
    const QStringList before = folderState(m_folder->path());
    QTest::keyClicks(edit(), QStringLiteral("nowy tekst"));

    DialogUser user;
    user.willType(path(name));
    save(user);
    QCOMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown[1].className, QStringLiteral("QMessageBox"));
    QCOMPARE(m_shown[1].text, QStringLiteral("Cannot create file %1.").arg(path(name)));
    QCOMPARE(m_shown[1].title, Application->Title());
    QCOMPARE(folderState(m_folder->path()), before);
    QCOMPARE(edit()->toPlainText(), QStringLiteral("nowy tekst"));
}

void tst_OpenAndSave::formattedTextIsSavedAsPlainText()
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(30);
    bold.setForeground(Qt::red);
    QTextCursor cursor = edit()->textCursor();
    cursor.insertText(QStringLiteral("zwykły "));
    cursor.insertText(QStringLiteral("gruby\nczerwony"), bold);
    // The plain format is passed explicitly, because insertText() without one would go on in the
    // bold format of the text before it.
    cursor.insertText(QStringLiteral(" koniec"), QTextCharFormat());
    DialogUser user;
    user.willType(path("formatowany.txt"));
    save(user);
    expectNoMessage();
    QCOMPARE(contentsOf(path("formatowany.txt")), QByteArray("zwykły gruby\r\nczerwony koniec"));
}

void tst_OpenAndSave::pastedFormattedTextIsSavedAsPlainText()
{
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<p><b>Gruby</b> i <i>pochyły</i>&nbsp;tekst<br>dalej</p>"
                                 "<p style='color:red'>czerwony</p>"));
    // The plain alternative differs from the HTML on purpose: had the paste used it, this word
    // would turn up in the saved file.
    data->setText(QStringLiteral("niesformatowany"));
    QGuiApplication::clipboard()->setMimeData(data);
    Form1->Wklej1->action()->trigger();
    // The paste did bring formatting along, which the file must not get.
    QTextCursor start(edit()->document());
    // charFormat() describes the character before the cursor, so the cursor first has to step over
    // the opening letter.
    start.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(start.charFormat().fontWeight(), int(QFont::Bold));

    DialogUser user;
    user.willType(path("wklejony.txt"));
    save(user);
    expectNoMessage();
    // The no-break space is kept as its two UTF-8 bytes, while the line break and the paragraph
    // boundary both become CR LF.
    QCOMPARE(contentsOf(path("wklejony.txt")),
        QByteArray("Gruby i pochyły\xC2\xA0tekst\r\ndalej\r\nczerwony"));
}

// A script's raw U+2028 and U+2029 inside a string come back as they were; the breaks the user
// adds, with Enter, Shift+Enter or pasted paragraphs and <br>, are written as CR LF.
void tst_OpenAndSave::fileSeparatorsStayWhileUserBreaksBecomeCrLf()
{
    const QByteArray script = "var s = \"a\xE2\x80\xA8"
                              "b\xE2\x80\xA9"
                              "c\";";
    QVERIFY(writeFile(path("skrypt.js"), script));
    DialogUser user;
    user.willType(path("skrypt.js"));
    open(user);
    expectNoMessage();
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("x"));
    // In a QTextEdit, Shift+Enter inserts U+2028, the same character that the file brought as
    // data. The character alone therefore cannot decide how it is written.
    QTest::keyClick(edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit(), QStringLiteral("y"));
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<p>p1<br>p2</p><p>p3</p>"));
    data->setText(QStringLiteral("p1\np2\np3"));
    QGuiApplication::clipboard()->setMimeData(data);
    Form1->Wklej1->action()->trigger();

    user.willType(path("kopia.js"));
    save(user);
    expectNoMessage();
    // Return gives the break before x and Shift+Enter the one before y. The first pasted paragraph
    // joins the line of y, and the other two breaks come from the pasted HTML.
    QCOMPARE(contentsOf(path("kopia.js")), script + "\r\nx\r\nyp1\r\np2\r\np3");
}

void tst_OpenAndSave::rtfFileShowsItsMarkup()
{
    const QByteArray markup = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                              "{\\b Gruby} tekst\\par\r\n}";
    QVERIFY(writeFile(path("dokument.rtf"), markup));
    DialogUser user;
    user.willType(path("dokument.rtf"));
    open(user);
    expectNoMessage();
    // Two CR LF pairs make three lines, with braces and backslashes shown as plain characters.
    QCOMPARE(blockTexts(edit()->document()),
        (QStringList {
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}", "{\\b Gruby} tekst\\par", "}" }));
}

void tst_OpenAndSave::busyCursorWhileFilesMove()
{
    QVERIFY(writeFile(path("wolno.txt"), "tekst\r\n"));
    // overrideCursor() returns null when no override is set, so the pointer is tested before its
    // shape.
    const auto busy = [] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    };
    bool busyWhileReading = false;
    bool busyWhileWriting = false;
    FileIo::Hooks hooks;
    // The hook passes the call on to the system, so the file is really read. The flag stays true
    // once any call has seen the wait cursor.
    hooks.read = [&](int fd, void *buffer, size_t size) {
        busyWhileReading = busyWhileReading || busy();
        return ::read(fd, buffer, size);
    };
    hooks.write = [&](int fd, const void *buffer, size_t size) {
        busyWhileWriting = busyWhileWriting || busy();
        return ::write(fd, buffer, size);
    };
    const HookGuard watch(hooks);

    DialogUser user;
    user.willType(path("wolno.txt"));
    open(user);
    user.willType(path("kopia.txt"));
    save(user);
    QVERIFY(busyWhileReading);
    QVERIFY(busyWhileWriting);
    // Override cursors form a stack, so one that was not restored after either command would still
    // be found here.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_OpenAndSave::saveDialogStillProposesUntitledAfterOpen()
{
    QVERIFY(writeFile(path("otwarty.xml"), "<a/>"));
    DialogUser user;
    user.willType(path("otwarty.xml"));
    open(user);
    expectNoMessage();
    user.willCancel();
    save(user);
    // There is one entry per file dialog, the open dialog first. The save dialog still offers its
    // own name and first file type, not those of the opened file.
    QCOMPARE(user.proposedNames(), (QStringList { "", "Bez Nazwy" }));
    QCOMPARE(user.proposedTypeRows(), (QList<int> { 0, 0 }));
}

void tst_OpenAndSave::saveRightAfterStartWritesEmptyFile()
{
    DialogUser user;
    user.willType(path("pusty"));
    save(user);
    expectNoMessage();
    // The name was typed without an extension, and the file appears with .txt added.
    QVERIFY(QFileInfo::exists(path("pusty.txt")));
    QCOMPARE(QFileInfo(path("pusty.txt")).size(), 0);
}

void tst_OpenAndSave::cancellingTouchesNothing_data()
{
    QTest::addColumn<bool>("opening");
    QTest::newRow("open") << true;
    QTest::newRow("save") << false;
}

void tst_OpenAndSave::cancellingTouchesNothing()
{
    QFETCH(bool, opening);
    QVERIFY(writeFile(path("istniejący.txt"), "zawartość"));
    QTest::keyClicks(edit(), QStringLiteral("tekst"));
    const QStringList folderBefore = folderState(m_folder->path());
    // The pointer is kept to show later that the edit area still has the same document object, not
    // a new one with equal text.
    const QTextDocument *documentBefore = edit()->document();
    const QString openName = Form1->OpenDialog1->FileName;
    const QString saveName = Form1->SaveDialog1->FileName;

    DialogUser user;
    user.willCancel();
    runCommand(opening ? Form1->Otwrz1 : Form1->Zapisz1, user);
    expectNoMessage();
    QCOMPARE(edit()->document(), documentBefore);
    QCOMPARE(edit()->toPlainText(), QStringLiteral("tekst"));
    // Opening a file clears the undo history, so a history that is still there shows that nothing
    // was loaded.
    QVERIFY(edit()->document()->isUndoAvailable());
    QCOMPARE(edit()->textLimit(), TRichEdit::defaultTextLimit);
    QCOMPARE(folderState(m_folder->path()), folderBefore);
    QCOMPARE(Form1->OpenDialog1->FileName, openName);
    QCOMPARE(Form1->SaveDialog1->FileName, saveName);
}

ZAPISKOR_TEST_MAIN(tst_OpenAndSave)

#include "tst_openandsave.moc"
