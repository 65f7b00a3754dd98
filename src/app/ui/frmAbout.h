#pragma once
// The about window: the program title and a disclaimer. The program has no
// support address, so there is no link to write to one.

#include <QDialog>

namespace quelt {

struct Settings;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const Settings& settings, QWidget* parent = nullptr);
};

} // namespace quelt
