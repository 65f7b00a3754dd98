// Shows one window of the attribute tools on a real display, for scripts/screenshot:
//   attributes_showcase collection FILE...   " Collection Attributes" over the files
//   attributes_showcase setby                "Set Time & Date By..."
//   attributes_showcase results FILE...      " Update Results" with every other mark failed
//   attributes_showcase properties N FILE... "Single Item Properties" on the first file, page N
//   attributes_showcase viewer FILE          the full-screen picture viewer
#include "attributes/ui/frmCollectionAttributes.h"
#include "attributes/ui/frmSetDateBy.h"
#include "attributes/ui/frmUpdateResults.h"
#include "base/Settings.h"
#include "properties/ui/frmPictureViewer.h"
#include "properties/ui/frmProperties.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>

using namespace quelt;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString what = args.value(0);
    std::vector<CollectionItem> items;
    for (const QString& file : args.mid(1)) {
        const QFileInfo info(file);
        items.push_back({info.absolutePath() + u'/', info.fileName()});
    }
    Settings settings;
    MessageBoxPrompt prompt;
    if (what == QStringLiteral("collection")) {
        frmCollectionAttributes window(items, false, false, prompt, settings);
        window.show();
        return app.exec();
    }
    if (what == QStringLiteral("setby")) {
        frmSetDateBy dialog(SetByMode::PictureTaken, settings);
        dialog.show();
        return app.exec();
    }
    if (what == QStringLiteral("results")) {
        CollectionRunResult result;
        bool flip = false;
        for (const CollectionItem& item : items) {
            result.rows.push_back({item.folder, item.name, true, flip, true, !flip, flip});
            ++(flip ? result.partialUpdates : result.completeUpdates);
            flip = !flip;
        }
        frmUpdateResults window(result, true, settings);
        window.show();
        return app.exec();
    }
    if (what == QStringLiteral("properties") && items.size() > 1) {
        ItemList list;
        for (const CollectionItem& item : std::vector<CollectionItem>(items.begin() + 1, items.end()))
            list.appendItem(item.folder, item.name, false);
        ItemNavigator navigator(list, 0);
        frmProperties window(navigator, prompt, settings, false);
        window.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(args.value(1).toInt());
        window.show();
        return app.exec();
    }
    if (what == QStringLiteral("viewer") && !items.empty()) {
        frmPictureViewer viewer(items.front().path(), {});
        viewer.show();
        return app.exec();
    }
    return 2;
}
