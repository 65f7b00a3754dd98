/*
 * Builds the modal dialog that picks one SetByMode. Radio buttons are laid out from the Groups
 * table, placed in a captioned box where a group has a label, and all joined into one QButtonGroup
 * whose button ids are the mode values. A click stores its mode in chosen_, so chosen() reports
 * the last click, or the starting mode, whether the dialog was accepted or cancelled.
 */
#include "attributes/ui/frmSetDateBy.h"

#include "ui/WindowPreparation.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quelt {
namespace {

// A run of consecutive SetByMode values shown together, from first to last inclusive, read as
// integers.
struct OptionGroup {
    const char* label; // empty: the option stands alone
    SetByMode first;
    SetByMode last;
};
// Entry order is the order on screen. The constructor checks the button for `current`, so that
// mode must lie in one of these ranges.
constexpr OptionGroup Groups[] = {
    {"File", SetByMode::OwnCreated, SetByMode::OwnAccessed},
    {"JPEG", SetByMode::PictureTaken, SetByMode::PictureModified},
    {"Document", SetByMode::DocumentCreated, SetByMode::DocumentSaved},
    {"", SetByMode::Manually, SetByMode::Manually},
};

} // namespace

frmSetDateBy::frmSetDateBy(SetByMode current, const Settings& settings, QWidget* parent)
    : QDialog(parent), chosen_(current)
{
    setObjectName(QStringLiteral("frmSetDateBy"));
    setWindowTitle(QStringLiteral("Set Time & Date By..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral(" Set by... "));
    frame->setObjectName(QStringLiteral("fraSetBy"));
    auto* frameLayout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    for (const OptionGroup& g : Groups) {
        QVBoxLayout* target = frameLayout;
        // Tests the first character: an empty label puts its buttons straight into the outer
        // frame, as for Manually.
        if (*g.label) {
            auto* box = new QGroupBox(QString::fromLatin1(g.label));
            target = new QVBoxLayout(box);
            frameLayout->addWidget(box);
        }
        for (int mode = int(g.first); mode <= int(g.last); ++mode) {
            auto* option = new QRadioButton(SetByModeCaption(SetByMode(mode)));
            option->setObjectName(QStringLiteral("optSetBy%1").arg(mode));
            // The button id is the mode itself, so idClicked hands back the mode with no lookup.
            group->addButton(option, mode);
            target->addWidget(option);
            options_[std::size_t(mode)] = option;
        }
    }
    // setChecked emits no clicked signal, so chosen_ keeps `current` until the user clicks.
    options_[std::size_t(current)]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { chosen_ = SetByMode(mode); });
    layout->addWidget(frame);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    PrepareWindow(this, settings);
}

} // namespace quelt
