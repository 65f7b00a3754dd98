/*
 * Runs the list export. It builds the proposed path and the file filter, asks for a file through
 * an asker passed in, writes text or HTML, and reports the outcome through the prompt.
 * SystemExportFileAsker supplies the real save dialog; any other asker with the same signature can
 * take its place.
 */
#include "app/ui/ListExportCommand.h"

#include "app/ListExport.h"
#include "base/Settings.h"
#include "base/PromptShortcuts.h"
#include "ui/BusyPointer.h"
#include "ui/DialogFilter.h"

#include <QFileDialog>

namespace quelt {

ExportFileAsker SystemExportFileAsker(QWidget* parent)
{
    // The parent pointer is captured by value, so the asker must not be called after that widget
    // is gone.
    return [parent](const QString& startPath, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export List..."), startPath, filter);
    };
}

bool ExportList(const ItemList& list, ExportFormat format, const QString& startFolder, const QString& caption,
                UserPrompt& prompt, const ExportFileAsker& askFile)
{
    const bool html = format == ExportFormat::Html;
    QString folder = startFolder;
    // Example: "C:/Music" becomes "C:/Music/list.txt", and an empty folder proposes just
    // "list.txt".
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    const QString path = askFile(folder + (html ? QStringLiteral("list.htm") : QStringLiteral("list.txt")),
                                 DialogFilter(html ? QStringLiteral("HTML Files (*.htm; *.html)|*.htm;*.html|All Files (*.*)|*.*")
                                                   : QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*")));
    // A cancelled dialog shows no message and returns false.
    if (path.isEmpty())
        return false;
    bool written = false;
    {
        // The busy pointer covers building and writing the export only, so it is gone before the
        // message box opens.
        BusyPointer busy;
        const ExportFooter footer = CurrentExportFooter(caption);
        written = WriteExportFile(path, html ? HtmlListExport(list, footer) : TextListExport(list, footer));
    }
    // Success uses the caller's caption; failure uses ProgramTitle and the error icon.
    if (written)
        Inform(prompt, ExportCreatedMessage(path), caption);
    else
        Inform(prompt, ExportFailedMessage, ProgramTitle, PromptIcon::Error);
    return written;
}

} // namespace quelt
