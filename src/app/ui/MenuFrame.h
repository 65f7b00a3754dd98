#pragma once
// The main window's " Menu " frame: the big command buttons in a column, from
// the mode switch to "E&xit". "&Preview && Rename" is bold and triggers its
// action; the tag windows' buttons follow their actions; "&Help" opens the help
// menu. The window connects the others.

#include <QGroupBox>

#include <array>

class QPushButton;

namespace quelt {

class MainActions;

enum class MenuCommand { SwitchMode, Preview, Undo, EditID3, Wizard, TagGenerator, Options, Help, Exit, Count };

class MenuFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit MenuFrame(MainActions& actions, QWidget* parent = nullptr);

    QPushButton* button(MenuCommand command) const { return buttons_[std::size_t(command)]; }

private:
    std::array<QPushButton*, std::size_t(MenuCommand::Count)> buttons_{};
};

} // namespace quelt
