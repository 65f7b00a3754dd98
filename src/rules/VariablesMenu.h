#pragma once
// The variables menu of the rule editor as data: captions, submenus and the text
// each item inserts. Date items offer the three date layouts and time items the
// two time layouts, each inserting the variable with its layout in brackets.
// Items that do not apply to folders carry a role, so the editor can hide them
// or show them with folder captions.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace quelt {

enum class VariableMenuKind {
    Title,      ///< disabled caption at the top
    Separator,
    Submenu,    ///< opens a submenu; the items up to the matching EndSubmenu go into it
    EndSubmenu,
    Variable,   ///< inserts `variable` as written
    Date,       ///< a submenu of the date layouts of `variable`
    Time,       ///< a submenu of the time layouts of `variable`
};

/// What the folders-only mode does with an item.
enum class FolderRole {
    Always,         ///< shown with its caption
    FilesOnly,      ///< hidden in folders-only mode
    FolderCaption,  ///< shown with `folderCaption` in folders-only mode
};

struct VariableMenuItem {
    VariableMenuKind kind = VariableMenuKind::Separator;
    QStringView caption = {};
    QStringView variable = {}; ///< inserted text (Variable) or the bare name (Date, Time)
    FolderRole role = FolderRole::Always;
    QStringView folderCaption = {}; ///< for FolderRole::FolderCaption
};

/// The menu from top to bottom.
std::span<const VariableMenuItem> VariablesMenuItems();

/// The layouts a Date or Time item offers, as their captions ("dd-mm-yyyy", ...).
std::span<const QStringView> DateMenuLayouts();
std::span<const QStringView> TimeMenuLayouts();

/// The text a date or time layout item inserts: "%name[layout]%".
QString LayoutVariableText(QStringView name, QStringView layout);

/// Every text the menu can insert, in menu order.
QStringList VariablesMenuTexts();

/// A menu caption shown as written: "&" doubled so it is not read as an accelerator.
QString LiteralMenuCaption(QStringView caption);

} // namespace quelt
