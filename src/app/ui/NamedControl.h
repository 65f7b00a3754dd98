#pragma once
// A control with its objectName set to its name in the behaviour (cmdScan,
// chkSearchDirs), so tests and accessibility tools find it.

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

namespace quelt {

inline QPushButton* NamedButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

/// A button that pops up `menu` under itself and shows the drop-down arrow of one.
inline QPushButton* NamedMenuButton(const QString& text, const char* name, QMenu* menu)
{
    QPushButton* button = NamedButton(text, name);
    button->setMenu(menu);
    return button;
}

inline QCheckBox* NamedCheckBox(const QString& text, const char* name)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace quelt
