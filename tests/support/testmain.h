// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "guardedapplication.h"

#include <QTest>

// The main of a widget test: QTEST_MAIN with the program's own application object, so that
// an exception leaving an event handler meets the same net as in the program. As with
// QTEST_MAIN, a static initMain() of the test class runs before the application exists.
template<typename TestObject> int runWidgetTest(int argc, char **argv)
{
    if constexpr (requires { TestObject::initMain(); })
        TestObject::initMain();
    GuardedApplication application(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define ZAPISKOR_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return runWidgetTest<TestObject>(argc, argv);                                              \
    }
