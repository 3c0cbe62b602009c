#include "topendialog.h"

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
            if (pattern.trimmed() == QLatin1String("*.*"))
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

int selectedRow(const QFileDialog &dialog)
{
    if (const QComboBox *typeList = typeListOf(dialog))
        return typeList->currentIndex();
    return int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
}

} // namespace

void TOpenDialog::configure(QFileDialog &dialog) const
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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

    const QList<FileType> types = parseFilter(Filter);
    QStringList nameFilters;
    for (const FileType &type : types)
        nameFilters << type.description + QStringLiteral(" (") + type.patterns.join(u' ') + u')';
    dialog.setNameFilters(nameFilters);
    // The type list shows each description exactly as given; the dialog's own way of
    // hiding the patterns would also trim the descriptions.
    if (QComboBox *typeList = typeListOf(dialog)) {
        for (qsizetype i = 0; i < types.size() && i < typeList->count(); ++i)
            typeList->setItemText(int(i), types[i].description);
    }
    if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[FilterIndex - 1]);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
}

bool TOpenDialog::Execute()
{
    QFileDialog dialog(QApplication::activeWindow());
    configure(dialog);
    if (ModalRunner::exec(dialog) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath());
    const int row = selectedRow(dialog);
    if (row >= 0)
        FilterIndex = row + 1;
    return true;
}
