// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalsurface.h"

#include <QTest>

// Checks the decision whether a window's surface may be marked, which ModalSurface::refusal makes
// from five plain strings: platform, Qt built with, Qt running, display and surface. Each row
// changes what matters for one outcome and names part of the expected reason. As everything is
// passed in as text, no window or Wayland session is needed, and the test runs without a GUI
// application.
class tst_ModalSurface : public QObject
{
    Q_OBJECT

private slots:
    void marksOnlyWhatItCanTrust_data();
    void marksOnlyWhatItCanTrust();
};

void tst_ModalSurface::marksOnlyWhatItCanTrust_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("runningQt");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("surface");
    // A part of the reason given, or empty where the surface is marked.
    QTest::addColumn<QString>("refusal");

    // Has to equal the version literal that the test method passes as the Qt built with; otherwise
    // every row would look like a version mismatch.
    const QString built = QStringLiteral("6.4.2");
    QTest::newRow("Wayland, the Qt built with") << "wayland" << built << "wl_display"
                                                << "wl_surface" << QString();
    QTest::newRow("Wayland with EGL") << "wayland-egl" << built << "wl_display"
                                      << "wl_surface" << QString();
    // Display and surface are empty here too, yet the reason has to mention the platform.
    QTest::newRow("X11") << "xcb" << built << ""
                         << ""
                         << "not on Wayland";
    QTest::newRow("offscreen") << "offscreen" << built << ""
                               << ""
                               << "not on Wayland";
    // Differs only in the last number, which is already enough for a refusal.
    QTest::newRow("a later Qt") << "wayland"
                                << "6.4.3"
                                << "wl_display"
                                << "wl_surface"
                                << "running on Qt 6.4.3";
    QTest::newRow("no display handed out") << "wayland" << built << ""
                                           << "wl_surface"
                                           << "no Wayland display";
    QTest::newRow("something else for the surface") << "wayland" << built << "wl_display"
                                                    << "xdg_toplevel"
                                                    << "no Wayland surface";
    QTest::newRow("no surface handed out") << "wayland" << built << "wl_display"
                                           << ""
                                           << "no Wayland surface";
}

void tst_ModalSurface::marksOnlyWhatItCanTrust()
{
    QFETCH(QString, platform);
    QFETCH(QString, runningQt);
    QFETCH(QString, display);
    QFETCH(QString, surface);
    QFETCH(QString, refusal);

    const QString given
        = ModalSurface::refusal({ platform, QStringLiteral("6.4.2"), runningQt, display, surface });
    // The empty case needs its own branch: every string contains the empty string, so a contains
    // check would pass even if the surface were refused.
    if (refusal.isEmpty())
        QVERIFY2(given.isEmpty(), qPrintable(given));
    else
        QVERIFY2(given.contains(refusal), qPrintable(given));
}

QTEST_GUILESS_MAIN(tst_ModalSurface)
#include "tst_modalsurface.moc"
