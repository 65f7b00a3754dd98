/*
 * Runs the options dialog: it builds five tabbed pages of check boxes, number boxes, colour
 * samples and a font choice, fills them from the Settings held by reference, and changes those
 * settings only when "&OK" succeeds. The constructor sets the colour, font and URL services to the
 * Qt dialogs and desktop services, builds every page, and only then calls load, because load needs
 * every control to exist. matchEnabling keeps each dependent box enabled only while its check box
 * is on. On OK, checkRanges corrects out-of-range numbers, editedSettings builds a changed copy,
 * and NameSettingsProblem must accept it before it replaces the settings and is written to the
 * settings file.
 */
#include "app/ui/frmOptions.h"

#include "base/EventLog.h"
#include "base/UserPrompt.h"
#include "engine/NameValidation.h"
#include "base/PromptShortcuts.h"
#include "engine/RuleLine.h"
#include "ui/NamedControl.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <algorithm>

#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Caption of the messages this dialog shows through the prompt.
const QString OptionsCaption = QStringLiteral("Options");
// Put into the format box when auto-numbering is switched on while that box is empty.
const QString NumberFormat = QStringLiteral("(%number%)");
// Weight stored in FontStyle; load and changeFont compare FontStyle with this value to show ",
// bold" after the font name.
constexpr int FontBold = 700;
constexpr int FontRegular = 400;
// Width of a number box in average characters; NumberBox adds 12 pixels for the frame.
constexpr int NumberBoxChars = 7;

// The values the number boxes take, each range written once.
struct NumberRange {
    // Both bounds are inclusive, as in std::clamp and the check in checkRanges.
    int minimum;
    int maximum;
};
// Used both by checkRanges and by the clamp in editedSettings; 0 KB means unlimited and is handled
// through optUnlimited_.
constexpr NumberRange SizeLimitRange{100, 10000};   // KB
constexpr NumberRange TipPeriodRange{1, 60};        // seconds
// With no message, a tip period of 0 or 90 is silently set to 30.
constexpr int TipPeriodOutOfRange = 30;             // what a period out of its range becomes
// The upper bound 32767 keeps the qint16 casts in editedSettings from overflowing.
constexpr NumberRange StoredNumberRange{0, 32767};  // what options.ini holds: overload, delay, tip period

// Example: Bounded(50, SizeLimitRange) gives 100, and Bounded(20000, SizeLimitRange) gives 10000.
int Bounded(int value, NumberRange range)
{
    return std::clamp(value, range.minimum, range.maximum);
}

// A number box checked when "&OK" is pressed: a value out of its range is
// corrected; with a message the window stays open to show it.
struct RangeCheck {
    QLineEdit* box;
    bool counts;          // the box is in use
    NumberRange range;
    int below;            // replaces a value under the minimum
    int above;            // replaces a value over the maximum
    QString message;      // empty: corrected silently
};

// Makes a digits-only box sized from the dialog's font; the box has no parent until a layout
// places it.
QLineEdit* NumberBox(const char* name, QWidget* owner)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    // Up to five digits and nothing else, so the text can be empty or as large as 99999, above
    // StoredNumberRange; checkRanges and Bounded handle that.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), box));
    box->setMaximumWidth(owner->fontMetrics().averageCharWidth() * NumberBoxChars + 12);
    MarkUserFont(box);
    return box;
}

// qMax keeps any negative result of LeadingNumber out, so callers see values of 0 or more.
int NumberIn(const QLineEdit* box)
{
    return qMax(0, LeadingNumber(box->text()));
}

// Colours the sample button's text; QColor::name gives the "#rrggbb" form the style sheet takes.
QString SampleStyle(const QColor& color)
{
    return QStringLiteral("QPushButton { color: %1; font-weight: bold; }").arg(color.name());
}

// The nine characters rejected as a replacement for invalid characters in names.
bool ForbiddenInNames(QChar c)
{
    return QStringView(u"/\\:*?<>|\"").contains(c);
}

} // namespace

frmOptions::frmOptions(Settings& settings, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), settings_(settings), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral(" Options"));
    // QColorDialog::getColor returns an invalid colour when cancelled, which becomes nullopt so
    // pickColor leaves the sample unchanged.
    services_.askColor = [](const QColor& initial, QWidget* owner) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, owner);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    // QFontDialog::getFont clears ok when cancelled; nullopt then tells changeFont to keep the
    // pending font.
    services_.askFont = [](const QFont& initial, QWidget* owner) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, owner);
        return ok ? std::optional(chosen) : std::nullopt;
    };
    services_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabOptions"));
    // All five tabs in view, without scroll arrows.
    tabs_->tabBar()->setUsesScrollButtons(false);
    // Each entry names a tab and the member that fills its page; the array order is the tab order,
    // and "&&" shows a single ampersand in the tab text.
    const std::pair<const char*, void (frmOptions::*)(QWidget*)> pages[] = {
        {"General", &frmOptions::buildGeneral},
        {"Instant Preview", &frmOptions::buildInstantPreview},
        {"Preview && Renaming", &frmOptions::buildRenaming},
        {"Logging", &frmOptions::buildLogging},
        {"Language", &frmOptions::buildLanguage},
    };
    for (const auto& [caption, build] : pages) {
        auto* page = new QWidget;
        (this->*build)(page);
        tabs_->addTab(page, QString::fromLatin1(caption));
    }

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses OK; Cancel and the other buttons turn off auto-default so taking focus does
    // not make them the default button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    // Connects to the override below, so OK always passes checkRanges and the name check before
    // the dialog closes.
    connect(ok, &QPushButton::clicked, this, &frmOptions::accept);
    connect(cancel, &QPushButton::clicked, this, &frmOptions::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // load runs after every page is built, since it reads and writes every control pointer.
    PrepareWindow(this, settings_);
    load();
}

// Replaces all three services at once; load uses none of them, so only picks made after this call
// see the new ones.
void frmOptions::setServices(Services services)
{
    services_ = std::move(services);
}

// ---- Pages ----

void frmOptions::buildGeneral(QWidget* page)
{
    chkMaximizeWindow_ = NamedCheckBox(QStringLiteral("Maximize window on startup"), "chkMaximizeWindow");
    chkSaveState_ = NamedCheckBox(QStringLiteral("Save current state on exit"), "chkSaveState");
    chkAskOnExit_ = NamedCheckBox(QStringLiteral("Ask before exit"), "chkAskOnExit");
    chkSplashScreen_ = NamedCheckBox(QStringLiteral("Show splash screen"), "chkSplashScreen");
    chkShowTips_ = NamedCheckBox(QStringLiteral("Enable \"Tip of the day\" on startup"), "chkShowTips");
    chkCycleTips_ = NamedCheckBox(QStringLiteral("Cycle \"Tip of the day\" on status bar every"), "chkCycleTips");
    // Enabled only while "Cycle" is checked, through matchEnabling.
    txtCycleTips_ = NumberBox("txtCycleTips", this);
    chkShowWizard_ = NamedCheckBox(QStringLiteral("Show the renaming wizard on startup"), "chkShowWizard");
    chkAutoSelectFiles_ = NamedCheckBox(QStringLiteral("Autoselect files when scanning"), "chkAutoSelectFiles");
    chkConfirmRuleDeletion_ = NamedCheckBox(QStringLiteral("Ask before removing a rule"), "chkConfirmRuleDeletion");
    chkRulesHelpMode_ = NamedCheckBox(QStringLiteral("View rule description"), "chkRulesHelpMode");
    chkAlwaysOnTop_ = NamedCheckBox(QStringLiteral("Always on top"), "chkAlwaysOnTop");
    chkNaturalOrder_ = NamedCheckBox(QStringLiteral("Natural number order"), "chkNaturalOrder");

    auto* cycle = new QHBoxLayout;
    cycle->addWidget(chkCycleTips_);
    cycle->addWidget(txtCycleTips_);
    cycle->addWidget(new QLabel(QStringLiteral("sec.")));
    cycle->addStretch();

    auto* layout = new QVBoxLayout(page);
    for (QWidget* box : std::initializer_list<QWidget*>{chkMaximizeWindow_, chkSaveState_, chkAskOnExit_,
                                                         chkSplashScreen_, chkShowTips_})
        layout->addWidget(box);
    layout->addLayout(cycle);
    for (QWidget* box : std::initializer_list<QWidget*>{chkShowWizard_, chkAutoSelectFiles_, chkConfirmRuleDeletion_,
                                                         chkRulesHelpMode_, chkAlwaysOnTop_, chkNaturalOrder_})
        layout->addWidget(box);
    layout->addStretch();
    // toggled also fires for setChecked in load, so the enabling follows both the user and loaded
    // values.
    connect(chkCycleTips_, &QCheckBox::toggled, this, &frmOptions::matchEnabling);
}

void frmOptions::buildInstantPreview(QWidget* page)
{
    chkOverload_ = NamedCheckBox(QStringLiteral("Instant preview overload sensor:"), "chkOverload");
    txtOverload_ = NumberBox("txtOverload", this);
    chkDelay_ = NamedCheckBox(QStringLiteral("Wait before each preview generation:"), "chkDelay");
    txtDelay_ = NumberBox("txtDelay", this);
    chkMarkWithColors_ = NamedCheckBox(QStringLiteral("Mark new names with colors"), "chkMarkWithColors");
    // Each sample button gets its own handler that captures the button, so pickColor knows which
    // colour to change; the colour itself lives in the button's "color" property.
    const auto sample = [this](const QString& text, const char* name) {
        QPushButton* button = NamedButton(text, QString::fromLatin1(name), QStringLiteral("Click to choose the colour"));
        connect(button, &QPushButton::clicked, this, [this, button] { pickColor(button); });
        return button;
    };
    cmdValidColor_ = sample(QStringLiteral("OK"), "cmdValidColor");
    cmdInvalidColor_ = sample(QStringLiteral("Failed"), "cmdInvalidColor");
    cmdSkippedColor_ = sample(QStringLiteral("Skipped"), "cmdSkippedColor");

    auto* grid = new QGridLayout;
    grid->addWidget(chkOverload_, 0, 0);
    grid->addWidget(txtOverload_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("sec.")), 0, 2);
    grid->addWidget(chkDelay_, 1, 0);
    grid->addWidget(txtDelay_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("ms")), 1, 2);
    // The empty stretching column keeps the boxes and unit labels packed to the left.
    grid->setColumnStretch(3, 1);

    auto* colours = new QGridLayout;
    const std::pair<const char*, QPushButton*> samples[] = {
        {"Valid Name:", cmdValidColor_}, {"Invalid Name:", cmdInvalidColor_}, {"Skipped Item:", cmdSkippedColor_}};
    int row = 0;
    for (const auto& [caption, button] : samples) {
        colours->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        colours->addWidget(button, row++, 1);
    }
    colours->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(chkMarkWithColors_);
    layout->addLayout(colours);
    layout->addStretch();
    connect(chkOverload_, &QCheckBox::toggled, this, &frmOptions::matchEnabling);
    connect(chkDelay_, &QCheckBox::toggled, this, &frmOptions::matchEnabling);
    // Typing a number checks its box.
    connect(txtOverload_, &QLineEdit::textEdited, chkOverload_, [this] { chkOverload_->setChecked(true); });
    connect(txtDelay_, &QLineEdit::textEdited, chkDelay_, [this] { chkDelay_->setChecked(true); });
}

void frmOptions::buildRenaming(QWidget* page)
{
    chkCaseSensitive_ = NamedCheckBox(QStringLiteral("Case sensitive by default"), "chkCaseSensitive");
    chkWarnBeforeRename_ = NamedCheckBox(QStringLiteral("Show warnings [recommended]"), "chkWarnBeforeRename");
    chkReplaceInvalidChars_ = NamedCheckBox(QStringLiteral("Replace invalid characters with:"), "chkReplaceInvalidChars");
    // One character at most, so replacementEdited only has to test the first character.
    txtReplaceWith_ = new QLineEdit;
    txtReplaceWith_->setObjectName(QStringLiteral("txtReplaceWith"));
    txtReplaceWith_->setMaxLength(1);
    txtReplaceWith_->setMaximumWidth(fontMetrics().averageCharWidth() * 4 + 12);
    MarkUserFont(txtReplaceWith_);
    chkRenameReadOnly_ = NamedCheckBox(QStringLiteral("Rename files marked as read-only"), "chkRenameReadOnly");
    chkLongnameMode_ = NamedCheckBox(QStringLiteral("Make 'Title && Extension' value affect full names"), "chkLongnameMode");
    chkAutoNumberDuplicated_ = NamedCheckBox(QStringLiteral("Automatically add auto-number to duplicated new names:"),
                                             "chkAutoNumberDuplicated");
    fraFormat_ = new QGroupBox;
    fraFormat_->setObjectName(QStringLiteral("fraFormat"));
    txtFormat_ = new QLineEdit;
    txtFormat_->setObjectName(QStringLiteral("txtFormat"));
    MarkUserFont(txtFormat_);
    auto* note = new QLabel(QStringLiteral(
        "%number% is the auto generated number. Always use this format. For example, the format ' (%number'%)' "
        "will add the following auto-numbers to duplicated names: file (1).txt, file (2).txt, file (3).txt, etc. "));
    note->setWordWrap(true);
    auto* noteTitle = new QLabel(QStringLiteral("NOTE:"));
    QFont bold = noteTitle->font();
    bold.setBold(true);
    noteTitle->setFont(bold);
    auto* format = new QGridLayout(fraFormat_);
    format->addWidget(new QLabel(QStringLiteral("Format:")), 0, 0);
    format->addWidget(txtFormat_, 0, 1);
    format->addWidget(noteTitle, 1, 0, Qt::AlignTop);
    format->addWidget(note, 1, 1);

    auto* replace = new QHBoxLayout;
    replace->addWidget(chkReplaceInvalidChars_);
    replace->addWidget(txtReplaceWith_);
    replace->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkCaseSensitive_);
    layout->addWidget(chkWarnBeforeRename_);
    layout->addLayout(replace);
    layout->addWidget(chkRenameReadOnly_);
    layout->addWidget(chkLongnameMode_);
    layout->addWidget(chkAutoNumberDuplicated_);
    layout->addWidget(fraFormat_);
    layout->addStretch();
    // textEdited fires only for typing, so load's setText and the "_" reset in replacementEdited
    // do not call the handler again.
    connect(txtReplaceWith_, &QLineEdit::textEdited, this, &frmOptions::replacementEdited);
    // clicked, unlike toggled, does not fire for setChecked in load; load therefore ends with its
    // own matchEnabling call to set the format frame.
    connect(chkAutoNumberDuplicated_, &QCheckBox::clicked, this, &frmOptions::autoNumberToggled);
}

void frmOptions::buildLogging(QWidget* page)
{
    chkEnableLogging_ = NamedCheckBox(QStringLiteral("Enable event logging"), "chkEnableLogging");
    fraSizeLimit_ = new QGroupBox(QStringLiteral(" Size limit "));
    fraSizeLimit_->setObjectName(QStringLiteral("fraSizeLimit"));
    optUnlimited_ = new QRadioButton(QStringLiteral("Unlimited"));
    optUnlimited_->setObjectName(QStringLiteral("optUnlimited"));
    optMaximum_ = new QRadioButton(QStringLiteral("Maximum of"));
    optMaximum_->setObjectName(QStringLiteral("optMaximum"));
    // Enabled with logging on, whichever size option is chosen.
    txtSizeLimit_ = NumberBox("txtSizeLimit", this);
    lblKB_ = new QLabel(QStringLiteral("KB"));
    auto* size = new QGridLayout(fraSizeLimit_);
    size->addWidget(optUnlimited_, 0, 0);
    size->addWidget(optMaximum_, 1, 0);
    size->addWidget(txtSizeLimit_, 1, 1);
    size->addWidget(lblKB_, 1, 2);
    size->setColumnStretch(3, 1);

    fraWhenFull_ = new QGroupBox(QStringLiteral(" When log file reaches maximum size... "));
    fraWhenFull_->setObjectName(QStringLiteral("fraWhenFull"));
    optOverwrite_ = new QRadioButton(QStringLiteral("Overwrite old file"));
    optOverwrite_->setObjectName(QStringLiteral("optOverwrite"));
    optBackup_ = new QRadioButton(QStringLiteral("Backup old and create new"));
    optBackup_->setObjectName(QStringLiteral("optBackup"));
    auto* full = new QVBoxLayout(fraWhenFull_);
    full->addWidget(optOverwrite_);
    full->addWidget(optBackup_);

    auto* view = new QPushButton(QStringLiteral("&View Log"));
    view->setObjectName(QStringLiteral("cmdViewLog"));
    view->setAutoDefault(false);
    auto* clear = new QPushButton(QStringLiteral("C&lear Logs"));
    clear->setObjectName(QStringLiteral("cmdClearLogs"));
    clear->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addWidget(clear);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkEnableLogging_);
    layout->addWidget(fraSizeLimit_);
    layout->addWidget(fraWhenFull_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(chkEnableLogging_, &QCheckBox::toggled, this, &frmOptions::matchEnabling);
    connect(optMaximum_, &QRadioButton::toggled, this, &frmOptions::matchEnabling);
    connect(view, &QPushButton::clicked, this, &frmOptions::viewLog);
    connect(clear, &QPushButton::clicked, this, &frmOptions::clearLogs);
}

void frmOptions::buildLanguage(QWidget* page)
{
    auto* frame = new QGroupBox(QStringLiteral(" Font "));
    frame->setObjectName(QStringLiteral("fraFont"));
    auto* text = new QLabel(QStringLiteral(
        "Change the face and character-set of fonts used by Quelt and match it to your language."));
    text->setObjectName(QStringLiteral("lblLanguage"));
    text->setWordWrap(true);
    // Shows the pending font name, with ", bold" for the bold weight.
    lblFont_ = new QLabel;
    lblFont_->setObjectName(QStringLiteral("lblFont"));
    auto* change = new QPushButton(QStringLiteral("&Change Font"));
    change->setObjectName(QStringLiteral("cmdChangeFont"));
    change->setAutoDefault(false);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(text);
    inner->addWidget(lblFont_);
    auto* row = new QHBoxLayout;
    row->addWidget(change);
    row->addStretch();
    inner->addLayout(row);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();
    connect(change, &QPushButton::clicked, this, &frmOptions::changeFont);
}

// ---- Filling and enabling ----

void frmOptions::load()
{
    const Settings& s = settings_;
    // Pairs each plain check box with its setting so one loop fills them all.
    const std::pair<QCheckBox*, bool> general[] = {
        {chkMaximizeWindow_, s.MaximizeWindow}, {chkSaveState_, s.SaveState}, {chkAskOnExit_, s.AskOnExit},
        {chkSplashScreen_, s.SplashScreen}, {chkShowTips_, s.ShowTips}, {chkCycleTips_, s.ShowTipsOnStatusBar},
        {chkShowWizard_, s.ShowWizard}, {chkAutoSelectFiles_, s.AutoSelectFiles},
        {chkConfirmRuleDeletion_, s.ConfirmRuleDeletion}, {chkRulesHelpMode_, s.RulesHelpMode},
        {chkAlwaysOnTop_, s.AlwaysOnTop}, {chkNaturalOrder_, s.NaturalOrder}, {chkMarkWithColors_, s.MarkWithColors},
        {chkCaseSensitive_, s.CaseSensitive}, {chkWarnBeforeRename_, s.WarnBeforeRename},
        {chkReplaceInvalidChars_, s.ReplaceInvalidChars}, {chkRenameReadOnly_, s.RenameReadOnly},
        {chkLongnameMode_, s.LongnameMode}, {chkEnableLogging_, s.EnableLogging}};
    for (const auto& [box, on] : general)
        box->setChecked(on);
    txtCycleTips_->setText(QString::number(s.CycleTips));
    // A value of 0 or below means off: for example OverloadTimeout 5 gives a checked box showing
    // "5", while 0 gives an unchecked, empty box.
    chkOverload_->setChecked(s.OverloadTimeout > 0);
    txtOverload_->setText(s.OverloadTimeout > 0 ? QString::number(s.OverloadTimeout) : QString());
    chkDelay_->setChecked(s.DelayPreview > 0);
    txtDelay_->setText(s.DelayPreview > 0 ? QString::number(s.DelayPreview) : QString());
    const std::pair<QPushButton*, qint32> colours[] = {
        {cmdValidColor_, s.ValidColor}, {cmdInvalidColor_, s.InvalidColor}, {cmdSkippedColor_, s.SkippedColor}};
    // Settings hold colours as BGR integers; the converted QColor goes into the "color" property
    // that pickColor and editedSettings read.
    for (const auto& [sample, bgr] : colours) {
        sample->setProperty("color", ColorFromBgr(bgr));
        sample->setStyleSheet(SampleStyle(ColorFromBgr(bgr)));
    }
    txtReplaceWith_->setText(s.ReplaceWith);
    // An empty format in the settings means auto-numbering is off.
    chkAutoNumberDuplicated_->setChecked(!s.AutoNumberDuplicated.isEmpty());
    txtFormat_->setText(s.AutoNumberDuplicated);
    // SizeLimit 0 means unlimited, and then the size box stays empty.
    optMaximum_->setChecked(s.SizeLimit != 0);
    optUnlimited_->setChecked(s.SizeLimit == 0);
    txtSizeLimit_->setText(s.SizeLimit != 0 ? QString::number(s.SizeLimit) : QString());
    // Only 1 selects overwrite; any other stored value selects backup, and editedSettings writes
    // back 1 or 2.
    optOverwrite_->setChecked(s.WhenReachMax == 1);
    optBackup_->setChecked(s.WhenReachMax != 1);
    // The font choice stays pending until OK, so Cancel discards a font picked with "&Change
    // Font".
    pendingFontName_ = s.FontName;
    pendingFontStyle_ = s.FontStyle;
    pendingFontCharSet_ = s.FontCharSet;
    lblFont_->setText(pendingFontName_ + (pendingFontStyle_ == FontBold ? QStringLiteral(", bold") : QString()));
    // Every load opens on the first tab, "General".
    tabs_->setCurrentIndex(0);
    matchEnabling();
}

void frmOptions::matchEnabling()
{
    // Each dependent control follows its check box; the size box follows logging alone, not the
    // chosen size option.
    txtCycleTips_->setEnabled(chkCycleTips_->isChecked());
    txtOverload_->setEnabled(chkOverload_->isChecked());
    txtDelay_->setEnabled(chkDelay_->isChecked());
    const bool format = chkAutoNumberDuplicated_->isChecked();
    fraFormat_->setEnabled(format);
    txtFormat_->setEnabled(format);
    const bool logging = chkEnableLogging_->isChecked();
    fraSizeLimit_->setEnabled(logging);
    fraWhenFull_->setEnabled(logging);
    txtSizeLimit_->setEnabled(logging);
    lblKB_->setEnabled(logging);
}

// ---- While editing ----

void frmOptions::pickColor(QPushButton* sample)
{
    // Starts the colour dialog at the sample's current colour; cancelling leaves both the property
    // and the style unchanged.
    const std::optional<QColor> chosen = services_.askColor(sample->property("color").value<QColor>(), this);
    if (!chosen)
        return;
    sample->setProperty("color", *chosen);
    sample->setStyleSheet(SampleStyle(*chosen));
}

void frmOptions::replacementEdited(const QString& text)
{
    // Example: typing ":" shows the error and puts "_" in the box; an empty box or an allowed
    // character passes.
    if (text.isEmpty() || !ForbiddenInNames(text.front()))
        return;
    Inform(prompt_, QStringLiteral("The character is not valid in filenames!"), OptionsCaption, PromptIcon::Error);
    txtReplaceWith_->setText(QStringLiteral("_"));
}

void frmOptions::autoNumberToggled(bool on)
{
    // Only an empty box is filled, so a format typed earlier survives turning the option off and
    // on.
    if (on && txtFormat_->text().isEmpty())
        txtFormat_->setText(NumberFormat);
    matchEnabling();
}

void frmOptions::viewLog()
{
    // The log is closed while the editor opens it, so every line is on disk.
    CloseLog();
    // The editor opens the log file through the desktop service; logging resumes right after it
    // starts.
    services_.openUrl(QUrl::fromLocalFile(LogFilePath()));
    OpenLog();
}

void frmOptions::clearLogs()
{
    // Files are deleted only after a "Yes".
    if (AskYesNo(prompt_, QStringLiteral("Clear all log files?"), QStringLiteral("Clear logs")))
        ClearLogFiles();
}

void frmOptions::changeFont()
{
    // The dialog starts at 8 points with the pending family and weight; only the family and bold
    // are taken back, and the character set stays as loaded.
    QFont initial(pendingFontName_);
    initial.setPointSize(8);
    initial.setBold(pendingFontStyle_ == FontBold);
    const std::optional<QFont> chosen = services_.askFont(initial, this);
    if (!chosen)
        return;
    pendingFontName_ = chosen->family();
    pendingFontStyle_ = qint16(chosen->bold() ? FontBold : FontRegular);
    lblFont_->setText(pendingFontName_ + (pendingFontStyle_ == FontBold ? QStringLiteral(", bold") : QString()));
}

// ---- OK ----

bool frmOptions::checkRanges()
{
    // Example: between("size limit of the log", SizeLimitRange, "KB") reads "The size limit of the
    // log must be between 100 and 10000 KB."
    const auto between = [](const char* what, NumberRange range, const char* unit) {
        return QStringLiteral("The %1 must be between %2 and %3 %4.")
            .arg(QLatin1String(what)).arg(range.minimum).arg(range.maximum).arg(QLatin1String(unit));
    };
    // Checked in this order; the first failing check that has a message stops the loop, while
    // earlier failures without one are corrected silently.
    const RangeCheck checks[] = {
        {txtSizeLimit_, chkEnableLogging_->isChecked() && optMaximum_->isChecked(), SizeLimitRange,
         SizeLimitRange.minimum, SizeLimitRange.maximum, between("size limit of the log", SizeLimitRange, "KB")},
        {txtCycleTips_, chkCycleTips_->isChecked(), TipPeriodRange, TipPeriodOutOfRange, TipPeriodOutOfRange, {}},
        {txtOverload_, chkOverload_->isChecked(), StoredNumberRange, StoredNumberRange.minimum,
         StoredNumberRange.maximum, between("overload sensor timeout", StoredNumberRange, "seconds")},
        {txtDelay_, chkDelay_->isChecked(), StoredNumberRange, StoredNumberRange.minimum, StoredNumberRange.maximum,
         between("preview delay", StoredNumberRange, "milliseconds")},
    };
    for (const RangeCheck& check : checks) {
        const int value = NumberIn(check.box);
        // Boxes whose option is off are not checked, so a disabled box may hold any value.
        if (!check.counts || (value >= check.range.minimum && value <= check.range.maximum))
            continue;
        // Example: a size limit of 50 becomes "100" and one of 20000 becomes "10000"; a tip period
        // of 0 or 90 becomes "30".
        check.box->setText(QString::number(value < check.range.minimum ? check.below : check.above));
        if (check.message.isEmpty())
            continue;
        Inform(prompt_, check.message + QStringLiteral("\r\n\r\nThe value has been corrected; press OK again to keep it."),
               OptionsCaption, PromptIcon::Warning);
        // Brings up the tab holding the corrected box so the user sees the changed value.
        for (int page = 0; page < tabs_->count(); ++page)
            if (tabs_->widget(page)->isAncestorOf(check.box))
                tabs_->setCurrentIndex(page);
        check.box->setFocus();
        // False keeps the dialog open; the user presses OK again to accept the corrected value.
        return false;
    }
    return true;
}

Settings frmOptions::editedSettings() const
{
    // Starts from the current settings, so fields the dialog does not show keep their values.
    Settings s = settings_;
    s.MaximizeWindow = chkMaximizeWindow_->isChecked();
    s.SaveState = chkSaveState_->isChecked();
    s.AskOnExit = chkAskOnExit_->isChecked();
    s.SplashScreen = chkSplashScreen_->isChecked();
    s.ShowTips = chkShowTips_->isChecked();
    s.ShowTipsOnStatusBar = chkCycleTips_->isChecked();
    s.ShowWizard = chkShowWizard_->isChecked();
    s.AutoSelectFiles = chkAutoSelectFiles_->isChecked();
    s.ConfirmRuleDeletion = chkConfirmRuleDeletion_->isChecked();
    s.RulesHelpMode = chkRulesHelpMode_->isChecked();
    s.AlwaysOnTop = chkAlwaysOnTop_->isChecked();
    s.NaturalOrder = chkNaturalOrder_->isChecked();
    // A box that is off stores 0, the same "off" value that load reads.
    s.OverloadTimeout = qint16(chkOverload_->isChecked() ? Bounded(NumberIn(txtOverload_), StoredNumberRange) : 0);
    s.DelayPreview = qint16(chkDelay_->isChecked() ? Bounded(NumberIn(txtDelay_), StoredNumberRange) : 0);
    s.MarkWithColors = chkMarkWithColors_->isChecked();
    s.ValidColor = BgrFromColor(cmdValidColor_->property("color").value<QColor>());
    s.InvalidColor = BgrFromColor(cmdInvalidColor_->property("color").value<QColor>());
    s.SkippedColor = BgrFromColor(cmdSkippedColor_->property("color").value<QColor>());
    s.CaseSensitive = chkCaseSensitive_->isChecked();
    s.WarnBeforeRename = chkWarnBeforeRename_->isChecked();
    s.ReplaceInvalidChars = chkReplaceInvalidChars_->isChecked();
    s.RenameReadOnly = chkRenameReadOnly_->isChecked();
    s.LongnameMode = chkLongnameMode_->isChecked();
    s.AutoNumberDuplicated = chkAutoNumberDuplicated_->isChecked() ? txtFormat_->text() : QString();
    s.EnableLogging = chkEnableLogging_->isChecked();
    // With logging off but "Maximum of" selected, checkRanges skipped the box, so the clamp still
    // applies here: for example an empty box gives 100.
    s.SizeLimit = optUnlimited_->isChecked() ? 0 : Bounded(NumberIn(txtSizeLimit_), SizeLimitRange);
    s.WhenReachMax = optOverwrite_->isChecked() ? 1 : 2;
    // An empty box keeps the character the settings had.
    if (!txtReplaceWith_->text().isEmpty())
        s.ReplaceWith = txtReplaceWith_->text();
    s.FontName = pendingFontName_;
    s.FontStyle = pendingFontStyle_;
    s.FontCharSet = pendingFontCharSet_;
    // Clamped only to the stored range, not the tip range: with cycling off, an entry of 90 is
    // stored as 90.
    s.CycleTips = qint16(Bounded(NumberIn(txtCycleTips_), StoredNumberRange));
    return s;
}

void frmOptions::accept()
{
    // Order matters: range corrections first, then the copy, then the name check; any failure
    // leaves the dialog open and settings_ unchanged.
    if (!checkRanges())
        return;
    const Settings edited = editedSettings();
    // NameSettingsProblem judges the edited copy; a non-empty answer is shown as an error and
    // nothing is stored.
    if (const QString problem = NameSettingsProblem(edited); !problem.isEmpty()) {
        Inform(prompt_, problem, OptionsCaption, PromptIcon::Error);
        return;
    }
    // settings_ is the caller's object, so the new values take effect even if the write below
    // fails.
    settings_ = edited;
    const bool saved = WriteSettings(settings_, SettingsFilePath());
    // Whether a log line is written follows the new logging setting, not the old one.
    if (settings_.EnableLogging) {
        if (saved)
            LogEvent(QStringLiteral("INFO"), QStringLiteral("Program settings saved successfully."));
        else
            LogEvent(QStringLiteral("ERROR"), QStringLiteral("Unable to save program settings."));
    }
    // The base accept closes the dialog with the Accepted result.
    QDialog::accept();
}

} // namespace quelt
