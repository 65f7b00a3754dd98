#include "app/ui/ListExportCommand.h"

#include "app/ListExport.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "ui/DialogFilter.h"

#include <QApplication>
#include <QFileDialog>

namespace quelt {

ExportFileAsker SystemExportFileAsker(QWidget* parent)
{
    return [parent](const QString& startPath, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export List..."), startPath, filter);
    };
}

bool ExportList(const ItemList& list, ExportFormat format, const QString& startFolder, const QString& caption,
                UserPrompt& prompt, const ExportFileAsker& askFile)
{
    const bool html = format == ExportFormat::Html;
    QString folder = startFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    const QString path = askFile(folder + (html ? QStringLiteral("list.htm") : QStringLiteral("list.txt")),
                                 DialogFilter(html ? QStringLiteral("HTML Files (*.htm; *.html)|*.htm;*.html|All Files (*.*)|*.*")
                                                   : QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*")));
    if (path.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportFooter footer = CurrentExportFooter(caption);
    const bool written = WriteExportFile(path, html ? HtmlListExport(list, footer) : TextListExport(list, footer));
    QApplication::restoreOverrideCursor();
    if (written)
        prompt.ask({ExportCreatedMessage(path), caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
    else
        prompt.ask({ExportFailedMessage, ProgramTitle, PromptIcon::Error, PromptButtons::Ok, PromptAnswer::Ok});
    return written;
}

} // namespace quelt
