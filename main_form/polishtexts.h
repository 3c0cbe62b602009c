// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Every text of the program's own. They are Polish and fixed.
namespace PolishTexts {

// Holds the captions, names and messages the form shows as inline constants, so that all including
// files share one object for each. The file type filter is assembled by a function instead,
// because the open and save dialogs need slightly different strings.
inline const QString windowCaption = QStringLiteral("Mój zapiskor");

inline const QString menuFile = QStringLiteral("Plik");
inline const QString menuOpen = QStringLiteral("Otwórz");
inline const QString menuSave = QStringLiteral("Zapisz");
inline const QString menuExit = QStringLiteral("Wyjdź");
inline const QString menuEdit = QStringLiteral("Edycja");
inline const QString menuCopy = QStringLiteral("Kopiuj");
inline const QString menuPaste = QStringLiteral("Wklej");
inline const QString menuCut = QStringLiteral("Wytnij");
inline const QString menuSelectAll = QStringLiteral("Zaznacz Wszystko");
// Differs from menuSelectAll only in the small second word; the two captions stay separate
// although both items run the same handler.
inline const QString popupSelectAll = QStringLiteral("Zaznacz wszystko");
inline const QString menuHelp = QStringLiteral("Pomoc");
inline const QString menuAbout = QStringLiteral("Zapiskor informacje");

inline const QString editAreaAccessibleName = QStringLiteral("Tekst dokumentu");

// The file types of the open and save dialogs; the open dialog's style sheet entry
// carries a trailing blank.
inline QString fileTypes(bool forOpening)
{
    // Descriptions and patterns alternate, separated by bars. Each piece before the last ends in a
    // bar, so the joined string stays in pairs; a new entry has to keep that, and the last one
    // takes no closing bar.
    return QStringLiteral("Dokument tekstowy (*.TXT)|*.txt|"
                          "Dokument HTML (*.HTML)|*.html|"
                          "Dokument XML (*.XML)|*.xml|"
                          "Skrypt PHP (*.PHP)|*.php|"
                          "Skrypt Java Script (*.JS)|*.js|"
                          "Plik wsadowy (*.BAT)|*.bat|"
                          "Plik z informacjami instalatora (*.INF)|*.inf|"
                          "Plik koniguracyjny (*.INI)|*.ini|")
        + (forOpening ? QStringLiteral("Arkusz stylów (*.CSS) |*.css|")
                      : QStringLiteral("Arkusz stylów (*.CSS)|*.css|"))
        + QStringLiteral("Tekst sformatowany (*.RTF)|*.rtf|"
                         "Wszystkie pliki|*.*");
}

// Written without a dot, and given to both file dialogs.
inline const QString defaultExtension = QStringLiteral("txt");
// The name the save dialog starts with; the open dialog gets none.
inline const QString untitled = QStringLiteral("Bez Nazwy");

inline const QString aboutText = QStringLiteral("Zapiskor\n"
                                                " Wersja 1.0\n"
                                                " (c) Zespół Zapiskora 2026\n"
                                                " Kraków");

} // namespace PolishTexts
