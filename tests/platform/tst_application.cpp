// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exception.h"
#include "modalspy.h"
#include "startup.h"
#include "tapplication.h"
#include "testmain.h"
#include "tform.h"
#include "tmenuitem.h"
#include "tsavedialog.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// Tests TApplication from title to termination: how failures in commands, events and startup reach
// the error box, how forms are created, and how the run loop starts and ends. init makes a new
// TApplication for each test and cleanup destroys it. The small forms and objects here exist to
// fail or to observe at a chosen moment, and some keep their results in static members, which
// outlive a single test. Where a dialog may appear, a ModalSpy is made first and its record is
// read afterwards.
class PlainForm : public TForm
{
public:
    explicit PlainForm(TApplication *owner)
        : TForm(owner)
    { }
};

PlainForm *plainForm = nullptr;

// Records whether the global reference pointed at the form while it was being built.
class SelfCheckingForm : public TForm
{
public:
    static inline bool sawItself = false;
    static inline SelfCheckingForm *reference = nullptr;

    explicit SelfCheckingForm(TApplication *owner)
        : TForm(owner)
    {
        // True only if CreateForm stores the address before the constructor runs. A plain
        // assignment from new would store it afterwards, and code in a form's constructor could
        // not use the global.
        sawItself = reference == this;
    }
};

// A form whose construction fails as the test says.
class FailingForm : public TForm
{
public:
    static inline FailingForm *reference = nullptr;
    // Must be set before a FailingForm is built, since calling an empty std::function throws
    // std::bad_function_call instead of the failure wanted.
    static inline std::function<void()> fail;

    explicit FailingForm(TApplication *owner)
        : TForm(owner)
    {
        fail();
    }
};

// Has no base class, so no handler for Exception or std::exception matches it and only a catch-all
// can take it.
struct NotAnException
{
};

// Throws out of event() itself, where no command handler stands in between, so the failure has to
// be caught around Qt's event delivery. Other event types are handled as usual.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw Exception(QStringLiteral("from an event"));
        return QObject::event(event);
    }
};

} // namespace

class tst_Application : public QObject
{
    Q_OBJECT

public:
    static void initMain();

private slots:
    void init();
    void cleanup();

    void titleComesFromProgramFile();
    void handlerFailureReachesErrorDisplay_data();
    void handlerFailureReachesErrorDisplay();
    void abortIsSilent();
    void commandCanRunAgainAfterFailure();
    void eventFailureIsCaughtByBackstop();
    void createFormSetsReferenceDuringConstruction();
    void startupFailureIsShownAndEndsWithZero_data();
    void startupFailureIsShownAndEndsWithZero();
    void runAppliesShowRequest_data();
    void runAppliesShowRequest();
    void runReturnsAtOnceWithoutMainForm();
    void closingMainFormTerminates();
    void fileDialogsLeaveNoSettingsBehind();

private:
    std::unique_ptr<TApplication> m_application;
};

// Where Qt would keep its shared settings, and the temporary folder, both watched by
// fileDialogsLeaveNoSettingsBehind: folders of the test's own, set before Qt starts.
void tst_Application::initMain()
{
    // The folders are static because QTemporaryDir deletes its folder when destroyed; as plain
    // locals they would be gone before the first test.
    static const QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    static const QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    static const QTemporaryDir temporary;
    // Set last, after all three folders exist. Set earlier, it would make the later folders appear
    // inside the watched one, and the check for an empty temporary folder would fail.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
}

void tst_Application::init()
{
    m_application = std::make_unique<TApplication>();
}

void tst_Application::cleanup()
{
    m_application.reset();
    plainForm = nullptr;
}

void tst_Application::titleComesFromProgramFile()
{
    QCOMPARE(Application->Title(), QStringLiteral("tst_application"));
    QCOMPARE(QCoreApplication::applicationName(), Application->Title());
}

void tst_Application::handlerFailureReachesErrorDisplay_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("text");

    QTest::newRow("program failure, period appended")
        << std::function<void()>([] { throw EFOpenError(QStringLiteral("Cannot open file /x")); })
        << "Cannot open file /x.";
    // A period is added only where one is missing, and an empty message stays empty rather than
    // becoming a lone period.
    QTest::newRow("message ending in a period")
        << std::function<void()>([] { throw Exception(QStringLiteral("Done.")); }) << "Done.";
    QTest::newRow("empty message")
        << std::function<void()>([] { throw Exception(QString()); }) << "";
    // The box shows a fixed text here, not the one from what(), unlike the runtime_error row.
    QTest::newRow("memory runs out")
        << std::function<void()>([] { throw std::bad_alloc(); }) << "Out of memory.";
    QTest::newRow("standard exception shows its text")
        << std::function<void()>([] { throw std::runtime_error("broken pipe"); }) << "broken pipe.";
    QTest::newRow("anything else shows an empty message")
        << std::function<void()>([] { throw NotAnException(); }) << "";
    QTest::newRow("markup in a message stays text")
        << std::function<void()>([] { throw Exception(QStringLiteral("<b>x</b>")); })
        << "<b>x</b>.";
}

void tst_Application::handlerFailureReachesErrorDisplay()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, text);

    ModalSpy spy;
    TMenuItem item(nullptr, QStringLiteral("Otwórz"));
    // The lambda refers to locals of this test, which is sound because trigger() runs the handler
    // before it returns. For the same reason the box is already recorded on the next line.
    item.OnClick = [&](TObject *) { fail(); };
    item.action()->trigger();

    QCOMPARE(spy.shown().size(), 1);
    const auto &box = spy.shown().first();
    QCOMPARE(box.className, QStringLiteral("QMessageBox"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, Application->Title());
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    QCOMPARE(box.buttons, int(QMessageBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
}

void tst_Application::abortIsSilent()
{
    ModalSpy spy;
    // Shows that the handler was really called; without it, an item that did nothing would pass as
    // a silent abort.
    bool ran = false;
    TMenuItem item(nullptr, QStringLiteral("x"));
    item.OnClick = [&](TObject *) {
        ran = true;
        throw EAbort(QStringLiteral("Operation aborted"));
    };
    item.action()->trigger();
    QVERIFY(ran);
    QVERIFY(spy.shown().isEmpty());
}

void tst_Application::commandCanRunAgainAfterFailure()
{
    ModalSpy spy;
    int runs = 0;
    TMenuItem item(nullptr, QStringLiteral("x"));
    item.OnClick = [&](TObject *sender) {
        QCOMPARE(sender, &item);
        // Counted after the sender check, which leaves the lambda on a mismatch, so two runs also
        // mean that the sender was right both times.
        ++runs;
        throw Exception(QStringLiteral("again"));
    };
    item.action()->trigger();
    item.action()->trigger();
    QCOMPARE(runs, 2);
    QCOMPARE(spy.shown().size(), 2);
}

void tst_Application::eventFailureIsCaughtByBackstop()
{
    ModalSpy spy;
    ThrowingObject target;
    // Qt takes ownership of a posted event and deletes it, so it must come from new. It is
    // delivered only when the waiting check below runs the event loop.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QTRY_COMPARE(spy.shown().size(), 1);
    QCOMPARE(spy.shown().first().text, QStringLiteral("from an event."));
    // The loop goes on.
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);
}

void tst_Application::createFormSetsReferenceDuringConstruction()
{
    Application->CreateForm(SelfCheckingForm::reference);
    QVERIFY(SelfCheckingForm::sawItself);
    // The first form created also becomes the main form.
    QCOMPARE(Application->MainForm(), SelfCheckingForm::reference);
}

void tst_Application::startupFailureIsShownAndEndsWithZero_data()
{
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("text");
    QTest::newRow("program failure") << std::function<void()>([] {
        throw Exception(QStringLiteral("Resource TForm1 not found"));
    }) << "Resource TForm1 not found.";
    // During startup an abort is shown like any other failure, whereas the same exception from a
    // menu command stays silent.
    QTest::newRow("abort has no window to return to")
        << std::function<void()>([] { throw EAbort(QStringLiteral("Operation aborted")); })
        << "Operation aborted.";
    QTest::newRow("memory runs out")
        << std::function<void()>([] { throw std::bad_alloc(); }) << "Out of memory.";
    QTest::newRow("standard exception shows its text")
        << std::function<void()>([] { throw std::runtime_error("no display"); }) << "no display.";
    QTest::newRow("anything else shows an empty message")
        << std::function<void()>([] { throw NotAnException(); }) << "";
}

void tst_Application::startupFailureIsShownAndEndsWithZero()
{
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, text);

    ModalSpy spy;
    FailingForm::fail = fail;
    const int exitCode = startProgram(FailingForm::reference);
    QCOMPARE(exitCode, 0);
    // The reference is filled before the constructor runs, so after a failed construction it has
    // to be cleared again or it would point at a destroyed form.
    QVERIFY(!FailingForm::reference);
    QVERIFY(!Application->MainForm());
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(spy.shown().first().text, text);
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
        || std::none_of(QApplication::topLevelWidgets().cbegin(),
            QApplication::topLevelWidgets().cend(), [](QWidget *w) { return w->isVisible(); }));
}

void tst_Application::runAppliesShowRequest_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("state");
    QTest::newRow("default") << SW_SHOWDEFAULT << int(Qt::WindowNoState);
    QTest::newRow("maximised") << SW_SHOWMAXIMIZED << int(Qt::WindowMaximized);
    QTest::newRow("minimised") << SW_SHOWMINNOACTIVE << int(Qt::WindowMinimized);
    QTest::newRow("normal") << 1 << int(Qt::WindowNoState);
}

void tst_Application::runAppliesShowRequest()
{
    QFETCH(int, request);
    QFETCH(int, state);

    Application->CreateForm(plainForm);
    Application->Terminate(); // taken by the loop as soon as it runs
    // Terminate only leaves a request for the loop. The flag turns true inside Run, which is why
    // Run still gets to show the form and apply the state before it returns.
    QVERIFY(!Application->Terminated());
    Application->Run(request);
    QVERIFY(Application->Terminated());
    // A minimised window is let off the visibility check; its state is compared below all the
    // same.
    QVERIFY(plainForm->isVisible() || (state == Qt::WindowMinimized));
    QCOMPARE(int(plainForm->windowState()), state);
}

void tst_Application::runReturnsAtOnceWithoutMainForm()
{
    // Nothing has asked for termination here, so if Run entered its loop without a main form, this
    // test would hang.
    Application->Run();
    QVERIFY(!Application->MainForm());
}

void tst_Application::closingMainFormTerminates()
{
    Application->CreateForm(plainForm);
    plainForm->show();
    // close() returns false because the form declines to close and asks the application to
    // terminate instead. That request is handled by the event loop, hence the waiting check at the
    // end.
    QVERIFY(!plainForm->close());
    // Nothing asks, and the window stays until the program's teardown takes it away.
    QVERIFY(plainForm->isVisible());
    QTRY_VERIFY(Application->Terminated());
}

void tst_Application::fileDialogsLeaveNoSettingsBehind()
{
    const QDir userConfig(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // Plays the user who cancels: open() shows the dialog without blocking, reject() closes it,
    // and the result handed back makes Execute return false.
    ModalSpy spy([](QDialog &dialog) {
        dialog.open();
        dialog.reject();
        return dialog.result();
    });
    {
        // The inner block destroys the dialog before the folders are read, because QFileDialog
        // writes its settings when it is destroyed.
        TSaveDialog dialog(nullptr);
        dialog.FileName = QStringLiteral("Bez Nazwy");
        QVERIFY(!dialog.Execute());
    }
    // Proves that a dialog did open; otherwise the empty folders would show nothing.
    QCOMPARE(spy.shown().size(), 1);
    QCOMPARE(userConfig.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Nor anything a run that is killed would leave in the temporary folder.
    const QDir temporary(QDir::tempPath());
    QCOMPARE(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

ZAPISKOR_TEST_MAIN(tst_Application)

#include "tst_application.moc"
