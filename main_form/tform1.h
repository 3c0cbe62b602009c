// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platformtypes.h"
#include "tform.h"

class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPopupMenu;
class TRichEdit;
class TSaveDialog;

// The main window: one edit area, the menu bar, the edit area's context menu and the
// two file dialogs, laid out at fixed pixel positions.
class TForm1 : public TForm
{
    Q_OBJECT

public:
    explicit TForm1(TApplication *owner);

    TMainMenu *Menu;
    TMenuItem *Edycje1;
    TMenuItem *Forma1;
    TMenuItem *Pomoc1;
    TMenuItem *Copyright;
    TMenuItem *Kopiuj1;
    TMenuItem *Wklej1;
    TMenuItem *Wytnij1;
    TMenuItem *ZaznaczWszystko1;
    TMenuItem *Otwrz1;
    TMenuItem *Zapisz1;
    TMenuItem *Wyjd1;
    TOpenDialog *OpenDialog1;
    TSaveDialog *SaveDialog1;
    TRichEdit *RichEdit1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Kopiuj2;
    TMenuItem *Wklej2;
    TMenuItem *Wytnij2;
    TMenuItem *Zaznaczwszystko2;

    void CopyrightClick(TObject *Sender);
    void Otwrz1Click(TObject *Sender);
    void Zapisz1Click(TObject *Sender);
    void Wyjd1Click(TObject *Sender);
    void Kopiuj1Click(TObject *Sender);
    void Wklej1Click(TObject *Sender);
    void Wytnij1Click(TObject *Sender);
    void ZaznaczWszystko1Click(TObject *Sender);
    void Kopiuj2Click(TObject *Sender);
    void Wklej2Click(TObject *Sender);
    void Wytnij2Click(TObject *Sender);

private:
    void buildEditArea();
    void buildMainMenu();
    void buildDialogs();
    void buildPopupMenu();
    TMenuItem *menuItem(const QString &caption, void (TForm1::*handler)(TObject *));
};

extern TForm1 *Form1;
