// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QDialog;

// Every modal window of the program (error display, message window, file dialogs)
// runs through here, so that tests can answer it instead of a person.
class ModalRunner
{
public:
    using Interceptor = std::function<int(QDialog &dialog)>;

    // Runs the dialog's own modal loop, or hands it to the interceptor when one is set.
    static int exec(QDialog &dialog);

    // Installs an interceptor for as long as the returned guard lives.
    class Scope
    {
    public:
        explicit Scope(Interceptor interceptor);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Interceptor m_previous;
    };

private:
    static Interceptor &interceptor();
};
