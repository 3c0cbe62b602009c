// SPDX-FileCopyrightText: 2026 Zespół Zapiskora
// SPDX-License-Identifier: GPL-3.0-or-later

#include "topendialog.h"

#include "anynamefiledialog.h"
#include "modalrunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

TOpenDialog::TOpenDialog(QObject *owner)
    : QObject(owner)
{ }

QList<TOpenDialog::FileType> TOpenDialog::parseFilter(const QString &filter)
{
    QList<FileType> types;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // "*.*" means every file; here plenty of names have no period.
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        types.append({ parts[i], patterns });
    }
    return types;
}

namespace {

QComboBox *typeListOf(const QFileDialog &dialog)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

} // namespace

void TOpenDialog::configure(QFileDialog &dialog) const
{
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(forSaving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(Options & ofEnableSizing);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    showFileTypes(dialog);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
}

void TOpenDialog::showFileTypes(QFileDialog &dialog) const
{
    const QList<FileType> types = parseFilter(Filter);
    QStringList nameFilters;
    for (const FileType &type : types)
        nameFilters << type.description + QStringLiteral(" (") + type.patterns.join(u' ') + u')';
    dialog.setNameFilters(nameFilters);
    // The dialog finds a type by the text it keeps, which is simplified: select the row
    // before the texts change.
    const QStringList kept = dialog.nameFilters();
    if (FilterIndex >= 1 && FilterIndex <= kept.size())
        dialog.selectNameFilter(kept[FilterIndex - 1]);
    // The list shows each description exactly as given; the dialog's own way of hiding
    // the patterns would also trim the descriptions.
    if (QComboBox *typeList = typeListOf(dialog)) {
        for (qsizetype i = 0; i < types.size() && i < typeList->count(); ++i)
            typeList->setItemText(int(i), types[i].description);
    }
}

void TOpenDialog::takeChoice(const QFileDialog &dialog, const QString &chosen)
{
    FileName = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // selectedNameFilter() gives the shown text, which several rows may share.
    const QComboBox *typeList = typeListOf(dialog);
    const int row = typeList ? typeList->currentIndex()
                             : int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    if (row >= 0)
        FilterIndex = row + 1;
}

bool TOpenDialog::Execute()
{
    AnyNameFileDialog dialog(QApplication::activeWindow());
    configure(dialog);
    dialog.acceptOverlongNames();
    if (ModalRunner::exec(dialog) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    takeChoice(dialog, chosen.first());
    return true;
}
