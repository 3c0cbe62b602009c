// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "modalrunner.h"

#include <QDialog>

ModalRunner::Interceptor &ModalRunner::interceptor()
{
    static Interceptor current;
    return current;
}

int ModalRunner::exec(QDialog &dialog)
{
    if (interceptor())
        return interceptor()(dialog);
    return dialog.exec();
}

ModalRunner::Scope::Scope(Interceptor interceptor)
    : m_previous(std::exchange(ModalRunner::interceptor(), std::move(interceptor)))
{ }

ModalRunner::Scope::~Scope()
{
    ModalRunner::interceptor() = std::move(m_previous);
}
