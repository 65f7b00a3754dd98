#pragma once
// Controls with their objectName set to their name in the behaviour (cmdScan,
// chkSearchDirs), so tests and accessibility tools find them, and an optional tool tip.

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

namespace quelt {

/// A push button that never turns into a dialog's default button by getting the focus:
/// Enter in a dialog goes to the button the dialog names as default.
inline QPushButton* NamedButton(const QString& text, const QString& name, const QString& tip = {})
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

/// A button that pops up `menu` under itself and shows the drop-down arrow of one.
inline QPushButton* NamedMenuButton(const QString& text, const QString& name, QMenu* menu)
{
    QPushButton* button = NamedButton(text, name);
    button->setMenu(menu);
    return button;
}

inline QCheckBox* NamedCheckBox(const QString& text, const QString& name, const QString& tip = {})
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

/// A list of rows with columns: a flat QTreeView that selects one whole row.
inline QTreeView* NamedListView(const QString& name)
{
    auto* view = new QTreeView;
    view->setObjectName(name);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    return view;
}

} // namespace quelt
