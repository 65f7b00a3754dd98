/*
 * Builds a dialog with one check box per entry of Flags, each entry pairing a caption with a
 * pointer to the ScanState member it edits. The constructor reads the flags into the boxes. accept
 * writes them back before closing, while reject leaves the state untouched.
 */
#include "ui/frmSetFilter.h"

#include "base/Settings.h"
#include "ui/NamedControl.h"
#include "ui/WindowPreparation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelt {
namespace {

struct AttributeFlag {
    const char* caption;
    // A pointer to a ScanState member, so one loop can read and write all four flags through
    // `state_.*flag`.
    qint16 ScanState::*flag;
};

constexpr AttributeFlag Flags[] = {
    {"Read-Only", &ScanState::ShowReadOnly},
    {"Hidden", &ScanState::ShowHidden},
    {"System", &ScanState::ShowSystem},
    {"Archive", &ScanState::ShowArchive},
};

} // namespace

frmSetFilter::frmSetFilter(ScanState& state, const Settings& settings, QWidget* parent)
    : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("frmSetFilter"));
    setWindowTitle(QStringLiteral(" Set Filter"));
    auto* layout = new QVBoxLayout(this);
    PrepareWindow(this, settings);
    auto* frame = new QGroupBox(QStringLiteral(" Do NOT retrieve items marked as: "));
    auto* boxes = new QVBoxLayout(frame);
    // Keeps the table and the array the same length, so each index i is valid in both loops.
    static_assert(std::size(Flags) == std::tuple_size_v<decltype(checks_)>);
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const QString caption = QString::fromLatin1(Flags[i].caption);
        // The object name is "chk" plus the caption, for example "chkHidden" or "chkRead-Only".
        checks_[i] = NamedCheckBox(caption, QStringLiteral("chk") + caption);
        // Any nonzero flag value shows as checked.
        checks_[i]->setChecked(state_.*Flags[i].flag != 0);
        boxes->addWidget(checks_[i]);
    }
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void frmSetFilter::accept()
{
    // Flags are always written back as exactly 1 or 0, whatever value they held before.
    for (std::size_t i = 0; i < checks_.size(); ++i)
        state_.*Flags[i].flag = checks_[i]->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace quelt
