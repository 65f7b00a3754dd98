/*
 * A wizard page that shows an ItemList as a checkable tree through a FileTreeItemModel, with a
 * "Check" button whose menu checks all, unchecks all or inverts the marks directly on the list.
 * Edits in the tree and the menu commands both end in checksChanged. beginScan and showScanned
 * bracket a scan: the button is off while it runs and comes back only when the list holds items.
 */
#include "ui/CheckedFilesPage.h"

#include "base/ItemList.h"
#include "ui/FileTreeItemModel.h"
#include "ui/NamedControl.h"
#include "ui/PlainLabel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace quelt {

CheckedFilesPage::CheckedFilesPage(ItemList& tree, const Options& options, QWidget* parent)
    : QWidget(parent), tree_(tree)
{
    auto* layout = new QVBoxLayout(this);
    tvwFiles_ = new QTreeView;
    tvwFiles_->setObjectName(QStringLiteral("tvwFiles"));
    tvwFiles_->setToolTip(options.treeTip);
    tvwFiles_->setHeaderHidden(true);
    tvwFiles_->setUniformRowHeights(true);
    // The model is parented to the page rather than the view; the destructor detaches it from the
    // view and deletes it itself.
    treeModel_ = new FileTreeItemModel(tree_, this);
    tvwFiles_->setModel(treeModel_);
    connect(treeModel_, &FileTreeItemModel::checkStateEdited, this, &CheckedFilesPage::checksChanged);
    cmdCheck_ = NamedButton(options.checkCaption, QStringLiteral("cmdCheck"), options.checkTip);
    buildCheckMenu(options.checkAllShortcut);
    layout->addWidget(tvwFiles_, 1);
    auto* row = new QHBoxLayout;
    if (options.scanningLabel) {
        lblScanning_ = PlainLabel(QString(), QStringLiteral("lblScanning"));
        // The ignored horizontal size policy keeps long texts in the label from widening the page.
        lblScanning_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(lblScanning_, 1);
    } else {
        row->addStretch();
    }
    row->addWidget(cmdCheck_);
    layout->addLayout(row);
}

CheckedFilesPage::~CheckedFilesPage()
{
    // The view is detached first, so it no longer refers to the model when the model is deleted.
    tvwFiles_->setModel(nullptr);
    delete treeModel_;
}

void CheckedFilesPage::buildCheckMenu(bool checkAllShortcut)
{
    auto* menu = new QMenu(cmdCheck_);
    menu->setObjectName(QStringLiteral("mnuCheck"));
    const struct {
        const char* text;
        const char* name;
        std::function<void(ItemList&)> apply;
        bool checkAll;
    } items[] = {{"&Check All", "mnuCheckAll", [](ItemList& tree) { tree.checkAll(true); }, true},
                 {"Uncheck &All", "mnuUncheckAll", [](ItemList& tree) { tree.checkAll(false); }, false},
                 {"&Invert Check", "mnuInvertCheck", [](ItemList& tree) { tree.invertChecked(); }, false}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        // The apply function is captured by copy because the items array is local and ends with
        // this function.
        connect(action, &QAction::triggered, this, [this, apply = item.apply] {
            apply(tree_);
            // The menu changes the list directly, bypassing the model, so the page emits
            // checksChanged itself.
            Q_EMIT checksChanged();
        });
        if (item.checkAll && checkAllShortcut) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
            // The action is added to the page so that Ctrl+A works anywhere within the page and
            // its children without the menu being open.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
    }
    cmdCheck_->setMenu(menu);
}

void CheckedFilesPage::beginScan()
{
    cmdCheck_->setEnabled(false);
}

void CheckedFilesPage::showScanned()
{
    // An empty list leaves the button disabled.
    cmdCheck_->setEnabled(!tree_.empty());
    tvwFiles_->expandAll();
}

} // namespace quelt
