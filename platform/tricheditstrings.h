// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class TRichEdit;

// The edit area's lines as a whole: moves the document text between a file and the
// edit area, as plain text, piece by piece.
class TRichEditStrings
{
public:
    explicit TRichEditStrings(TRichEdit *edit);

    // Replaces the document with the file's text and raises the edit area's text limit.
    // On failure the document and the limit stay as they were.
    void LoadFromFile(const QString &fileName);

    // Writes the document text, without its formatting, to the file.
    void SaveToFile(const QString &fileName) const;

private:
    TRichEdit *m_edit;
};
