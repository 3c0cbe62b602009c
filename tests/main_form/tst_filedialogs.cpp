// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyboard.h"
#include "modalspy.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "topendialog.h"
#include "tsavedialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What a person does in the dialog. A null name keeps the proposed one; a negative
// row keeps the preselected type. The answer is Return or Escape unless the
// dialog's confirming button is clicked.
struct UserAnswer
{
    QString folder = {};
    QString typedName = {};
    int typeRow = -1;
    // Has no effect together with clickButton, which is looked at first.
    bool cancel = false;
    bool clickButton = false;
};

// What the dialog showed when it came up.
struct Shown
{
    QString title;
    QString folder;
    QString proposedName;
    // Counts from 0, while FilterIndex of the dialogs counts from 1: row 8 corresponds to
    // FilterIndex 9.
    int typeRow = -1;
    QStringList typeTexts;
    // The patterns the file model filters by at that moment, as opposed to the descriptions in
    // typeTexts.
    QStringList activeNameFilters;
};

QStringList itemTexts(const QComboBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// Home gives a known start whatever was preselected, and each Down then moves one row. Real key
// presses make the combo box emit activated(), which setCurrentIndex() would not do.
void pickType(QComboBox *typeList, int row)
{
    typeList->setFocus();
    QTest::keyClick(typeList, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(typeList, Qt::Key_Down);
}

// Needs the dialog drawn by Qt, where the button box can be found by its object name. Which
// standard button confirms depends on the accept mode.
void confirmByButton(QFileDialog &dialog)
{
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *confirm
        = buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                         : QDialogButtonBox::Open);
    QTest::mouseClick(confirm, Qt::LeftButton);
}

// Shows the dialog and answers it as a person at the real dialog would.
int answerLikeAPerson(QDialog &dialog, const UserAnswer &answer, Shown &shown)
{
    auto *fileDialog = qobject_cast<QFileDialog *>(&dialog);
    auto *nameField = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *typeList = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    // If a widget is missing, as in a dialog that Qt does not draw itself, the answer is a
    // rejection and shown keeps its previous content.
    if (!fileDialog || !nameField || !typeList || !model)
        return QDialog::Rejected;
    // Recorded before any input, since the steps below change the folder, the type and the name.
    shown = { dialog.windowTitle(), fileDialog->directory().absolutePath(), nameField->text(),
        typeList->currentIndex(), itemTexts(*typeList), model->nameFilters() };

    // Unlike exec(), open() returns at once, so this function can go on to operate the dialog.
    dialog.open();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return QDialog::Rejected;
    if (!answer.folder.isEmpty())
        fileDialog->setDirectory(answer.folder);
    if (answer.typeRow >= 0)
        pickType(typeList, answer.typeRow);
    // Focused even when no name is typed, because Return or Escape is sent to this field. The name
    // comes after the folder and the type, so that a change of either cannot alter what was typed.
    nameField->setFocus();
    // Tests for null: an answer without a name leaves the proposal alone. Otherwise everything is
    // selected first, so that typing replaces the proposed name instead of adding to it.
    if (!answer.typedName.isNull()) {
        QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
        typeText(nameField, answer.typedName);
    }
    if (answer.clickButton)
        confirmByButton(*fileDialog);
    else
        QTest::keyClick(nameField, answer.cancel ? Qt::Key_Escape : Qt::Key_Return);
    // A dialog that stays open after its answer is rejected after the timeout, so the test gets a
    // failed result instead of hanging.
    if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, fileDialogTimeout))
        dialog.reject();
    return dialog.result();
}

// The order matters: the tests pick types by row, from 0 for text documents to 10 for the last
// entry, and FilterIndex is one more than the row.
const QStringList typesShownBySaveDialog {
    "Dokument tekstowy (*.TXT)",
    "Dokument HTML (*.HTML)",
    "Dokument XML (*.XML)",
    "Skrypt PHP (*.PHP)",
    "Skrypt Java Script (*.JS)",
    "Plik wsadowy (*.BAT)",
    "Plik z informacjami instalatora (*.INF)",
    "Plik koniguracyjny (*.INI)",
    "Arkusz stylów (*.CSS)",
    "Tekst sformatowany (*.RTF)",
    "Wszystkie pliki",
};

// Differs from the save list only by a trailing space in row 8. The texts are compared exactly, so
// the space has to be there.
QStringList typesShownByOpenDialog()
{
    QStringList types = typesShownBySaveDialog;
    types[8] = QStringLiteral("Arkusz stylów (*.CSS) ");
    return types;
}

// Returns the entries of the current folder that could be chosen. QFileSystemModel can keep files
// that do not match the filter as disabled rows, so these are skipped along with hidden ones.
// Without a list the result is empty, and a caller can simply ask again.
QStringList visibleNames(const QFileDialog &dialog)
{
    const auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    if (!list || !list->model())
        return names;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (!list->isRowHidden(row) && (index.flags() & Qt::ItemIsEnabled))
            names << index.data().toString();
    }
    // Makes the result independent of the order in the view. The comparison is by character code,
    // which puts upper case first, so expected lists must begin with "README" and not with
    // "a.txt".
    names.sort();
    return names;
}

} // namespace

class tst_FileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typeListShowsEachDescriptionAsGiven_data();
    void typeListShowsEachDescriptionAsGiven();
    void filterIndexPreselectsTypeAndFollowsConfirmation_data();
    void filterIndexPreselectsTypeAndFollowsConfirmation();
    void defaultExtensionCompletesTypedName_data();
    void defaultExtensionCompletesTypedName();
    void proposedNames();
    void untitledConfirmedAsProposedGetsExtension();
    void cancelKeepsNameAndType_data();
    void cancelKeepsNameAndType();
    void openDialogReturnsMissingNames_data();
    void openDialogReturnsMissingNames();
    void overlongNameIsReturnedAsTyped_data();
    void overlongNameIsReturnedAsTyped();
    void eachDialogRemembersOnlyItsOwnChoice();
    void initialFolderAndLastName();
    void titleIsQtsOwnUnlessGiven_data();
    void titleIsQtsOwnUnlessGiven();
    void everyFileTypeListsNamesWithoutPeriod_data();
    void everyFileTypeListsNamesWithoutPeriod();

private:
    // Any name other than "open" gives the save dialog. It is returned through the open dialog's
    // type, which lets one test body run against both.
    TOpenDialog *dialogNamed(const QString &which) const;
    bool execute(TOpenDialog *dialog, const UserAnswer &answer, Shown *shown = nullptr);

    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_FileDialogs::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_application = std::make_unique<TApplication>();
    m_application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    // Lets every row begin with the form active, before a dialog takes the focus from it.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

// The folder is deleted last, so it still exists while the application and its dialogs are being
// destroyed.
void tst_FileDialogs::cleanup()
{
    m_application.reset();
    Form1 = nullptr;
    m_folder.reset();
}

TOpenDialog *tst_FileDialogs::dialogNamed(const QString &which) const
{
    if (which == QLatin1String("open"))
        return Form1->OpenDialog1;
    return Form1->SaveDialog1;
}

// Execute() blocks until the dialog is closed, so the answer is prepared beforehand: the spy
// passes the dialog to answerLikeAPerson(), which operates it and returns its result. The spy
// lives only for this call. If no dialog came up, shown gets the defaults, with row -1.
bool tst_FileDialogs::execute(TOpenDialog *dialog, const UserAnswer &answer, Shown *shown)
{
    Shown seen;
    ModalSpy spy([&](QDialog &d) { return answerLikeAPerson(d, answer, seen); });
    const bool confirmed = dialog->Execute();
    if (shown)
        *shown = seen;
    return confirmed;
}

void tst_FileDialogs::typeListShowsEachDescriptionAsGiven_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("open") << "open" << typesShownByOpenDialog();
    QTest::newRow("save") << "save" << typesShownBySaveDialog;
}

void tst_FileDialogs::typeListShowsEachDescriptionAsGiven()
{
    QFETCH(QString, which);
    QFETCH(QStringList, expected);
    Shown shown;
    QVERIFY(!execute(dialogNamed(which), { .cancel = true }, &shown));
    QCOMPARE(shown.typeTexts, expected);
    QCOMPARE(shown.typeRow, 0);
    // The active pattern is in lower case although the description says "*.TXT": the text on
    // display and the filter are separate values.
    QCOMPARE(shown.activeNameFilters, QStringList { "*.txt" });
}

void tst_FileDialogs::filterIndexPreselectsTypeAndFollowsConfirmation_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("preselectedFilters");
    QTest::addColumn<int>("pickedRow");
    QTest::addColumn<int>("expectedIndex");
    // FilterIndex 9 is row 8, the style sheets. A picked row of -1 touches nothing, so 9 must come
    // back.
    QTest::newRow("open: style sheets kept") << "open" << 9 << QStringList { "*.css" } << -1 << 9;
    QTest::newRow("save: style sheets kept") << "save" << 9 << QStringList { "*.css" } << -1 << 9;
    // Picking row 10 must store 11, whatever the index was before.
    QTest::newRow("open: every file picked") << "open" << 1 << QStringList { "*.txt" } << 10 << 11;
    QTest::newRow("save: HTML picked") << "save" << 11 << QStringList { "*" } << 1 << 2;
    // There are eleven types, so 12 is one too many. The first type is shown, and confirming it
    // stores 1.
    QTest::newRow("open: out of range shows the first")
        << "open" << 12 << QStringList { "*.txt" } << -1 << 1;
}

void tst_FileDialogs::filterIndexPreselectsTypeAndFollowsConfirmation()
{
    QFETCH(QString, which);
    QFETCH(int, filterIndex);
    QFETCH(QStringList, preselectedFilters);
    QFETCH(int, pickedRow);
    QFETCH(int, expectedIndex);
    TOpenDialog *dialog = dialogNamed(which);
    dialog->FilterIndex = filterIndex;
    Shown shown;
    QVERIFY(execute(dialog,
        { .folder = m_folder->path(), .typedName = "plik.txt", .typeRow = pickedRow }, &shown));
    // Recorded before the type is picked, so these are the patterns of the preselected type.
    QCOMPARE(shown.activeNameFilters, preselectedFilters);
    QCOMPARE(dialog->FilterIndex, expectedIndex);
}

void tst_FileDialogs::defaultExtensionCompletesTypedName_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedName");
    // The same rows serve both dialogs; the prefix keeps their names distinct.
    for (const QString which : { "open", "save" }) {
        const QByteArray prefix = which.toLatin1() + ": ";
        QTest::newRow(prefix + "no extension") << which << "notatki"
                                               << "notatki.txt";
        QTest::newRow(prefix + "Polish name") << which << "zażółć gęślą"
                                              << "zażółć gęślą.txt";
        // An extension is added only to a name that has none, so "a.md" stays as typed although
        // text documents are the selected type.
        QTest::newRow(prefix + "other extension") << which << "a.md"
                                                  << "a.md";
        QTest::newRow(prefix + "two extensions") << which << "kopia.tar.gz"
                                                 << "kopia.tar.gz";
        // The extension goes to the last part of the path, not to the folder.
        QTest::newRow(prefix + "in a subfolder") << which << "sub/notatki"
                                                 << "sub/notatki.txt";
    }
}

void tst_FileDialogs::defaultExtensionCompletesTypedName()
{
    QFETCH(QString, which);
    QFETCH(QString, typed);
    QFETCH(QString, expectedName);
    // The subfolder row needs this folder to exist; it makes no difference to the others.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("sub")));
    TOpenDialog *dialog = dialogNamed(which);
    QVERIFY(execute(dialog, { .folder = m_folder->path(), .typedName = typed }));
    QCOMPARE(dialog->FileName, m_folder->filePath(expectedName));
}

void tst_FileDialogs::proposedNames()
{
    Shown shown;
    QVERIFY(!execute(Form1->SaveDialog1, { .cancel = true }, &shown));
    QCOMPARE(shown.proposedName, QStringLiteral("Bez Nazwy"));
    // execute() replaces the whole record, so the name proposed by the save dialog cannot linger
    // here.
    QVERIFY(!execute(Form1->OpenDialog1, { .cancel = true }, &shown));
    QCOMPARE(shown.proposedName, QString());
}

void tst_FileDialogs::untitledConfirmedAsProposedGetsExtension()
{
    TSaveDialog *dialog = Form1->SaveDialog1;
    // No name is given, so Return confirms the proposal, and that too has to be completed with the
    // extension.
    QVERIFY(execute(dialog, { .folder = m_folder->path() }));
    QCOMPARE(dialog->FileName, m_folder->filePath(QStringLiteral("Bez Nazwy.txt")));
    QCOMPARE(dialog->FilterIndex, 1);
}

void tst_FileDialogs::cancelKeepsNameAndType_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("open") << "open";
    QTest::newRow("save") << "save";
}

void tst_FileDialogs::cancelKeepsNameAndType()
{
    QFETCH(QString, which);
    TOpenDialog *dialog = dialogNamed(which);
    const QString before = dialog->FileName;
    // First the case with nothing confirmed yet: neither the typed name nor the picked row 4 may
    // be taken over.
    QVERIFY(!execute(
        dialog, { .folder = m_folder->path(), .typedName = "inny", .typeRow = 4, .cancel = true }));
    QCOMPARE(dialog->FileName, before);
    QCOMPARE(dialog->FilterIndex, 1);

    QVERIFY(
        execute(dialog, { .folder = m_folder->path(), .typedName = "pierwszy.js", .typeRow = 4 }));
    // Then the case after a confirmation: cancelling with row 2 must leave FilterIndex at 5, from
    // the confirmed row 4, and not change it to 3.
    QVERIFY(!execute(dialog, { .typedName = "drugi", .typeRow = 2, .cancel = true }));
    QCOMPARE(dialog->FileName, m_folder->filePath(QStringLiteral("pierwszy.js")));
    QCOMPARE(dialog->FilterIndex, 5);
}

void tst_FileDialogs::openDialogReturnsMissingNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("missing file") << "brak.txt"
                                  << "brak.txt";
    // Even a folder that does not exist must not keep the dialog from returning the name.
    QTest::newRow("missing folder") << "nie ma/brak.txt"
                                    << "nie ma/brak.txt";
    QTest::newRow("existing file") << "jest.txt"
                                   << "jest.txt";
}

void tst_FileDialogs::openDialogReturnsMissingNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, expectedName);
    QFile existing(m_folder->filePath(QStringLiteral("jest.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    TOpenDialog *dialog = Form1->OpenDialog1;
    // The typed path is absolute, so the folder the dialog starts in does not matter.
    QVERIFY(execute(dialog, { .typedName = m_folder->filePath(typed) }));
    QCOMPARE(dialog->FileName, m_folder->filePath(expectedName));
}

void tst_FileDialogs::overlongNameIsReturnedAsTyped_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("clickButton");
    // With 300 characters the name is longer than the 255 bytes that common Linux file systems
    // allow.
    const QString overlong(300, u'x');
    QTest::newRow("open: name, Return") << "open" << overlong + ".txt" << false;
    QTest::newRow("save: name, Return") << "save" << overlong + ".txt" << false;
    QTest::newRow("open: name, button") << "open" << overlong + ".txt" << true;
    QTest::newRow("save: name, button") << "save" << overlong + ".txt" << true;
    // This name has 204 characters, but "ż" takes two bytes in UTF-8, which makes 404 bytes. A
    // check that counted characters would let it pass as short enough.
    QTest::newRow("open: name within the limit in characters only")
        << "open" << QString(200, u'ż') + ".txt" << false;
    // Here the part that is too long is the folder, while the file name itself is short.
    QTest::newRow("save: folder in the path") << "save" << overlong + "/notatki.txt" << false;
}

void tst_FileDialogs::overlongNameIsReturnedAsTyped()
{
    QFETCH(QString, which);
    QFETCH(QString, typed);
    QFETCH(bool, clickButton);
    TOpenDialog *dialog = dialogNamed(which);
    QVERIFY(execute(
        dialog, { .folder = m_folder->path(), .typedName = typed, .clickButton = clickButton }));
    QCOMPARE(dialog->FileName, m_folder->filePath(typed));
}

void tst_FileDialogs::eachDialogRemembersOnlyItsOwnChoice()
{
    TOpenDialog *open = Form1->OpenDialog1;
    TSaveDialog *save = Form1->SaveDialog1;
    // The open dialog is confirmed first, so that the save dialog below would reveal a choice
    // leaking into it.
    QVERIFY(
        execute(open, { .folder = m_folder->path(), .typedName = "czytany.xml", .typeRow = 2 }));

    Shown shown;
    QVERIFY(execute(
        save, { .folder = m_folder->path(), .typedName = "zapisany.bat", .typeRow = 5 }, &shown));
    // The save dialog must still show its own untouched defaults, not "czytany.xml" and row 2.
    QCOMPARE(shown.proposedName, QStringLiteral("Bez Nazwy"));
    QCOMPARE(shown.typeRow, 0);

    // Reopened after the save dialog was confirmed, to show that this did not overwrite the
    // earlier choice: row 2 is back, which is FilterIndex 3.
    QVERIFY(!execute(open, { .cancel = true }, &shown));
    QCOMPARE(shown.proposedName, QStringLiteral("czytany.xml"));
    QCOMPARE(shown.typeRow, 2);
    QCOMPARE(open->FileName, m_folder->filePath(QStringLiteral("czytany.xml")));
    QCOMPARE(open->FilterIndex, 3);

    QVERIFY(!execute(save, { .cancel = true }, &shown));
    QCOMPARE(shown.proposedName, QStringLiteral("zapisany.bat"));
    QCOMPARE(shown.typeRow, 5);
}

void tst_FileDialogs::initialFolderAndLastName()
{
    TOpenDialog *dialog = Form1->OpenDialog1;
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("start")));
    dialog->InitialDir = m_folder->filePath(QStringLiteral("start"));
    Shown shown;
    QVERIFY(execute(dialog, { .typedName = "w startowym" }, &shown));
    QCOMPARE(shown.folder, m_folder->filePath(QStringLiteral("start")));
    QCOMPARE(dialog->FileName, m_folder->filePath(QStringLiteral("start/w startowym.txt")));

    // The last confirmed name brings its own folder along.
    dialog->InitialDir = m_folder->path();
    // The empty answer only presses Return. The folder is still "start" although InitialDir now
    // names its parent, and the name, which already has its extension, does not get a second one.
    QVERIFY(execute(dialog, {}, &shown));
    QCOMPARE(shown.folder, m_folder->filePath(QStringLiteral("start")));
    QCOMPARE(dialog->FileName, m_folder->filePath(QStringLiteral("start/w startowym.txt")));
}

void tst_FileDialogs::titleIsQtsOwnUnlessGiven_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("title");
    QTest::newRow("open, no title") << "open" << QString();
    QTest::newRow("save, no title") << "save" << QString();
    QTest::newRow("open, own title") << "open"
                                     << "Wybierz plik";
    QTest::newRow("save, own title") << "save"
                                     << "Zapisz notatki";
}

void tst_FileDialogs::titleIsQtsOwnUnlessGiven()
{
    QFETCH(QString, which);
    QFETCH(QString, title);
    TOpenDialog *dialog = dialogNamed(which);
    dialog->Title = title;
    Shown shown;
    QVERIFY(!execute(dialog, { .cancel = true }, &shown));
    if (!title.isEmpty()) {
        QCOMPARE(shown.title, title);
        return;
    }
    // The expected title is taken from a fresh dialog instead of being written out, since it
    // depends on the accept mode and on the language Qt uses.
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    plain.setAcceptMode(which == "open" ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without this check two empty titles would compare as equal and prove nothing.
    QVERIFY(!plain.windowTitle().isEmpty());
    QCOMPARE(shown.title, plain.windowTitle());
}

void tst_FileDialogs::everyFileTypeListsNamesWithoutPeriod_data()
{
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("expected");
    // "README" has no period, so a pattern that required one would hide it.
    QTest::newRow("every file") << 11 << QStringList { "README", "a.txt", "b.css", "c.TXT" };
    // "c.TXT" is listed as well, so the pattern "*.txt" has to match regardless of case.
    QTest::newRow("text documents") << 1 << QStringList { "a.txt", "c.TXT" };
}

void tst_FileDialogs::everyFileTypeListsNamesWithoutPeriod()
{
    QFETCH(int, filterIndex);
    QFETCH(QStringList, expected);
    for (const char *name : { "README", "a.txt", "b.css", "c.TXT" }) {
        QFile file(m_folder->filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TOpenDialog *dialog = Form1->OpenDialog1;
    dialog->InitialDir = m_folder->path();
    dialog->FilterIndex = filterIndex;
    QStringList listed;
    // Uses its own handler rather than execute(), because the list has to be read while the dialog
    // is open.
    ModalSpy spy([&](QDialog &shown) {
        const auto &fileDialog = static_cast<const QFileDialog &>(shown);
        // QFileSystemModel reads folders in the background, so the names appear some time after
        // the dialog opens. The result of the wait is ignored: after a timeout the list is read
        // anyway, and the comparison at the end then shows what was really there.
        shown.open();
        (void)QTest::qWaitFor(
            [&] { return visibleNames(fileDialog) == expected; }, fileDialogTimeout);
        listed = visibleNames(fileDialog);
        // Closes the dialog without a choice, which is why Execute() must return false below.
        shown.reject();
        return shown.result();
    });
    QVERIFY(!dialog->Execute());
    QCOMPARE(listed, expected);
}

ZAPISKOR_TEST_MAIN(tst_FileDialogs)

#include "tst_filedialogs.moc"
