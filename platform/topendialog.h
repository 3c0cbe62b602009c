// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;

enum TOpenOption {
    ofHideReadOnly = 0x1,
    ofEnableSizing = 0x2,
};

// The open-file dialog: Qt's own file dialog, the same on every desktop. It returns
// any name typed, existing or not, and remembers its last confirmed name and type.
class TOpenDialog : public QObject
{
    Q_OBJECT

public:
    explicit TOpenDialog(QObject *owner);

    // "description|pattern|description|pattern..."
    QString Filter;
    // 1-based row of Filter; the row in use when a name was last confirmed.
    int FilterIndex = 1;
    // Added, after a period, to a confirmed name that has none.
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    // Empty: Qt's own caption for opening or saving.
    QString Title;
    int Options = ofHideReadOnly | ofEnableSizing;

    // True when the user confirmed a name; FileName then holds it as a full path.
    bool Execute();

    struct FileType
    {
        QString description;
        QStringList patterns;
    };
    static QList<FileType> parseFilter(const QString &filter);

protected:
    virtual bool forSaving() const { return false; }

private:
    void configure(QFileDialog &dialog) const;
    void showFileTypes(QFileDialog &dialog) const;
    void takeChoice(const QFileDialog &dialog, const QString &chosen);
};
