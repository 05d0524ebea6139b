/*
 * Asks for a file name, either through an installed chooser or with Qt's file dialog. The
 * request's filter, written as pairs of text and patterns separated by bars, is translated to Qt's
 * notation for the default dialog; an installed chooser gets the request unchanged.
 */
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/ui/Application.h"

namespace {

// "Text (*.a)|*.a|All|*.*" in the file dialog's notation.
QString DialogFilter(const std::string& filter)
{
    // "Text (*.a)|*.a|All|*.*" becomes "Text (*.a);;All (*)". A last part without a partner is
    // dropped.
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(" (");
        // The text's own bracketed patterns are cut off, as they are added again below.
        if (paren >= 0)
            text.truncate(paren);
        QString patterns = parts[i + 1];
        // Qt separates patterns with blanks, so "*.a;*.b" becomes "*.a *.b". As a wildcard "*.*"
        // needs a dot in the name; "*" also shows files without one.
        patterns.replace(';', ' ').replace("*.*", "*");
        entries << text + " (" + patterns + ")";
    }
    return entries.join(";;");
}

std::string DefaultFileChooser(const TFileDialogRequest& request)
{
    QString start = QString::fromStdString(request.InitialDir);
    // QDir::filePath returns an absolute file name unchanged, so such a name wins over InitialDir.
    if (!request.FileName.empty())
        start = start.isEmpty() ? QString::fromStdString(request.FileName)
                                : QDir(start).filePath(QString::fromStdString(request.FileName));
    QFileDialog dialog(nullptr, QString::fromStdString(request.Title), start,
                       DialogFilter(request.Filter));
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    const TDialogLoopGuard keepRunning;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser)
{
    return ReplaceSlot(std::move(chooser));
}

std::string ExecuteFileDialog(const TFileDialogRequest& request)
{
    const TFileChooser chooser =
        ReplaceableSlot<TFileChooser>();  // a copy: the chooser may replace itself
    return chooser ? chooser(request) : DefaultFileChooser(request);
}
