// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QtTest>

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

namespace {

// Checks the desktop entry and the metainfo file, whose paths are compiled in as macros, against
// fixed values and the project version. Two small readers turn them into plain data, a map of keys
// and a list of versions, and give an empty result when a file cannot be opened. Each test reads
// its file afresh, so no state passes between tests. An empty result must therefore fail a test by
// itself, which is why they look for content before comparing it.
const QString appId = QStringLiteral(ZAPISKOR_APP_ID);

// Keys of the [Desktop Entry] group; other groups (actions) would not describe the program.
QMap<QString, QString> desktopEntryKeys()
{
    QFile file(QStringLiteral(ZAPISKOR_DESKTOP_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Each group header sets the flag anew, so a later group switches the collecting off
        // again.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        // Only the first '=' splits, so a value may hold more of them. "Name=Zapiskor" gives 4:
        // key "Name", value "Zapiskor". A line without '=' gives -1 and one with an empty key 0,
        // and both are dropped.
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0 && !line.startsWith(u'#'))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The versions come in the order of the file, which the release test relies on.
QStringList metainfoReleases()
{
    QFile file(QStringLiteral(ZAPISKOR_METAINFO_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList versions;
    // After a parse error atEnd() is true as well, so broken XML ends the loop with the versions
    // read so far.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("release"))
            versions.append(xml.attributes().value(QLatin1String("version")).toString());
    }
    return versions;
}

} // namespace

class tst_DesktopFiles : public QObject
{
    Q_OBJECT

private slots:
    void desktopEntryKey_data();
    void desktopEntryKey();
    void desktopEntryClaimsNoFileTypes();
    void newestReleaseIsTheProjectVersion();
};

void tst_DesktopFiles::desktopEntryKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("is an application") << "Type"
                                       << "Application";
    QTest::newRow("named in Polish") << "Name"
                                     << "Zapiskor";
    QTest::newRow("generic name in Polish") << "GenericName"
                                            << "Edytor tekstu";
    QTest::newRow("starts the program without a file") << "Exec"
                                                       << "zapiskor";
    QTest::newRow("shows the theme icon") << "Icon" << appId;
    QTest::newRow("needs no terminal") << "Terminal"
                                       << "false";
    // Lists are not split, so the order and the closing semicolon count too.
    QTest::newRow("listed with text editors") << "Categories"
                                              << "Utility;TextEditor;";
    QTest::newRow("reports startup") << "StartupNotify"
                                     << "true";
    QTest::newRow("matches the window class") << "StartupWMClass"
                                              << "zapiskor";
}

void tst_DesktopFiles::desktopEntryKey()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const QMap<QString, QString> keys = desktopEntryKeys();
    QVERIFY2(keys.contains(key), qPrintable(key));
    QCOMPARE(keys.value(key), expected);
}

void tst_DesktopFiles::desktopEntryClaimsNoFileTypes()
{
    // The program takes no file argument, so it must not be offered for opening files.
    const QMap<QString, QString> keys = desktopEntryKeys();
    // An unreadable file gives an empty map, with which the next check would pass having tested
    // nothing.
    QVERIFY(!keys.isEmpty());
    QVERIFY(!keys.contains(QStringLiteral("MimeType")));
}

void tst_DesktopFiles::newestReleaseIsTheProjectVersion()
{
    const QStringList releases = metainfoReleases();
    QVERIFY(!releases.isEmpty());
    // Only the topmost release is compared, so a new one has to be entered above the older ones.
    QCOMPARE(releases.first(), QStringLiteral(ZAPISKOR_VERSION));
}

QTEST_GUILESS_MAIN(tst_DesktopFiles)
#include "tst_desktopfiles.moc"
