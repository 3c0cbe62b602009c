// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tapplication.h"
#include "testmain.h"
#include "tform1.h"
#include "trichedit.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTest>

#include <memory>

// At 120 pixels per inch the window keeps its outer size in device pixels, while the
// font and, with it, the edit area grow.
class tst_HighDpi : public QObject
{
    Q_OBJECT

public:
    static void initMain() { qputenv("QT_SCALE_FACTOR", "1.25"); }

private slots:
    void windowKeepsDevicePixelsWhileTextGrows();
};

void tst_HighDpi::windowKeepsDevicePixelsWhileTextGrows()
{
    TApplication application;
    application.CreateForm(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    const qreal ratio = Form1->screen()->devicePixelRatio();
    QCOMPARE(ratio, 1.25);
    const QRect frame = Form1->frameGeometry();
    QCOMPARE(qRound(frame.width() * ratio), 730);
    QCOMPARE(qRound(frame.height() * ratio), 521);
    QCOMPARE(qRound(frame.x() * ratio), 121);

    // 11 pixels at 96 pixels per inch are 14 at 120.
    QCOMPARE(qRound(Form1->font().pixelSize() * ratio), 14);
    const qreal textHeight = QFontMetrics(Form1->font()).height() * ratio;
    const QSize edit = Form1->RichEdit1->size() * ratio;
    QVERIFY(qAbs(edit.width() - 721 * textHeight / 13) <= 2);
    QVERIFY(qAbs(edit.height() - 465 * textHeight / 13) <= 2);
    QVERIFY(edit.width() > 721);
    Form1 = nullptr;
}

ZAPISKOR_TEST_MAIN(tst_HighDpi)

#include "tst_highdpi.moc"
