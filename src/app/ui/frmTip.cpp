/*
 * Shows a random tip with a check box and two buttons. The constructor builds the layout and shows
 * the first tip through showNextTip, which asks NextTipIndex for a new index based on shown_ and
 * random_. Each click on the check box writes 0 or 1 through store_ at once; by default that is
 * StoreShowTipsAtStartup, and setShowTipsStore can replace it. Settings::ShowTips changes only in
 * accept(), and reject() is routed through accept().
 */
#include "app/ui/frmTip.h"

#include "app/Tips.h"
#include "base/Settings.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Wide enough for the longest tip on three lines.
constexpr int TipWidthChars = 52;

} // namespace

void StoreShowTipsAtStartup(int value)
{
    // The executable's name without its last suffix serves as both organization and application
    // name. For example, "quelt.exe" becomes "quelt" and "a.b.exe" becomes "a.b".
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, application, application);
    store.setValue(QStringLiteral("Options/Show Tips at Startup"), value);
}

frmTip::frmTip(Settings& settings, QWidget* parent, QRandomGenerator* random)
    : QDialog(parent), settings_(settings), random_(random ? random : QRandomGenerator::global()),
      store_(&StoreShowTipsAtStartup)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral(" Tip of the Day"));
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto* title = new QLabel(QStringLiteral("Did you know..."));
    title->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    lblTip_ = new QLabel;
    lblTip_->setObjectName(QStringLiteral("lblTip"));
    lblTip_->setWordWrap(true);
    lblTip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The tip area is at least 52 average character widths wide and four lines high. For example,
    // 7 px characters give a minimum width of 364 px.
    lblTip_->setMinimumWidth(fontMetrics().averageCharWidth() * TipWidthChars);
    lblTip_->setMinimumHeight(fontMetrics().lineSpacing() * 4);
    MarkUserFont(lblTip_);

    auto* panel = new QGroupBox;
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    panelLayout->addWidget(title, 0, 1);
    panelLayout->addWidget(lblTip_, 1, 1);
    panelLayout->setColumnStretch(1, 1);

    chkShowTips_ = new QCheckBox(QStringLiteral("&Show Tips at Startup"));
    chkShowTips_->setObjectName(QStringLiteral("chkShowTips"));
    chkShowTips_->setChecked(true);
    auto* next = new QPushButton(QStringLiteral("&Next Tip"));
    next->setObjectName(QStringLiteral("cmdNextTip"));
    next->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkShowTips_);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    connect(next, &QPushButton::clicked, this, &frmTip::showNextTip);
    connect(ok, &QPushButton::clicked, this, &frmTip::accept);
    // clicked fires only on user clicks, not on the setChecked(true) above, so the store is
    // written only when the user changes the box.
    connect(chkShowTips_, &QCheckBox::clicked, this, [this](bool on) { store_(on ? 1 : 0); });

    PrepareWindow(this, settings_);
    CentreOnParentWhenShown(this);
    showNextTip();
}

void frmTip::setShowTipsStore(ShowTipsStore store)
{
    store_ = std::move(store);
}

void frmTip::showNextTip()
{
    shown_ = NextTipIndex(shown_, *random_);
    // NextTipIndex must return a valid index into Tips(); the index is cast to size_t without a
    // range check.
    lblTip_->setText(Tips()[std::size_t(shown_)].toString());
}

void frmTip::accept()
{
    // This also applies when the box was never touched: it starts checked, so ShowTips becomes
    // true.
    settings_.ShowTips = chkShowTips_->isChecked();
    QDialog::accept();
}

void frmTip::reject()
{
    // Escape closes the window as "&OK" does.
    accept();
}

} // namespace quelt
