// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accesskeys.h"
#include "applicationtitle.h"
#include "errortext.h"

#include <QTest>

// Checks three text rules by table: the access keys dealt out to a list of captions, the title
// made from a program's path, and the period added to an error message. Qt Test pairs each slot
// with the one of the same name ending in _data and runs it once per row. The column names and
// types must therefore match between the two, or the fetch fails.
class tst_Rules : public QObject
{
    Q_OBJECT

private slots:
    void accessKeys_data();
    void accessKeys();
    void accessKeysStayOnceGiven();
    void applicationTitle_data();
    void applicationTitle();
    void errorDisplayText_data();
    void errorDisplayText();
};

void tst_Rules::accessKeys_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("expected");

    // Plik takes P, so Pomoc moves on to its next letter.
    QTest::newRow("menu bar") << QStringList { "Plik", "Edycja", "Pomoc" }
                              << QStringList { "&Plik", "&Edycja", "P&omoc" };
    QTest::newRow("file menu") << QStringList { "Otwórz", "Zapisz", "Wyjdź" }
                               << QStringList { "&Otwórz", "&Zapisz", "&Wyjdź" };
    // Wklej holds W when Wytnij's turn comes, which leaves y.
    QTest::newRow("edit menu") << QStringList { "Kopiuj", "Wklej", "Wytnij",
        "Zaznacz Wszystko" } << QStringList { "&Kopiuj", "&Wklej", "W&ytnij", "&Zaznacz Wszystko" };
    QTest::newRow("context menu") << QStringList { "Kopiuj", "Wklej", "Wytnij",
        "Zaznacz wszystko" } << QStringList { "&Kopiuj", "&Wklej", "W&ytnij", "&Zaznacz wszystko" };
    QTest::newRow("help menu") << QStringList { "Zapiskor informacje" }
                               << QStringList { "&Zapiskor informacje" };
    // Ó has no other character to offer and stays unmarked; óźa is keyed on its third letter.
    QTest::newRow("letters with diacritics are never keys")
        << QStringList { "Ó", "óźa" } << QStringList { "Ó", "óź&a" };
    // The first caption takes a, the second finds A taken and uses b, and the third has nothing
    // left.
    QTest::newRow("lower and upper case are one key")
        << QStringList { "ab", "Ab", "AB" } << QStringList { "&ab", "A&b", "AB" };
    // With 1 taken by the first caption, the second passes over its 1 and the blank to reach 2.
    QTest::newRow("digits qualify, blanks do not")
        << QStringList { " 1", "1 2" } << QStringList { " &1", "1 &2" };
    // The mark counts before unmarked captions get their keys: Plik comes first in the list, yet P
    // is already reserved for Pomoc.
    QTest::newRow("a mark is kept and reserves its key")
        << QStringList { "Plik", "&Pomoc" } << QStringList { "P&lik", "&Pomoc" };
    // Among marks for the same key the earlier caption wins.
    QTest::newRow("a clashing mark is removed and the item keyed anew")
        << QStringList { "&Plik", "&Pomoc" } << QStringList { "&Plik", "P&omoc" };
    QTest::newRow("a mark on a letter with diacritics is removed")
        << QStringList { "&Ósmy" } << QStringList { "Ó&smy" };
    // The doubled ampersand survives as text, and the caption still gets a key of its own.
    QTest::newRow("a literal ampersand is no mark")
        << QStringList { "A&&B" } << QStringList { "&A&&B" };
    QTest::newRow("no free character leaves the caption alone")
        << QStringList { "ab", "ba", "b" } << QStringList { "&ab", "&ba", "b" };
}

void tst_Rules::accessKeys()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, expected);
    QCOMPARE(assignAccessKeys(captions), expected);
}

// Feeding the result back in must change nothing, so keys stay put when they are dealt out again
// to captions already marked.
void tst_Rules::accessKeysStayOnceGiven()
{
    const QStringList once = assignAccessKeys({ "Kopiuj", "Wklej", "Wytnij" });
    QCOMPARE(assignAccessKeys(once), once);
}

void tst_Rules::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    // The name ends at its first period, not its last; then all but the first letter goes to lower
    // case, NOTATKI becoming Notatki.
    QTest::newRow("several periods") << "/opt/NOTATKI.NOWE.EXE"
                                     << "Notatki";
    // A small first letter stays small: the title is not capitalised.
    QTest::newRow("lower case name") << "/usr/bin/notatki.exe"
                                     << "notatki";
    QTest::newRow("lower case, two periods") << "/x/notatki.nowe.exe"
                                             << "notatki";
    QTest::newRow("upper case, one period") << "/x/NOTATKI.EXE"
                                            << "Notatki";
    QTest::newRow("no period") << "/usr/local/bin/zapiskor"
                               << "zapiskor";
    QTest::newRow("first letter kept") << "/home/a.b/ZaPiSkOr"
                                       << "Zapiskor";
    // The folders must go before the cut at a period, or the period in x.y would end the name.
    QTest::newRow("folders with periods do not count") << "/home/x.y/notes"
                                                       << "notes";
}

void tst_Rules::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}

// The rows fit a split by character code. Endings up to the period (0x2e), among them the line
// break, blank, comma and hyphen, leave the message alone; from the slash (0x2f) on, a period is
// added, even after a question mark or a colon.
void tst_Rules::errorDisplayText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "Cannot open file /tmp/a"
                            << "Cannot open file /tmp/a.";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("colon") << "Reason:"
                           << "Reason:.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("closing parenthesis") << "(x)"
                                         << "(x)";
    QTest::newRow("line break") << "x\n"
                                << "x\n";
    QTest::newRow("blank") << "x "
                           << "x ";
    QTest::newRow("comma") << "x,"
                           << "x,";
    QTest::newRow("hyphen") << "x-"
                            << "x-";
    QTest::newRow("slash") << "/tmp/"
                           << "/tmp/.";
    // A letter outside ASCII counts like any other.
    QTest::newRow("Polish letter") << "Błąd: zażółć"
                                   << "Błąd: zażółć.";
    // An empty message stays empty and does not become a lone period.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Rules::errorDisplayText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Without the leading :: the name would find this slot, which takes no arguments, and not the
    // function under test.
    QCOMPARE(::errorDisplayText(message), shown);
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_Rules)
#include "tst_rules.moc"
