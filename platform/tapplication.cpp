// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tapplication.h"

#include "applicationtitle.h"
#include "errortext.h"
#include "exception.h"
#include "keyboardfocuscatchup.h"
#include "modalrunner.h"
#include "platformtexts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

TApplication *Application = nullptr;

TApplication::TApplication(QObject *parent)
    : QObject(parent)
    , m_title(applicationTitleFromPath(QCoreApplication::applicationFilePath()))
{
    // The application name becomes the class of every window (WM_CLASS), which is what
    // task lists show for the program. No display name: it would end up in window titles.
    QCoreApplication::setApplicationName(m_title);
    QApplication::setQuitOnLastWindowClosed(false);
    const QIcon icon(QStringLiteral(":/mainicon.ico"));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    loadPlatformTranslations();
    keepSettingsPrivate();
    KeyboardFocusCatchUp::installWhereNeeded();
    Application = this;
}

TApplication::~TApplication()
{
    for (QWidget *form : m_forms)
        form->hide();
    while (!m_forms.empty()) {
        delete m_forms.back();
        m_forms.pop_back();
    }
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() { }

void TApplication::adoptForm(QWidget *form)
{
    m_forms.push_back(form);
    if (!m_mainForm)
        m_mainForm = form;
}

void TApplication::Run(int showCommand)
{
    if (!m_mainForm)
        return;
    if (showCommand == SW_SHOWMAXIMIZED)
        m_mainForm->setWindowState(Qt::WindowMaximized);
    else if (showCommand == SW_SHOWMINNOACTIVE)
        m_mainForm->setWindowState(Qt::WindowMinimized);

    if (ShowMainForm) {
        if (m_mainForm->windowState() & Qt::WindowMinimized)
            m_mainForm->showMinimized();
        else
            m_mainForm->show();
    }
    if (!m_terminated)
        QApplication::exec();
    m_terminated = true;
}

void TApplication::Terminate()
{
    // exit() rather than quit(): quitting asks every window to close first, and the main
    // form answers a close by terminating, so the request would go round in a circle.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_terminated = true;
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void TApplication::HandleException(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort &) {
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TApplication::ShowException(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Exception &e) {
        ShowException(e);
    } catch (const std::bad_alloc &) {
        ShowException(EOutOfMemory(PlatformTexts::outOfMemory()));
    } catch (const std::exception &e) {
        ShowException(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        ShowException(Exception(QString()));
    }
}

void TApplication::ShowException(const Exception &failure)
{
    QMessageBox box(
        QMessageBox::Critical, m_title, errorDisplayText(failure.Message), QMessageBox::Ok);
    // A message may carry a file name: never let it be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    ModalRunner::exec(box);
}

void TApplication::loadPlatformTranslations()
{
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The program keeps no state between runs. Qt's file dialog would read and write the
// shared QtProject settings (last folder, history); its user settings are pointed at a
// folder that can never be made, so they read as empty and are never written. A
// temporary folder would be left behind by every run that ends without cleaning up
// (killed at logout, the display gone).
void TApplication::keepSettingsPrivate()
{
    const QString nowhere = QStringLiteral("/dev/null/zapiskor");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}
