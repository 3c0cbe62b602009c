// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

// The failures the program raises. Each carries the text the error display shows.
class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : Message(std::move(message))
        , m_what(Message.toUtf8())
    { }

    const char *what() const noexcept override { return m_what.constData(); }

    QString Message;

private:
    QByteArray m_what;
};

// Abandons a command without telling the user anything.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};

class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

class EFCreateError : public Exception
{
public:
    using Exception::Exception;
};

class EOutOfResources : public Exception
{
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception
{
public:
    using Exception::Exception;
};
