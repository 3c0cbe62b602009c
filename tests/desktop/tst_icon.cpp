// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QtTest>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTextStream>

namespace {

// Checks the embedded icon twice over: as raw bytes, by its size, header fields and mask, and as
// the picture Qt decodes from it, by its size, opacity and colours. A text map of the picture is
// the reference for each pixel, both of the icon and of the theme's PNG. The helpers read their
// source again on each call and give an empty or null result on failure, so tests check sizes
// before they index or loop.
const QString embeddedIcon = QStringLiteral(":/mainicon.ico");
// qRgb() sets alpha to 255, so a pixel equal to one of these three is opaque too.
const QRgb black = qRgb(0, 0, 0);
const QRgb grey = qRgb(128, 128, 128);
const QRgb white = qRgb(255, 255, 255);

QByteArray embeddedBytes()
{
    QFile file(embeddedIcon);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Goes from the last byte down, so that the last ends up highest: E8 02 00 00 gives 0x2E8, which
// is 744. The caller must see that offset + width fits in the bytes, and width may be 4 at most.
quint32 littleEndianAt(const QByteArray &bytes, int offset, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

QImage loadedIcon()
{
    // One fixed format lets pixels be compared whatever format the decoder chose; a null image
    // stays null.
    return QImage(embeddedIcon).convertToFormat(QImage::Format_ARGB32);
}

// The picture as drawn in resources/mainicon.txt: '#' black, '+' grey, '.' white.
QList<QByteArray> pixelMapRows()
{
    QFile file(QStringLiteral(ZAPISKOR_ICON_MAP));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QByteArray> rows;
    while (!file.atEnd()) {
        // Trimming takes off the line end, and blank lines are skipped, so neither counts towards
        // the 32 by 32 size.
        const QByteArray row = file.readLine().trimmed();
        if (!row.isEmpty())
            rows.append(row);
    }
    return rows;
}

QRgb colourOf(char pixel)
{
    switch (pixel) {
    case '#':
        return black;
    case '+':
        return grey;
    case '.':
        return white;
    }
    // Another character in the map gives full transparency, which no opaque pixel equals, so the
    // comparison fails at that place.
    return qRgba(0, 0, 0, 0);
}

} // namespace

class tst_Icon : public QObject
{
    Q_OBJECT

private slots:
    void embeddedIconIsOneImageOf766Bytes();
    void headerField_data();
    void headerField();
    void maskLeavesNoPixelTransparent();
    void iconLoadsAs32x32();
    void imageIsFullyOpaque();
    void imageUsesExactlyBlackGreyAndWhite();
    void cornerIsGrey_data();
    void cornerIsGrey();
    void imageShowsThePixelMap_data();
    void imageShowsThePixelMap();
};

void tst_Icon::embeddedIconIsOneImageOf766Bytes()
{
    // 22 bytes of directory and 744 of image.
    QCOMPARE(embeddedBytes().size(), 766);
}

void tst_Icon::headerField_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("reserved") << 0 << 2 << 0u;
    QTest::newRow("type is icon") << 2 << 2 << 1u;
    QTest::newRow("one image") << 4 << 2 << 1u;
    QTest::newRow("entry width") << 6 << 1 << 32u;
    QTest::newRow("entry height") << 7 << 1 << 32u;
    QTest::newRow("entry colour count") << 8 << 1 << 16u;
    QTest::newRow("entry reserved") << 9 << 1 << 0u;
    QTest::newRow("entry planes") << 10 << 2 << 1u;
    QTest::newRow("entry bits per pixel") << 12 << 2 << 4u;
    // 40 of header, 16 palette entries of 4 bytes, 512 of pixels (32 * 32 at half a byte) and 128
    // of mask make 744.
    QTest::newRow("entry image size") << 14 << 4 << 744u;
    // The image follows a 6-byte file header and a single 16-byte entry.
    QTest::newRow("entry image offset") << 18 << 4 << 22u;
    QTest::newRow("bitmap header size") << 22 << 4 << 40u;
    QTest::newRow("bitmap width") << 26 << 4 << 32u;
    // 32 rows of picture and 32 of mask.
    QTest::newRow("bitmap height counts the mask") << 30 << 4 << 64u;
    QTest::newRow("bitmap planes") << 34 << 2 << 1u;
    QTest::newRow("bitmap bits per pixel") << 36 << 2 << 4u;
    QTest::newRow("bitmap uncompressed") << 38 << 4 << 0u;
}

void tst_Icon::headerField()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, expected);

    const QByteArray bytes = embeddedBytes();
    QVERIFY(bytes.size() >= offset + width);
    QCOMPARE(littleEndianAt(bytes, offset, width), expected);
}

void tst_Icon::maskLeavesNoPixelTransparent()
{
    const QByteArray bytes = embeddedBytes();
    QCOMPARE(bytes.size(), 766);
    // The mask closes the file: 32 rows of 32 bits, 4 bytes each. A zero bit keeps its pixel
    // opaque, so all 128 bytes must be zero.
    const QByteArray mask = bytes.right(128);
    QCOMPARE(mask.count('\0'), 128);
}

void tst_Icon::iconLoadsAs32x32()
{
    const QIcon icon(embeddedIcon);
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    QCOMPARE(loadedIcon().size(), QSize(32, 32));
}

void tst_Icon::imageIsFullyOpaque()
{
    const QImage image = loadedIcon();
    // A null image has no rows, and the loops below would pass without looking at a pixel.
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not opaque").arg(x).arg(y)));
        }
    }
}

void tst_Icon::imageUsesExactlyBlackGreyAndWhite()
{
    const QImage image = loadedIcon();
    QVERIFY(!image.isNull());
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            used.insert(image.pixel(x, y));
    }
    // Sets are compared both ways: a fourth colour fails, and so does one of the three that is
    // never used.
    QCOMPARE(used, QSet<QRgb>({ black, grey, white }));
}

void tst_Icon::cornerIsGrey_data()
{
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("top right") << QPoint(31, 0);
    QTest::newRow("bottom left") << QPoint(0, 31);
    QTest::newRow("bottom right") << QPoint(31, 31);
}

void tst_Icon::cornerIsGrey()
{
    QFETCH(QPoint, corner);

    const QImage image = loadedIcon();
    QVERIFY(image.valid(corner));
    QCOMPARE(image.pixel(corner), grey);
}

void tst_Icon::imageShowsThePixelMap_data()
{
    QTest::addColumn<QString>("path");

    // Both pictures are held to the same map, so one cannot be redrawn without the other.
    QTest::newRow("embedded icon") << embeddedIcon;
    QTest::newRow("theme icon") << QStringLiteral(ZAPISKOR_ICON_PNG);
}

void tst_Icon::imageShowsThePixelMap()
{
    QFETCH(QString, path);

    const QList<QByteArray> rows = pixelMapRows();
    QCOMPARE(rows.size(), 32);
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y) {
        // Each row is measured before it is indexed, as at() must not go past the end.
        QCOMPARE(rows.at(y).size(), 32);
        for (int x = 0; x < 32; ++x) {
            if (image.pixel(x, y) != colourOf(rows.at(y).at(x)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs from the map").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(tst_Icon)
#include "tst_icon.moc"
