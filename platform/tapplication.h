// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platformtypes.h"

#include <QObject>
#include <QString>

#include <exception>
#include <new>
#include <vector>

class Exception;
class QWidget;

// The program's application object: its title, its forms, the message loop, and the
// one place where failures that no command catches are shown to the user.
class TApplication : public QObject
{
    Q_OBJECT

public:
    // Expects Qt's application object to exist already.
    explicit TApplication(QObject *parent = nullptr);
    ~TApplication() override;

    QString Title() const { return m_title; }
    QWidget *MainForm() const { return m_mainForm; }
    bool Terminated() const { return m_terminated; }
    bool ShowMainForm = true;

    void Initialize();

    // Makes reference point at the form while it is being built, so the form can be
    // reached through it from its own constructor; clears it again when building fails.
    template<class TFormClass> void CreateForm(TFormClass *&reference)
    {
        void *memory = ::operator new(sizeof(TFormClass));
        reference = static_cast<TFormClass *>(memory);
        try {
            new (memory) TFormClass(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        adoptForm(reference);
    }

    // Shows the main form as the start-up request says and runs the message loop until
    // a quit request arrives. An X11 desktop passes no request, hence the default.
    void Run(int showCommand = SW_SHOWDEFAULT);

    // Posts a quit request; the loop ends when it takes it.
    void Terminate();

    // Shows a failure in the error display unless it is an EAbort.
    void HandleException(std::exception_ptr failure);
    // Shows any failure: the program's own with their message, running out of memory as
    // EOutOfMemory, a standard exception with its text, anything else with an empty message.
    void ShowException(std::exception_ptr failure);
    void ShowException(const Exception &failure);

private:
    void adoptForm(QWidget *form);
    void loadPlatformTranslations();
    void keepSettingsPrivate();

    QString m_title;
    QWidget *m_mainForm = nullptr;
    std::vector<QWidget *> m_forms;
    bool m_terminated = false;
};

extern TApplication *Application;
