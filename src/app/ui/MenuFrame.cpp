#include "app/ui/MenuFrame.h"

#include "app/ui/MainActions.h"
#include "ui/NamedControl.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelt {
namespace {

struct MenuButtonRow {
    MenuCommand command;
    const char* text;
    const char* name;
    // The action the button triggers and follows; null when the window connects it.
    const char* action = nullptr;
};

// Top to bottom; "&Help" and "E&xit" sit at the bottom.
constexpr MenuButtonRow MenuButtonTable[] = {
    {MenuCommand::SwitchMode, "Switch to Scan &Mode", "cmdSwitchMode"},
    {MenuCommand::Preview, "&Preview && Rename", "cmdPreview"},
    {MenuCommand::Undo, "&Undo", "cmdUndo"},
    {MenuCommand::EditID3, "Edit I&D3", "cmdEditID3", "actEditID3"},
    {MenuCommand::Wizard, "&Wizard", "cmdWizard"},
    {MenuCommand::TagGenerator, "MP3 Tag &Generator", "cmdTagGenerator", "actTagGenerator"},
    {MenuCommand::Options, "&Options", "cmdOptions"},
    {MenuCommand::Help, "&Help", "cmdHelp"},
    {MenuCommand::Exit, "E&xit", "cmdExit"},
};

} // namespace

MenuFrame::MenuFrame(MainActions& actions, QWidget* parent) : QGroupBox(QStringLiteral(" Menu "), parent)
{
    setObjectName(QStringLiteral("fraMenu"));
    auto* layout = new QVBoxLayout(this);
    for (const MenuButtonRow& row : MenuButtonTable) {
        QPushButton* button = NamedButton(QString::fromUtf8(row.text), row.name);
        if (row.action)
            actions.bindButton(button, row.action);
        if (row.command == MenuCommand::Help)
            layout->addStretch();
        layout->addWidget(button);
        buttons_[std::size_t(row.command)] = button;
    }
    QPushButton* preview = button(MenuCommand::Preview);
    QFont bold = preview->font();
    bold.setBold(true);
    preview->setFont(bold);
    connect(preview, &QPushButton::clicked, actions.action("actPreview"), &QAction::trigger);
    // The preview button's enabling follows the list, not the action (its key always works).
    actions.addControl(preview);
    button(MenuCommand::Undo)->setToolTip(QStringLiteral("Undo last renaming process"));
    button(MenuCommand::Help)->setMenu(actions.menu(MainMenu::Help));
}

} // namespace quelt
