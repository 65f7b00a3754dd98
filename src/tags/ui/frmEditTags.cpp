/*
 * Modal ID3 tag editor that either steps through the selected files one at a time or edits one
 * mixed set of fields that is applied to all of them. Each field row pairs a check box with an
 * editor. fields() reads the rows into TagEditorFields, the engine functions change that struct,
 * and showFields() writes it back, with filling_ keeping those writes from ticking boxes. Loading
 * starts from the first show event through LoadMP3Data. update() then sends the work either to the
 * single-file path, which advances with ProceedToNextItem, or to the batch path, which shows
 * progress and stops when Close is pressed.
 */
#include "tags/ui/frmEditTags.h"

#include "base/Settings.h"
#include "tags/TagClipboard.h"
#include "tags/ui/frmMixingTags.h"
#include "ui/BusyGuard.h"
#include "ui/BusyPointer.h"
#include "ui/NamedControl.h"
#include "ui/PlainLabel.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"
#include "ui/WindowProgressSink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quelt {
namespace {

// One field of a panel as the window shows it, in the panel's order.
struct FieldCaption {
    // Indexes v1_ or v2_, so each table must list every field of its panel exactly once.
    int field; // V1Field or V2Field
    const char* caption;
    // Suffix for object names: chk, then cbo or txt, plus V1 or V2 in front, e.g. chkV1Title and
    // txtV1Title.
    const char* name;
};
// Table order is the on-screen order from top to bottom; the field value decides which row slot
// the entry fills.
constexpr FieldCaption V1Captions[V1FieldCount] = {
    {int(V1Field::Title), "Title:", "Title"},   {int(V1Field::Artist), "Artist:", "Artist"},
    {int(V1Field::Album), "Album:", "Album"},   {int(V1Field::Year), "Year:", "Year"},
    {int(V1Field::Track), "Track #", "Track"},  {int(V1Field::Genre), "Genre:", "Genre"},
    {int(V1Field::Comment), "Comment:", "Comment"}};
// The comment row's caption reads Comments: here, while its object name stays Comment.
constexpr FieldCaption V2Captions[V2FieldCount] = {
    {int(V2Field::Title), "Title:", "Title"},
    {int(V2Field::Artist), "Artist:", "Artist"},
    {int(V2Field::Album), "Album:", "Album"},
    {int(V2Field::Year), "Year:", "Year"},
    {int(V2Field::Track), "Track #", "Track"},
    {int(V2Field::Genre), "Genre:", "Genre"},
    {int(V2Field::Comment), "Comments:", "Comment"},
    {int(V2Field::Composer), "Composer:", "Composer"},
    {int(V2Field::OrigArtist), "Orig. Artist:", "OrigArtist"},
    {int(V2Field::Copyright), "Copyright:", "Copyright"},
    {int(V2Field::Url), "URL:", "URL"},
    {int(V2Field::EncodedBy), "Encoded By:", "EncodedBy"}};

struct CapitalizationOption {
    const char* caption;
    const char* name;
    const char* tip;
};
// Each entry's index is the CapitalizationType value that applyChoice() reports when its radio
// button is checked.
constexpr CapitalizationOption CapitalizationOptions[3] = {
    {"First Letter Up", "optFirstLetterUp", "Capitalize first letter"},
    {"lowercase", "optLowercase", "Make text lowercase"},
    {"UPPERCASE", "optUppercase", "Make text uppercase"}};

// The genre list's entries: the 148 names in number order, then the empty entry.
constexpr int GenreEntries = LastGenre + 2;
// Index of the trailing empty entry, which is selected when a text names no known genre.
constexpr int EmptyGenreEntry = LastGenre + 1;

// The progress controls appear once the user confirmed the update, when it turns busy.
class UpdateProgressSink : public WindowProgressSink {
public:
    // Wraps WindowProgressSink so that turning busy runs `started`, which swaps the file name box
    // for the progress controls.
    UpdateProgressSink(const Controls& controls, std::function<void()> started)
        : WindowProgressSink(controls), started_(std::move(started))
    {
    }
    void setBusy(bool busy) override
    {
        // Runs before the base class so the controls are visible before it updates them, on every
        // busy-on call.
        if (busy)
            started_();
        WindowProgressSink::setBusy(busy);
    }

private:
    std::function<void()> started_;
};

// Greyed-out reminder placed at the foot of each tag panel.
QLabel* CheckNote()
{
    QLabel* note = PlainLabel(QStringLiteral("* Check fields you want to update"), QStringLiteral("lblCheckNote"));
    note->setEnabled(false);
    return note;
}

} // namespace

// Builds the controls from top to bottom and hides the progress row and Skip until needed.
// MatchWindow then adjusts them to the edit mode. No file is read here; loading waits for the
// first showEvent.
frmEditTags::frmEditTags(TagEditorState state, UserPrompt& prompt, const Settings& settings, QWidget* parent)
    : QDialog(parent), state_(std::move(state)), prompt_(prompt), settings_(settings)
{
    setObjectName(QStringLiteral("frmEditTags"));
    setWindowTitle(QStringLiteral(" Edit Mp3 Tag"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    txtFileName_ = new QLineEdit;
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    txtFileName_->setReadOnly(true);
    MarkUserFont(txtFileName_);
    layout->addWidget(txtFileName_);

    // The ID3v1 panel is the shorter one: " Information " goes below it.
    auto* panels = new QHBoxLayout;
    // The ID3v1 panel and Information share the left column, and both columns stretch equally.
    auto* left = new QVBoxLayout;
    left->addWidget(buildID3v1Panel());
    left->addWidget(buildInformationPanel(), 1);
    panels->addLayout(left, 1);
    panels->addWidget(buildID3v2Panel(), 1);
    layout->addLayout(panels, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildApplyPanel(), 1);
    lower->addWidget(buildClipboardPanel());
    layout->addLayout(lower);

    auto* bottom = new QHBoxLayout;
    pbrProgress_ = new QProgressBar;
    pbrProgress_->setObjectName(QStringLiteral("pbrProgress"));
    pbrProgress_->setTextVisible(false);
    lblPercent_ = PlainLabel(QStringLiteral("0%"), QStringLiteral("lblPercent"));
    lblTimeLeft_ = PlainLabel(QStringLiteral("Estimating..."), QStringLiteral("lblTimeLeft"));
    cmdSkip_ = NamedButton(QStringLiteral("&Skip"), QStringLiteral("cmdSkip"),
                           QStringLiteral("Skip this file and leave it unchanged."));
    cmdClose_ = NamedButton(QStringLiteral("Close"), QStringLiteral("cmdClose"), QStringLiteral("Close the editor."));
    cmdUpdate_ = NamedButton(QStringLiteral("&Update"), QStringLiteral("cmdUpdate"),
                             QStringLiteral("Update the tag (changes cannot be undone!)"));
    bottom->addWidget(pbrProgress_, 1);
    bottom->addWidget(lblPercent_);
    bottom->addWidget(lblTimeLeft_);
    bottom->addStretch();
    bottom->addWidget(cmdSkip_);
    bottom->addWidget(cmdClose_);
    bottom->addWidget(cmdUpdate_);
    layout->addLayout(bottom);
    // The sink shows the first three of these once an update turns busy, and MatchWindow shows
    // Skip when several files are edited separately.
    for (QWidget* hidden : std::initializer_list<QWidget*>{pbrProgress_, lblPercent_, lblTimeLeft_, cmdSkip_})
        hidden->hide();
    // Two control slots are left null, so only the bar, the percentage and the time-left labels
    // receive progress.
    sink_ = std::make_unique<UpdateProgressSink>(
        WindowProgressSink::Controls{nullptr, pbrProgress_, nullptr, lblPercent_, lblTimeLeft_}, [this] {
            txtFileName_->hide();
            pbrProgress_->show();
            lblPercent_->show();
            lblTimeLeft_->show();
        });

    // Skip moves on without writing. Close goes through reject(), which during a batch update only
    // requests a stop.
    connect(cmdSkip_, &QPushButton::clicked, this, &frmEditTags::ProceedToNextItem);
    connect(cmdClose_, &QPushButton::clicked, this, &frmEditTags::reject);
    connect(cmdUpdate_, &QPushButton::clicked, this, &frmEditTags::update);

    // MatchWindow runs after every control exists, because it hides and relabels them.
    MatchWindow();
    PrepareWindow(this, settings);
}

frmEditTags::~frmEditTags() = default;

// Puts one field's box and editor in the grid and names the editor cbo or txt. The row's line,
// text or genre must already point at the editor, since the connections below choose the signal
// from whichever pointer is set.
void frmEditTags::addFieldRow(QGridLayout* grid, int gridRow, FieldRow& row, const QString& caption,
                              const QString& name, QWidget* editor)
{
    row.box = NamedCheckBox(caption, QStringLiteral("chk") + name);
    editor->setObjectName((row.genre ? QStringLiteral("cbo") : QStringLiteral("txt")) + name);
    MarkUserFont(editor);
    // Multi-line editors get their box aligned to the top of the row.
    grid->addWidget(row.box, gridRow, 0, row.text ? Qt::AlignTop : Qt::Alignment());
    grid->addWidget(editor, gridRow, 1);
    // Typing in a field, or choosing a genre, checks its box.
    const auto check = [this, box = row.box] {
        // filling_ is set while the window itself writes the editors, so only user changes tick
        // the box.
        if (!filling_)
            box->setChecked(true);
    };
    // textEdited fires only for user edits, not for setText. The plain text edit has no such
    // signal, so it relies on the filling_ guard.
    if (row.line)
        connect(row.line, &QLineEdit::textEdited, row.box, check);
    if (row.text)
        connect(row.text, &QPlainTextEdit::textChanged, row.box, check);
    if (row.genre) {
        // activated fires only on a user choice. Editable lists also tick the box on typed text.
        connect(row.genre, &QComboBox::activated, row.box, check);
        if (row.genre->isEditable())
            connect(row.genre, &QComboBox::editTextChanged, row.box, check);
    }
}

// The foot of a tag panel: the note, the copy button on the left, "Clear Fields" on the right.
void frmEditTags::addPanelButtons(QGridLayout* grid, int gridRow, const PanelButton& copy, const PanelButton& clear)
{
    // The note spans both columns on the first row, and the buttons go on the next row.
    grid->addWidget(CheckNote(), gridRow++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (const PanelButton* shown : {&copy, &clear}) {
        QPushButton* button = NamedButton(shown->text, shown->name, shown->tip);
        // The stretch before Clear pushes it to the right and leaves the copy button on the left.
        if (shown == &clear)
            buttons->addStretch();
        buttons->addWidget(button);
        // Each button runs its engine function on the fields read from the window, then shows the
        // result, marks included.
        connect(button, &QPushButton::clicked, this, [this, edit = shown->edit] { editFields(edit); });
    }
    grid->addLayout(buttons, gridRow, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

QWidget* frmEditTags::buildID3v1Panel()
{
    auto* panel = new QGroupBox(QStringLiteral(" Edit ID3v1 Tag "));
    panel->setObjectName(QStringLiteral("fraID3v1"));
    auto* grid = new QGridLayout(panel);
    int gridRow = 0;
    for (const FieldCaption& caption : V1Captions) {
        FieldRow& row = v1_[std::size_t(caption.field)];
        QWidget* editor = nullptr;
        // Genre is the only list in this panel; its entries are filled later by fillGenreLists.
        if (V1Field(caption.field) == V1Field::Genre) {
            row.genre = new QComboBox;
            editor = row.genre;
        } else {
            row.line = new QLineEdit;
            const int width = V1FieldWidth(V1Field(caption.field));
            // A positive width caps typing so the text fits the ID3v1 slot; zero or a negative
            // width leaves the line unlimited.
            if (width > 0)
                row.line->setMaxLength(width);
            editor = row.line;
        }
        addFieldRow(grid, gridRow++, row, QString::fromLatin1(caption.caption),
                    QStringLiteral("V1") + QString::fromLatin1(caption.name), editor);
    }
    addPanelButtons(grid, gridRow,
                    {QStringLiteral("ID3v1 ==> ID3v2"), QStringLiteral("cmdV1ToV2"),
                     QStringLiteral("Copy all ID3v1 tag content to ID3v2 tag."), &CopyID3v1ToID3v2},
                    {QStringLiteral("Clear Fields"), QStringLiteral("cmdClearV1"),
                     QStringLiteral("Clear all fields in the id3v1 tag."), &ClearID3v1Fields});
    return panel;
}

QWidget* frmEditTags::buildID3v2Panel()
{
    auto* panel = new QGroupBox(QStringLiteral(" Edit ID3v2 Tag "));
    panel->setObjectName(QStringLiteral("fraID3v2"));
    auto* grid = new QGridLayout(panel);
    int gridRow = 0;
    for (const FieldCaption& caption : V2Captions) {
        FieldRow& row = v2_[std::size_t(caption.field)];
        QWidget* editor = nullptr;
        if (V2Field(caption.field) == V2Field::Genre) {
            row.genre = new QComboBox;
            // The ID3v2 genre accepts free text, but NoInsert keeps typed text out of the list's
            // entries.
            row.genre->setEditable(true);
            row.genre->setInsertPolicy(QComboBox::NoInsert);
            editor = row.genre;
        } else if (V2Field(caption.field) == V2Field::Comment) {
            row.text = new QPlainTextEdit;
            row.text->setTabChangesFocus(true);
            // At least three lines tall; this row alone gets vertical stretch below.
            row.text->setMinimumHeight(row.text->fontMetrics().lineSpacing() * 3);
            editor = row.text;
        } else {
            row.line = new QLineEdit;
            editor = row.line;
        }
        // gridRow is advanced only after the stretch call, so the stretch lands on this row.
        addFieldRow(grid, gridRow, row, QString::fromLatin1(caption.caption),
                    QStringLiteral("V2") + QString::fromLatin1(caption.name), editor);
        if (row.text)
            grid->setRowStretch(gridRow, 1);
        ++gridRow;
    }
    addPanelButtons(grid, gridRow,
                    {QStringLiteral("ID3v1 <== ID3v2"), QStringLiteral("cmdV2ToV1"),
                     QStringLiteral("Copy all id3v2 tag content to id3v1 tag."), &CopyID3v2ToID3v1},
                    {QStringLiteral("Clear Fields"), QStringLiteral("cmdClearV2"),
                     QStringLiteral("Clear all fields in the id3v2 tag."), &ClearID3v2Fields});
    return panel;
}

QWidget* frmEditTags::buildInformationPanel()
{
    auto* panel = new QGroupBox(QStringLiteral(" Information "));
    panel->setObjectName(QStringLiteral("fraInformation"));
    auto* layout = new QVBoxLayout(panel);
    // Filled by MatchWindow when there are many files or by LoadSpecs for one file; it is
    // selectable so its text can be copied.
    lblInformation_ = PlainLabel(QString(), QStringLiteral("lblInformation"));
    lblInformation_->setWordWrap(true);
    lblInformation_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblInformation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblInformation_, 1);
    return panel;
}

QWidget* frmEditTags::buildApplyPanel()
{
    auto* panel = new QGroupBox(QStringLiteral(" Apply before update: "));
    panel->setObjectName(QStringLiteral("fraApply"));
    auto* layout = new QVBoxLayout(panel);
    QLabel* text = PlainLabel(QStringLiteral("These options will be applied to tags before each update:"),
                              QStringLiteral("lblApply"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* grid = new QGridLayout;
    chkCapitalize_ = NamedCheckBox(QStringLiteral("Capitalize fields:"), QStringLiteral("chkCapitalize"));
    grid->addWidget(chkCapitalize_, 0, 0);
    // The options stay disabled until Capitalize is ticked, and the first one is preselected.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(CapitalizationOptions[i].caption));
        option->setObjectName(QString::fromLatin1(CapitalizationOptions[i].name));
        option->setToolTip(QString::fromLatin1(CapitalizationOptions[i].tip));
        option->setEnabled(false);
        optCapitalization_[std::size_t(i)] = option;
        grid->addWidget(option, 0, i + 1);
    }
    optCapitalization_[0]->setChecked(true);
    chkBypassID3v1_ = NamedCheckBox(QStringLiteral("Bypass ID3v1"), QStringLiteral("chkBypassID3v1"),
                                    QStringLiteral("Don't apply changes to the id3v1 tag when updating."));
    chkBypassID3v2_ = NamedCheckBox(QStringLiteral("Bypass ID3v2"), QStringLiteral("chkBypassID3v2"),
                                    QStringLiteral("Don't apply changes to the id3v2 tag when updating."));
    chkCopyV1ToV2_ = NamedCheckBox(QStringLiteral("Copy ID3v1 to ID3v2"), QStringLiteral("chkCopyV1ToV2"),
                                   QStringLiteral("Copy the content of the ID3v1 tag to the ID3v2 tag."));
    chkCopyV2ToV1_ = NamedCheckBox(QStringLiteral("Copy ID3v2 to ID3v1"), QStringLiteral("chkCopyV2ToV1"),
                                   QStringLiteral("Copy the content of the ID3v2 tag to the ID3v1 tag."));
    grid->addWidget(chkBypassID3v1_, 1, 0);
    grid->addWidget(chkBypassID3v2_, 1, 1);
    grid->addWidget(chkCopyV1ToV2_, 1, 2);
    grid->addWidget(chkCopyV2ToV1_, 1, 3);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    layout->addStretch();

    // Enabling follows the box; the chosen option is kept while the options are disabled.
    connect(chkCapitalize_, &QCheckBox::toggled, this, [this](bool on) {
        for (QRadioButton* option : optCapitalization_)
            option->setEnabled(on);
    });
    // The two copy choices exclude each other.
    connect(chkCopyV1ToV2_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkCopyV2ToV1_->setChecked(false);
    });
    connect(chkCopyV2ToV1_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkCopyV1ToV2_->setChecked(false);
    });
    return panel;
}

QWidget* frmEditTags::buildClipboardPanel()
{
    auto* panel = new QGroupBox(QStringLiteral(" Clipboard "));
    panel->setObjectName(QStringLiteral("fraClipboard"));
    auto* layout = new QVBoxLayout(panel);
    QPushButton* copy = NamedButton(QStringLiteral("&Copy ID3"), QStringLiteral("cmdCopyID3"),
                                    QStringLiteral("Copy the selected fields to memory..."));
    // Kept as a member so FillData and copyToClipboard can enable it.
    cmdPasteID3_ = NamedButton(QStringLiteral("&Paste ID3"), QStringLiteral("cmdPasteID3"),
                               QStringLiteral("Paste the selected fields from memory..."));
    layout->addWidget(copy);
    layout->addWidget(cmdPasteID3_);
    layout->addStretch();
    connect(copy, &QPushButton::clicked, this, &frmEditTags::copyToClipboard);
    connect(cmdPasteID3_, &QPushButton::clicked, this, &frmEditTags::pasteFromClipboard);
    return panel;
}

// With EditSeparately off, the copy boxes are hidden and the information shows the multiple-file
// text. With several files edited one by one, Skip becomes the default button and Close is
// relabelled Skip All, since it ends the walk.
void frmEditTags::MatchWindow()
{
    setWindowTitle(TagEditorCaption(state_.EditSeparately));
    if (!state_.EditSeparately) {
        chkCopyV1ToV2_->hide();
        chkCopyV2ToV1_->hide();
        lblInformation_->setText(MultipleFilesInformation());
        txtFileName_->setText(FilesSelectedText(state_.SelectedCount));
        return;
    }
    if (state_.SelectedCount > 1) {
        cmdSkip_->show();
        cmdSkip_->setDefault(true);
        cmdClose_->setText(QStringLiteral("Skip &All"));
    }
}

void frmEditTags::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ makes loading happen only on the first show. The zero-delay timer runs it after the
    // show event returns to the event loop.
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &frmEditTags::LoadMP3Data);
}

QString frmEditTags::currentPath() const
{
    // Returns an empty path when CurrentIndex falls outside items, e.g. -1.
    const qsizetype i = state_.CurrentIndex;
    return i >= 0 && i < qsizetype(state_.items.size()) ? state_.items[std::size_t(i)].path : QString();
}

// In mixed mode, a progress dialog runs MixTags over all items and the result fills both panels
// once. In separate mode, it reads the current file; an invalid MP3 is skipped through
// ProceedToNextItem, which calls back here for the next file. loaded_ lets update() proceed.
void frmEditTags::LoadMP3Data()
{
    if (!state_.EditSeparately) {
        MixedTags mixed;
        // mixed is written by the job run inside the modal dialog and read only after exec()
        // returns.
        frmMixingTags mixing([&](ProgressMeter& meter) { mixed = MixTags(state_.items, meter); }, settings_, this);
        mixing.exec();
        FillData(mixed.id3v1, mixed.id3v2);
        loaded_ = true;
        return;
    }
    const BusyPointer busy;
    const QString path = currentPath();
    if (!IsValidMP3(path)) {
        ProceedToNextItem();
        return;
    }
    FillData(ReadID3v1(path), ReadID3v2(path));
    // Reports each file that was actually loaded; skipped files are never reported.
    if (stepped_)
        stepped_(state_.CurrentIndex);
    loaded_ = true;
}

// Both lists get the names in number order plus a trailing empty entry, so for 0..LastGenre a list
// index equals the genre number.
void frmEditTags::fillGenreLists()
{
    QStringList names;
    for (int i = 0; i <= LastGenre; ++i)
        names.append(GenreList()[std::size_t(i)]);
    names.append(QString());
    for (QComboBox* list : {v1_[std::size_t(V1Field::Genre)].genre, v2_[std::size_t(V2Field::Genre)].genre}) {
        list->clear();
        list->addItems(names);
    }
}

void frmEditTags::FillData(const ID3v1Tag& id3v1, const ID3v2Tag& id3v2)
{
    // The texts shown before, read first: a field is checked when its text changes.
    TagEditorFields shown = fields();
    // Clearing and refilling the editable ID3v2 list changes its edit text, and filling_ keeps
    // that change from ticking the box.
    filling_ = true;
    fillGenreLists();
    // Paste is enabled only while the program clipboard holds fields.
    cmdPasteID3_->setEnabled(ProgramTagClipboard().ClipboardFilled);
    filling_ = false;
    // FillFields merges the tags into the previously shown fields, and showFields writes the
    // result back with its marks.
    FillFields(shown, id3v1, id3v2);
    showFields(shown);
    if (state_.EditSeparately) {
        LoadSpecs();
        txtFileName_->setText(currentPath());
    } else {
        txtFileName_->setText(FilesSelectedText(state_.SelectedCount));
    }
}

void frmEditTags::LoadSpecs()
{
    lblInformation_->setText(MP3InformationText(ReadMP3Info(currentPath())));
}

TagEditorFields frmEditTags::fields() const
{
    TagEditorFields out;
    // Reads whichever editor the row has, taking the genre as the list's current text, so the
    // empty entry reads as empty text.
    const auto read = [](const FieldRow& row) {
        QString text;
        if (row.line)
            text = row.line->text();
        else if (row.text)
            text = row.text->toPlainText();
        else if (row.genre)
            text = row.genre->currentText();
        return EditorField{text, row.box->isChecked()};
    };
    for (int i = 0; i < V1FieldCount; ++i)
        out.v1[std::size_t(i)] = read(v1_[std::size_t(i)]);
    for (int i = 0; i < V2FieldCount; ++i)
        out.v2[std::size_t(i)] = read(v2_[std::size_t(i)]);
    return out;
}

void frmEditTags::showFields(const TagEditorFields& shown)
{
    filling_ = true;
    // ID3v1 genres are selected by genre number, while the editable ID3v2 list takes any text as
    // shown.
    const auto show = [](FieldRow& row, const EditorField& field, bool listOnly) {
        if (row.line)
            row.line->setText(field.text);
        else if (row.text)
            row.text->setPlainText(field.text);
        else if (listOnly) {
            const std::uint8_t genre = GenreIndexOf(field.text);
            // Any result above LastGenre falls back to the empty entry.
            row.genre->setCurrentIndex(genre <= LastGenre ? genre : EmptyGenreEntry);
        } else {
            row.genre->setCurrentText(field.text);
        }
        row.box->setChecked(field.checked);
    };
    for (int i = 0; i < V1FieldCount; ++i)
        show(v1_[std::size_t(i)], shown.v1[std::size_t(i)], true);
    for (int i = 0; i < V2FieldCount; ++i)
        show(v2_[std::size_t(i)], shown.v2[std::size_t(i)], false);
    filling_ = false;
}

// Round trip used by the panel buttons: read the fields, let the engine function change the struct
// in place, then show it.
void frmEditTags::editFields(void (*edit)(TagEditorFields&))
{
    TagEditorFields shown = fields();
    edit(shown);
    showFields(shown);
}

ApplyBeforeUpdate frmEditTags::applyChoice() const
{
    ApplyBeforeUpdate apply;
    apply.capitalize = chkCapitalize_->isChecked();
    // If several options were checked, the last one would win; the first is checked at start.
    for (int i = 0; i < 3; ++i) {
        if (optCapitalization_[std::size_t(i)]->isChecked())
            apply.capitalization = CapitalizationType(i);
    }
    apply.bypassID3v1 = chkBypassID3v1_->isChecked();
    apply.bypassID3v2 = chkBypassID3v2_->isChecked();
    // The copy choices count only in separate mode, where their boxes are visible.
    apply.copyID3v1ToID3v2 = state_.EditSeparately && chkCopyV1ToV2_->isChecked();
    apply.copyID3v2ToID3v1 = state_.EditSeparately && chkCopyV2ToV1_->isChecked();
    return apply;
}

void frmEditTags::copyToClipboard()
{
    CopyID3(fields(), ProgramTagClipboard());
    // Paste stays enabled from then on, since the clipboard now holds fields.
    cmdPasteID3_->setEnabled(true);
}

void frmEditTags::pasteFromClipboard()
{
    TagEditorFields shown = fields();
    PasteID3(ProgramTagClipboard(), shown);
    showFields(shown);
}

void frmEditTags::update()
{
    // Ignored while a batch update runs and before the first load has finished.
    if (working_ || !loaded_)
        return;
    if (state_.EditSeparately)
        updateOneFile();
    else
        updateAllFiles();
}

void frmEditTags::updateOneFile()
{
    TagEditorFields shown = fields();
    // Counters are reset for each file, so they describe only this update.
    counters_ = {};
    {
        const BusyPointer busy;
        UpdateSingleFile(currentPath(), shown, applyChoice(), prompt_, counters_);
        // UpdateSingleFile may change the fields, and they are shown again before moving on.
        showFields(shown);
    }
    // Loads the next file (or accepts at the end), then lets the main window refresh its previewed
    // names.
    ProceedToNextItem();
    if (previewNames_)
        previewNames_();
}

void frmEditTags::updateAllFiles()
{
    const TagEditorFields shown = fields();
    TagUpdateSummary summary;
    {
        // Close must stay usable during the run: while working_ is set, reject() turns it into a
        // stop request.
        const BusyGuard guard(this, {cmdClose_});
        working_ = true;
        // A fresh control for each run, so an earlier stop request cannot cancel this one.
        control_ = {};
        ProgressMeter meter(*sink_, settings_.DoEventsTimeout);
        summary = UpdateTagFiles(state_.items, shown, applyChoice(), prompt_, meter, control_);
        working_ = false;
        counters_ = summary.counters;
    }
    // Not confirmed: the progress controls are hidden again and the window stays open for more
    // edits.
    if (!summary.confirmed) {
        pbrProgress_->hide();
        lblPercent_->hide();
        lblTimeLeft_->hide();
        txtFileName_->show();
        return;
    }
    // A confirmed run closes the editor before the preview refresh.
    accept();
    if (previewNames_)
        previewNames_();
}

void frmEditTags::ProceedToNextItem()
{
    // With nothing selected there is no walk, so Skip does nothing.
    if (state_.SelectedCount == 0)
        return;
    // StepToNextMP3 advances state_; when no file remains, the editor is accepted.
    if (!StepToNextMP3(state_)) {
        accept();
        return;
    }
    LoadMP3Data();
}

void frmEditTags::closeEvent(QCloseEvent* event)
{
    // A running batch turns closing the window into a stop request; the window stays open until
    // the run returns.
    if (working_) {
        control_.requestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmEditTags::reject()
{
    // Escape and Close likewise only request a stop while the batch runs.
    if (working_) {
        control_.requestStop();
        return;
    }
    QDialog::reject();
}

} // namespace quelt
