#pragma once
// The about window: the program title, a disclaimer, and a link that opens a new
// e-mail to the support address.

#include <QDialog>

namespace quelt {

struct Settings;

inline const QString SupportAddress = QStringLiteral("support@quelt.org");

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const Settings& settings, QWidget* parent = nullptr);
};

} // namespace quelt
