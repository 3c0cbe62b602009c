// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keeperroute.h"
#include "keeperwire.h"
#include "waylandformats.h"

#include <QDir>
#include <QMimeData>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks the parts of the keeper that need no desktop: the byte form of clipboard data, the
// formats offered on Wayland, and the route chosen from the environment. The data tests fill a
// QMimeData, pass it through KeeperWire or WaylandFormats, and compare names and bytes. Objects
// stay with the caller: this function fills the one it is given and returns its address for use
// within an expression. The route test changes the environment of the whole process, so scoped
// guards put it back.
QMimeData *sample(QMimeData &data)
{
    data.setText(u"Zażółć\ngęślą"_s);
    data.setHtml(u"<b>Zażółć</b>\n"_s);
    // A format with no bytes must survive as well. It follows two whose content holds line breaks,
    // which must not be taken for the end of a field.
    data.setData(u"application/x-empty"_s, QByteArray());
    return &data;
}

// Sets an environment variable, or removes it, for the length of a scope.
class EnvironmentChange
{
public:
    // The old value is read while the members are set up, before the body overwrites it. The name
    // is kept as a bare pointer, so it must outlive the object, as a literal does.
    EnvironmentChange(const char *name, std::optional<QByteArray> value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    // A variable that was not set is removed again rather than left empty.
    ~EnvironmentChange() { set(m_old); }
    // A copy would restore the old value a second time, and possibly too early.
    EnvironmentChange(const EnvironmentChange &) = delete;
    EnvironmentChange &operator=(const EnvironmentChange &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

class tst_Keeper : public QObject
{
    Q_OBJECT

private slots:
    void wireRoundTrip();
    void damagedWireKeepsWholeFormats_data();
    void damagedWireKeepsWholeFormats();
    void waylandOffersTextUnderEveryName();
    void routeFollowsTheSession_data();
    void routeFollowsTheSession();
};

void tst_Keeper::wireRoundTrip()
{
    QMimeData original;
    sample(original);
    QMimeData copy;
    KeeperWire::deserialize(KeeperWire::serialize(original), copy);
    QCOMPARE(copy.formats(), original.formats());
    for (const QString &format : original.formats())
        QCOMPARE(copy.data(format), original.data(format));
}

void tst_Keeper::damagedWireKeepsWholeFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("formats");

    QMimeData original;
    const QByteArray whole = KeeperWire::serialize(*sample(original));
    const QStringList all = original.formats();
    // The last record has no content and ends in its size, so the cut takes the size with the line
    // breaks around it and leaves a bare name. The two formats before it are whole and must be
    // kept.
    QTest::newRow("cut off in the last format") << whole.chopped(3) << all.mid(0, 2);
    // 99 bytes are announced and 3 follow: a format is taken whole or not at all.
    QTest::newRow("size larger than the rest")
        << QByteArray("text/plain\n99\nabc") << QStringList();
    QTest::newRow("size not a number") << QByteArray("text/plain\nx3\nabc") << QStringList();
    QTest::newRow("negative size") << QByteArray("text/plain\n-1\nabc") << QStringList();
    QTest::newRow("name without size") << QByteArray("text/plain\n") << QStringList();
    // The size ends the content after "abc"; what follows has no size line, and must not cost the
    // format already read.
    QTest::newRow("good format, then rubbish")
        << QByteArray("text/plain\n3\nabcrubbish") << QStringList { u"text/plain"_s };
    QTest::newRow("nothing") << QByteArray() << QStringList();
}

void tst_Keeper::damagedWireKeepsWholeFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, formats);
    QMimeData data;
    KeeperWire::deserialize(bytes, data);
    QCOMPARE(data.formats(), formats);
}

void tst_Keeper::waylandOffersTextUnderEveryName()
{
    QMimeData data;
    data.setText(u"zażółć ÿ"_s);
    data.setHtml(u"<i>x</i>"_s);
    const QList<DataControlClipboard::Format> formats = WaylandFormats::of(data);
    QStringList names;
    for (const auto &[name, bytes] : formats) {
        names << QString::fromUtf8(name);
        // The two older names carry Latin-1, the other text names UTF-8. The "ÿ" tells them apart:
        // one byte, FF, against two, C3 BF.
        const bool latin1 = name == "STRING" || name == "TEXT";
        if (name == "text/html")
            QCOMPARE(bytes, "<i>x</i>"_ba);
        else
            QCOMPARE(bytes, latin1 ? u"zażółć ÿ"_s.toLatin1() : u"zażółć ÿ"_s.toUtf8());
    }
    // Sorted, so that the order of the offers is no part of the test.
    names.sort();
    QCOMPARE(names,
        QStringList({ u"STRING"_s, u"TEXT"_s, u"UTF8_STRING"_s, u"text/html"_s, u"text/plain"_s,
            u"text/plain;charset=utf-8"_s }));
}

void tst_Keeper::routeFollowsTheSession_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<int>("route");
    QTest::newRow("an X server") << ":99"_ba << int(KeeperRoute::X11Selection);
    QTest::newRow("no desktop") << QByteArray() << int(KeeperRoute::NoDesktop);
}

// Without a Wayland compositor that answers; the Wayland routes are taken in the end-to-end
// tests, under a real compositor.
void tst_Keeper::routeFollowsTheSession()
{
    QFETCH(QByteArray, display);
    QFETCH(int, route);
    // Names a socket that is not there, in another directory, so the compositor of the session
    // running the tests is not found. The guards need names of their own: a temporary would
    // restore its variable before the route is asked for.
    const EnvironmentChange wayland("WAYLAND_DISPLAY", "zapiskor-test-no-such-compositor");
    const EnvironmentChange runtime("XDG_RUNTIME_DIR", QDir::tempPath().toUtf8());
    // An empty value in the table stands for a variable that is not set at all.
    const EnvironmentChange x11(
        "DISPLAY", display.isEmpty() ? std::nullopt : std::optional<QByteArray>(display));
    QCOMPARE(int(KeeperRoute::forThisSession()), route);
}

QTEST_GUILESS_MAIN(tst_Keeper)

#include "tst_keeper.moc"
