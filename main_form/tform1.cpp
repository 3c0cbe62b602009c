// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform1.h"

#include "polishtexts.h"
#include "showmessage.h"
#include "tapplication.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "topendialog.h"
#include "tpopupmenu.h"
#include "trichedit.h"
#include "tricheditstrings.h"
#include "tsavedialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QScreen>

// Builds the main window and connects its menus to the edit area, the file dialogs and the
// application. The constructor creates the parts first and then attaches the menu bar, the active
// control and the context menu, since these steps use the pointers the build methods fill in. From
// then on control arrives through the items' OnClick, and each handler passes the request straight
// on to one of those parts.
TForm1 *Form1 = nullptr;

namespace {

// The layout was drawn at 96 pixels per inch, where the form's font is 13 pixels high.
constexpr int designedTextHeight = 13;
const QRect designedWindow(121, 123, 730, 521);
// Relative to the client area, whereas designedWindow holds the bounds of the form itself.
const QRect designedEditArea(0, 0, 721, 465);

QFont formFont()
{
    // Qt silently substitutes another font for a family that is not installed, so the list is
    // searched first and the fallback chosen here.
    const QString preferred = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::families().contains(preferred)
        ? QFont(preferred)
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not vary with the screen's logical resolution as one in points would.
    // The styles below are reset because the system font may bring its own.
    font.setPixelSize(11);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

TForm1::TForm1(TApplication *owner)
    : TForm(owner)
{
    setWindowTitle(PolishTexts::windowCaption);
    setWindowIcon(QIcon(QStringLiteral(":/mainicon.ico")));
    // Has to come before buildEditArea(), which measures this font to scale the edit area.
    setFont(formFont());

    buildEditArea();
    buildMainMenu();
    buildDialogs();
    buildPopupMenu();

    setMenu(Menu);
    setActiveControl(RichEdit1);
    RichEdit1->setPopupMenu(PopupMenu1);
    setDesignedBounds(designedWindow);
}

void TForm1::buildEditArea()
{
    RichEdit1 = new TRichEdit(clientArea());
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(PolishTexts::editAreaAccessibleName);

    // On a screen of another resolution the edges grow with the text; at 96 pixels per
    // inch nothing changes.
    qreal scale = 1.0;
    // Without a screen the scale stays 1 and the designed sizes are used as they are.
    if (const QScreen *s = screen()) {
        const qreal dpi = s->logicalDotsPerInch() * s->devicePixelRatio();
        // Both the resolution and the text height are taken in device pixels. With a ratio of 2
        // and a font 13 logical pixels high, the scale is 26 / 13 = 2, and the designed width of
        // 721 becomes 1442 device pixels before logicalFromDevice() converts it.
        if (qRound(dpi) != 96)
            scale = QFontMetrics(font()).height() * s->devicePixelRatio() / designedTextHeight;
    }
    const auto edge
        = [this, scale](int designed) { return logicalFromDevice(qRound(designed * scale)); };
    RichEdit1->setGeometry(edge(designedEditArea.x()), edge(designedEditArea.y()),
        edge(designedEditArea.width()), edge(designedEditArea.height()));
    updateClientExtent();
}

TMenuItem *TForm1::menuItem(const QString &caption, void (TForm1::*handler)(TObject *))
{
    // A null handler leaves OnClick unset, as for the headings that only hold other items. The
    // handler is captured by value because the parameter is gone by the time of a click.
    auto *item = new TMenuItem(this, caption);
    if (handler)
        item->OnClick = [this, handler](TObject *sender) { (this->*handler)(sender); };
    return item;
}

void TForm1::buildMainMenu()
{
    Menu = new TMainMenu(this);
    // The member names do not match the captions: Edycje1 is the file menu and Forma1 the edit
    // menu.
    Edycje1 = menuItem(PolishTexts::menuFile, nullptr);
    Otwrz1 = menuItem(PolishTexts::menuOpen, &TForm1::Otwrz1Click);
    Zapisz1 = menuItem(PolishTexts::menuSave, &TForm1::Zapisz1Click);
    Wyjd1 = menuItem(PolishTexts::menuExit, &TForm1::Wyjd1Click);
    Forma1 = menuItem(PolishTexts::menuEdit, nullptr);
    Kopiuj1 = menuItem(PolishTexts::menuCopy, &TForm1::Kopiuj1Click);
    Wklej1 = menuItem(PolishTexts::menuPaste, &TForm1::Wklej1Click);
    Wytnij1 = menuItem(PolishTexts::menuCut, &TForm1::Wytnij1Click);
    ZaznaczWszystko1 = menuItem(PolishTexts::menuSelectAll, &TForm1::ZaznaczWszystko1Click);
    Pomoc1 = menuItem(PolishTexts::menuHelp, nullptr);
    Copyright = menuItem(PolishTexts::menuAbout, &TForm1::CopyrightClick);

    // The order in these lists is the order in which the items are added to their menus.
    for (TMenuItem *item : { Otwrz1, Zapisz1, Wyjd1 })
        Edycje1->Add(item);
    for (TMenuItem *item : { Kopiuj1, Wklej1, Wytnij1, ZaznaczWszystko1 })
        Forma1->Add(item);
    Pomoc1->Add(Copyright);
    for (TMenuItem *item : { Edycje1, Forma1, Pomoc1 })
        Menu->Add(item);
}

void TForm1::buildDialogs()
{
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = PolishTexts::fileTypes(true);
    OpenDialog1->DefaultExt = PolishTexts::defaultExtension;

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Filter = PolishTexts::fileTypes(false);
    SaveDialog1->DefaultExt = PolishTexts::defaultExtension;
    // Set once, when the form is built; Zapisz1Click does not put this name back before a later
    // save.
    SaveDialog1->FileName = PolishTexts::untitled;
}

void TForm1::buildPopupMenu()
{
    PopupMenu1 = new TPopupMenu(this);
    Kopiuj2 = menuItem(PolishTexts::menuCopy, &TForm1::Kopiuj2Click);
    Wklej2 = menuItem(PolishTexts::menuPaste, &TForm1::Wklej2Click);
    Wytnij2 = menuItem(PolishTexts::menuCut, &TForm1::Wytnij2Click);
    // Shares the main menu's handler, while the other three items have handlers of their own.
    Zaznaczwszystko2 = menuItem(PolishTexts::popupSelectAll, &TForm1::ZaznaczWszystko1Click);
    for (TMenuItem *item : { Kopiuj2, Wklej2, Wytnij2, Zaznaczwszystko2 })
        PopupMenu1->Add(item);
}

void TForm1::CopyrightClick(TObject *)
{
    ShowMessage(PolishTexts::aboutText);
}

void TForm1::Otwrz1Click(TObject *)
{
    // FileName is read only after Execute() returns true; otherwise the edit area is left
    // untouched.
    if (OpenDialog1->Execute())
        RichEdit1->Lines()->LoadFromFile(OpenDialog1->FileName);
}

void TForm1::Zapisz1Click(TObject *)
{
    if (SaveDialog1->Execute())
        RichEdit1->Lines()->SaveToFile(SaveDialog1->FileName);
}

void TForm1::Wyjd1Click(TObject *)
{
    // Ends the application through Application rather than closing this form.
    Application->Terminate();
}

void TForm1::Kopiuj1Click(TObject *)
{
    RichEdit1->CopyToClipboard();
}

void TForm1::Wklej1Click(TObject *)
{
    RichEdit1->PasteFromClipboard();
}

void TForm1::Wytnij1Click(TObject *)
{
    RichEdit1->CutToClipboard();
}

void TForm1::ZaznaczWszystko1Click(TObject *)
{
    RichEdit1->SelectAll();
}

void TForm1::Kopiuj2Click(TObject *)
{
    // Does the same as Kopiuj1Click, so a change to copying belongs in both; the paste and cut
    // pairs below are alike.
    RichEdit1->CopyToClipboard();
}

void TForm1::Wklej2Click(TObject *)
{
    RichEdit1->PasteFromClipboard();
}

void TForm1::Wytnij2Click(TObject *)
{
    RichEdit1->CutToClipboard();
}
