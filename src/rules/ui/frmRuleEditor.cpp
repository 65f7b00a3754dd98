/*
 * The rule editor dialog. The category combo fills the rule combo, and picking a rule loads that
 * rule's parameter table into table_ and its rows into rows_, which lvwParams_ shows through
 * ParamListItemModel. Picking a parameter shows exactly one value editor: a text box (with the
 * variables or browse button), a drop-down list or option buttons. Every value change goes through
 * storeValue and then refreshParameters, which reruns UpdateParameters over rows_ and redraws the
 * rule line. In Edit mode loadRule selects the category and rule and then overwrites the row
 * values from an existing rule line; rule() returns the result after the dialog is accepted.
 */
#include "rules/ui/frmRuleEditor.h"

#include "base/Settings.h"
#include "engine/NumberingTypes.h"
#include "platform/FileSystem.h"
#include "rules/VariablesMenu.h"
#include "ui/DialogFilter.h"
#include "rules/ui/ParamListItemModel.h"
#include "ui/BalloonTip.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Both timings are handed to description_->setTimings in buildControls.
constexpr int DescriptionShowDelay = 400;   // ms
constexpr int DescriptionKeepTime = 15000;  // ms
// The list shows the longest parameter names and a few words of their values.
constexpr int ParamListWidthChars = 44;
// Minimum width of txtValue_ in average character widths; sizeForTheLargestPage adds the button
// beside it to this width.
constexpr int EditorAreaWidthChars = 30;

// A numbered step badge. Its side is one and a half line heights and its corner radius is half the
// side, so the badge is round. For example, a font height of 16 gives a side of 24 and a radius of
// 12.
QLabel* StepPicture(int step, const QString& tip)
{
    auto* label = new QLabel(QString::number(step));
    label->setObjectName(QStringLiteral("imgStep%1").arg(step));
    label->setToolTip(tip);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    const int side = label->fontMetrics().height() * 3 / 2;
    label->setMinimumSize(side, side);
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: %1px; "
                                        "background: palette(highlight); color: palette(highlighted-text); }")
                             .arg(side / 2));
    return label;
}

// The tip names the button the dialog actually shows: Add in Add mode, Update otherwise.
QString Step4Tip(frmRuleEditor::Mode mode)
{
    return mode == frmRuleEditor::Mode::Add
        ? QStringLiteral("Now, set the value of the selected parameter and press the Add button to add this rule "
                         "to the list of rules.")
        : QStringLiteral("Now, set the value of the selected parameter and press the Update button to apply the "
                         "changes you have made.");
}

} // namespace

// Order matters here. The widgets must exist before the layout, sizeForTheLargestPage reads
// valueRow_'s spacing from the layout, and the variables menu reads context_.foldersOnly.
frmRuleEditor::frmRuleEditor(Mode mode, Settings& settings, const Context& context, QWidget* parent)
    : QDialog(parent), mode_(mode), settings_(settings), context_(context)
{
    setObjectName(QStringLiteral("frmRuleEditor"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral(" Add New Rule") : QStringLiteral(" Edit Selected Rule"));
    // The default file asker; setFileAsker replaces it, and browse calls it with the scan folder.
    askFile_ = [this](const QString& startFolder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Browse for file..."), startFolder,
                                            DialogFilter(QStringLiteral("All files (*.*)|*.*")));
    };

    buildControls();
    buildLayout();
    sizeForTheLargestPage();
    buildVariablesMenu();

    for (QWidget* marked : std::initializer_list<QWidget*>{txtComment_, lvwParams_, cboValue_, txtValue_})
        MarkUserFont(marked);
    PrepareWindow(this, settings_);

    // The advanced box is set before the first fill, so fillCategory(0) lists the rules of the
    // first category under the saved advanced setting.
    for (QStringView category : Categories())
        cboCategory_->addItem(category.toString());
    chkAdvanced_->setChecked(settings_.AdvancedRules);
    fillCategory(0);
    // Signals are connected last, so filling the combos above does not run fillCategory or
    // pickRule once per added item.
    connectSignals();

    // F1: the manual's page on variables from the value box, on rules elsewhere.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // Without a showHelp callback in the context, F1 does nothing.
    connect(help, &QShortcut::activated, this, [this] {
        if (context_.showHelp)
            context_.showHelp(txtValue_->hasFocus() || cmdVariables_->hasFocus() ? QStringLiteral("variables.html")
                                                                                  : QStringLiteral("rules.html"));
    });
}

frmRuleEditor::~frmRuleEditor() = default;

void frmRuleEditor::buildControls()
{
    // Returns the widget with its own type, so each member keeps its concrete pointer type after
    // naming.
    const auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    fraRule_ = named(new QGroupBox(QStringLiteral(" Rule Properties "), this), "fraRule");
    cboCategory_ = named(new QComboBox, "cboCategory");
    cboCategory_->setToolTip(QStringLiteral("Select the category which the rule you need belongs to"));
    cboRule_ = named(new QComboBox, "cboRule");
    cboRule_->setToolTip(QStringLiteral("Select one of the rules and then set its values"));
    cboRule_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    fraParams_ = named(new QGroupBox(QStringLiteral(" View and edit parameters... ")), "fraParams");
    lvwParams_ = named(new QTreeView, "lvwParams");
    // The model is built over rows_. pickRule calls reload() after replacing rows_, and value
    // changes call valuesChanged().
    paramsModel_ = new ParamListItemModel(rows_, this);
    lvwParams_->setModel(paramsModel_);
    lvwParams_->setRootIsDecorated(false);
    lvwParams_->setUniformRowHeights(true);
    lvwParams_->setAllColumnsShowFocus(true);
    lvwParams_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwParams_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwParams_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwParams_->header()->setStretchLastSection(true);
    lvwParams_->setMinimumWidth(fontMetrics().averageCharWidth() * ParamListWidthChars);
    // The parameter description balloon sits on the list's viewport; eventFilter feeds it mouse
    // moves through showDescription.
    description_ = new BalloonTip(lvwParams_->viewport(), QStringLiteral("Description:"));
    description_->setTimings(DescriptionShowDelay, DescriptionKeepTime);

    lblParamName_ = named(new QLabel, "lblParamName");
    txtValue_ = named(new QLineEdit, "txtValue");
    txtValue_->setMinimumWidth(fontMetrics().averageCharWidth() * EditorAreaWidthChars);
    cmdVariables_ = named(new QToolButton, "cmdVariables");
    cmdVariables_->setText(QStringLiteral("%"));
    cmdVariables_->setToolTip(QStringLiteral("Pop-up the variables menu [ALT+V] (Press F1 for more help)"));
    cmdBrowse_ = named(new QPushButton(QStringLiteral("&Browse")), "cmdBrowse");
    cmdBrowse_->setToolTip(QStringLiteral("Browse for file"));
    // Without auto-default, Enter in the value box goes to cmdOK_, the default button, not to
    // Browse.
    cmdBrowse_->setAutoDefault(false);
    cboValue_ = named(new QComboBox, "cboValue");
    // Object names are one-based (optValue1, optValue2, …), while the array is zero-based.
    for (int i = 0; i < int(optValue_.size()); ++i) {
        optValue_[std::size_t(i)] = new QRadioButton;
        optValue_[std::size_t(i)]->setObjectName(QStringLiteral("optValue%1").arg(i + 1));
    }

    txtComment_ = named(new QLineEdit, "txtComment");
    txtComment_->setToolTip(QStringLiteral("Set special comments (optional)"));
    // The whole rule line, wrapped: the longest rules do not fit on one line.
    lblRuleLine_ = named(new QLabel, "lblRuleLine");
    lblRuleLine_->setWordWrap(true);
    lblRuleLine_->setTextFormat(Qt::PlainText);
    lblRuleLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblRuleLine_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Room for two wrapped lines plus a few pixels for the sunken frame.
    lblRuleLine_->setMinimumHeight(lblRuleLine_->fontMetrics().lineSpacing() * 2 + 8);
    lblRuleLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRuleLine_->setToolTip(QStringLiteral("The rule as it will stand in the list of rules"));
    MarkUserFont(lblRuleLine_);

    // imgStep_[0] to imgStep_[3] hold the badges for steps 1 to 4.
    imgStep_[0] = StepPicture(1, QStringLiteral("First, select the category which the rule you need belongs to."));
    imgStep_[1] = StepPicture(2, QStringLiteral("Now, select the appropriate rule from the following list."));
    imgStep_[2] = StepPicture(3, QStringLiteral("Now, view the available parameters for the selected rule, select "
                                                "one you want to change and continue to the next step."));
    imgStep_[3] = StepPicture(4, Step4Tip(mode_));

    chkAdvanced_ = named(new QCheckBox(QStringLiteral("View Advanced Rules")), "chkAdvanced");
    chkAdvanced_->setToolTip(QStringLiteral("Check this box to view the advanced rules"));
    cmdCancel_ = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    cmdCancel_->setAutoDefault(false);
    cmdOK_ = named(new QPushButton(mode_ == Mode::Add ? QStringLiteral("&Add") : QStringLiteral("&Update")), "cmdOK");
    cmdOK_->setToolTip(mode_ == Mode::Add ? QStringLiteral("Add to list of rules")
                                          : QStringLiteral("Update the selected rule"));
    cmdOK_->setDefault(true);
}

void frmRuleEditor::buildLayout()
{
    // Kept as a member because sizeForTheLargestPage reads its spacing.
    valueRow_ = new QHBoxLayout;
    valueRow_->addWidget(txtValue_, 1);
    valueRow_->addWidget(cmdVariables_);
    valueRow_->addWidget(cmdBrowse_);

    auto* editor = new QVBoxLayout;
    auto* setValue = new QHBoxLayout;
    setValue->addWidget(imgStep_[3]);
    setValue->addWidget(new QLabel(QStringLiteral("Set Value:")), 1);
    editor->addLayout(setValue);
    editor->addWidget(lblParamName_);
    editor->addLayout(valueRow_);
    editor->addWidget(cboValue_);
    // An option takes clicks on its indicator and caption: it is as wide as they are.
    for (QRadioButton* option : optValue_)
        editor->addWidget(option, 0, Qt::AlignLeft);
    editor->addStretch();

    auto* params = new QHBoxLayout(fraParams_);
    // The parameter list and the value editor share the frame's width three to two.
    params->addWidget(lvwParams_, 3);
    params->addLayout(editor, 2);

    auto* grid = new QGridLayout(fraRule_);
    auto* categoryLabel = new QLabel(QStringLiteral("Category:"));
    categoryLabel->setBuddy(cboCategory_);
    auto* ruleLabel = new QLabel(QStringLiteral("Rule:"));
    ruleLabel->setBuddy(cboRule_);
    grid->addWidget(imgStep_[0], 0, 0);
    grid->addWidget(categoryLabel, 0, 1);
    grid->addWidget(cboCategory_, 0, 2);
    grid->addWidget(imgStep_[1], 1, 0);
    grid->addWidget(ruleLabel, 1, 1);
    grid->addWidget(cboRule_, 1, 2);
    grid->addWidget(imgStep_[2], 2, 0, Qt::AlignTop);
    // The parameters frame spans the label and combo columns, under the badge for step 3.
    grid->addWidget(fraParams_, 2, 1, 1, 2);
    auto* commentLabel = new QLabel(QStringLiteral("Comment (optional):"));
    commentLabel->setBuddy(txtComment_);
    grid->addWidget(commentLabel, 3, 1);
    grid->addWidget(txtComment_, 3, 2);
    auto* lineLabel = new QLabel(QStringLiteral("Rule line:"));
    grid->addWidget(lineLabel, 4, 1, Qt::AlignTop);
    grid->addWidget(lblRuleLine_, 4, 2);
    // Only the combo column and the parameters row take extra space when the dialog grows.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkAdvanced_);
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRule_, 1);
    layout->addLayout(buttons);

    // Tab order follows the four steps, then the comment and the buttons.
    setTabOrder(cboCategory_, cboRule_);
    setTabOrder(cboRule_, lvwParams_);
    setTabOrder(lvwParams_, txtValue_);
    setTabOrder(txtValue_, cmdVariables_);
    setTabOrder(cmdVariables_, cmdBrowse_);
    setTabOrder(cmdBrowse_, cboValue_);
    setTabOrder(cboValue_, optValue_[0]);
    setTabOrder(optValue_[0], optValue_[1]);
    setTabOrder(optValue_[1], optValue_[2]);
    setTabOrder(optValue_[2], txtComment_);
    setTabOrder(txtComment_, chkAdvanced_);
    setTabOrder(chkAdvanced_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
}

void frmRuleEditor::sizeForTheLargestPage()
{
    // The value editors take the width of the widest parameter name, option and
    // list entry of the whole catalogue, so picking a rule or a parameter never
    // changes the window's size (a layout grows a window but never shrinks it).
    QRadioButton* option = optValue_[0];
    // The first option button serves as a measuring tool; its caption is restored after the loop.
    const QString shownText = option->text();
    int widest = 0;
    for (const RuleSpec& rule : Catalogue()) {
        for (const ParamSpec& param : rule.params) {
            // Same "(name)" form as showEditor gives lblParamName_, so the measured width matches
            // what is shown.
            const QString name = u'(' + param.name.trimmed().toString() + u')';
            widest = std::max(widest, lblParamName_->fontMetrics().horizontalAdvance(name));
            for (const QString& value : SplitAllowedValues(param.allowedValues)) {
                // Each allowed value is measured as an option caption, and it is also added to the
                // combo so the combo's size hint covers the longest entry.
                option->setText(LiteralMenuCaption(value));
                widest = std::max(widest, option->sizeHint().width());
                cboValue_->addItem(value);
            }
        }
    }
    option->setText(shownText);
    // At this point the combo holds every allowed value of the catalogue, so its hint is the width
    // of its longest entry; the combo is emptied again afterwards.
    widest = std::max(widest, cboValue_->sizeHint().width());
    cboValue_->clear();
    // The text box with the wider of its buttons beside it.
    const int buttons = std::max(cmdBrowse_->sizeHint().width(), cmdVariables_->sizeHint().width());
    // For example, a text box minimum of 210, a spacing of 6 and a widest button of 80 give 296.
    widest = std::max(widest, txtValue_->minimumWidth() + valueRow_->spacing() + buttons);
    for (QWidget* editor : std::initializer_list<QWidget*>{lblParamName_, cboValue_}) {
        // An Ignored horizontal policy stops the label's or combo's current text from growing the
        // window; only the minimum width set here counts.
        editor->setSizePolicy(QSizePolicy::Ignored, editor->sizePolicy().verticalPolicy());
        editor->setMinimumWidth(widest);
    }
}

void frmRuleEditor::buildVariablesMenu()
{
    variablesMenu_ = new QMenu(this);
    variablesMenu_->setObjectName(QStringLiteral("mnuVariables"));
    // A stack of open menus: Submenu items push onto it, EndSubmenu pops, and every other item
    // goes into the top menu.
    std::vector<QMenu*> open{variablesMenu_};
    const auto addVariable = [](QMenu* menu, const QString& caption, const QString& text) {
        QAction* action = menu->addAction(caption);
        action->setData(text);
        return action;
    };
    for (const VariableMenuItem& item : VariablesMenuItems()) {
        QMenu* menu = open.back();
        // Stays null for EndSubmenu, so the folders-only adjustment below skips it.
        QAction* added = nullptr;
        switch (item.kind) {
        case VariableMenuKind::Title:
            added = menu->addAction(LiteralMenuCaption(item.caption));
            added->setEnabled(false);
            break;
        case VariableMenuKind::Separator:
            added = menu->addSeparator();
            break;
        case VariableMenuKind::Submenu: {
            QMenu* sub = menu->addMenu(LiteralMenuCaption(item.caption));
            open.push_back(sub);
            added = sub->menuAction();
            break;
        }
        case VariableMenuKind::EndSubmenu:
            open.pop_back();
            break;
        case VariableMenuKind::Variable:
            added = addVariable(menu, LiteralMenuCaption(item.caption), item.variable.toString());
            break;
        case VariableMenuKind::Date:
        case VariableMenuKind::Time: {
            QMenu* sub = menu->addMenu(LiteralMenuCaption(item.caption));
            // Date and Time submenus are filled here at once and never pushed, so the items after
            // them go back into the enclosing menu.
            const auto layouts = item.kind == VariableMenuKind::Date ? DateMenuLayouts() : TimeMenuLayouts();
            for (QStringView layout : layouts)
                addVariable(sub, layout.toString(), LayoutVariableText(item.variable, layout));
            added = sub->menuAction();
            break;
        }
        }
        // Folders-only mode: items about file contents go, file captions become folder ones.
        if (added && context_.foldersOnly) {
            if (item.role == FolderRole::FilesOnly)
                added->setVisible(false);
            else if (item.role == FolderRole::FolderCaption)
                added->setText(LiteralMenuCaption(item.folderCaption));
        }
    }
    // Only variable actions carry data (the text to insert); title and submenu actions have none
    // and are ignored here.
    connect(variablesMenu_, &QMenu::triggered, this, [this](QAction* action) {
        if (action->data().isValid())
            chosenVariable_ = action->data().toString();
    });
}

void frmRuleEditor::connectSignals()
{
    connect(cboCategory_, &QComboBox::currentIndexChanged, this, &frmRuleEditor::fillCategory);
    connect(cboRule_, &QComboBox::currentIndexChanged, this, &frmRuleEditor::pickRule);
    // Skips the row already being edited, so reselecting it does not reload the editor over the
    // current value.
    connect(lvwParams_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid() && index.row() != current_)
                    showEditor(index.row());
            });
    connect(txtValue_, &QLineEdit::textEdited, this, &frmRuleEditor::valueEdited);
    // activated fires only on a user pick, not on showEditor's programmatic setCurrentIndex.
    connect(cboValue_, &QComboBox::activated, this, [this](int index) {
        storeValue(current_, cboValue_->itemText(index));
        refreshParameters();
    });
    for (int i = 0; i < int(optValue_.size()); ++i)
        connect(optValue_[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optionPicked(i); });
    connect(cmdVariables_, &QToolButton::clicked, this, &frmRuleEditor::popUpVariablesMenu);
    connect(cmdBrowse_, &QPushButton::clicked, this, &frmRuleEditor::browse);
    connect(txtComment_, &QLineEdit::textChanged, this, [this] { lblRuleLine_->setText(ruleText()); });
    // clicked (a user action) stores the setting and refills the current category, which resets
    // the rule combo to its first rule.
    connect(chkAdvanced_, &QCheckBox::clicked, this, [this](bool on) {
        settings_.AdvancedRules = on;
        fillCategory(cboCategory_->currentIndex());
    });
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The viewport filter drives the description balloon; the text boxes get the focus, key, click
    // and drop handling in eventFilter.
    lvwParams_->viewport()->installEventFilter(this);
    txtValue_->installEventFilter(this);
    txtComment_->installEventFilter(this);
}

// ---- Picking a category, a rule, a parameter ----

void frmRuleEditor::fillCategory(int categoryIndex)
{
    // Blocked so that clearing and refilling do not call pickRule once per change through
    // currentIndexChanged; pickRule(0) runs once at the end instead.
    const QSignalBlocker quiet(cboRule_);
    cboRule_->clear();
    for (const RuleSpec* rule : CategoryRules(cboCategory_->itemText(categoryIndex), chkAdvanced_->isChecked()))
        cboRule_->addItem(rule->name.toString());
    cboRule_->setCurrentIndex(0);
    pickRule(0);
}

void frmRuleEditor::pickRule(int ruleIndex)
{
    EditorParamTable table;
    // Loads into a local table first, so a failed load leaves the previous table_, rows_ and
    // editor as they were.
    if (!LoadCategoryParams(cboCategory_->currentText(), cboRule_->itemText(ruleIndex), table, context_.foldersOnly))
        return;
    table_ = std::move(table);
    rows_ = CreateParamsList(table_);
    paramsModel_->reload();
    lvwParams_->resizeColumnToContents(ParamListItemModel::NameColumn);
    lvwParams_->setVisible(true);
    // The first parameter's editor is shown after every rule change.
    selectParameter(0);
    lblRuleLine_->setText(ruleText());
}

void frmRuleEditor::selectParameter(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    // Resetting current_ makes the currentRowChanged handler show the editor even for the row last
    // edited. If the view's current row is already `row`, no signal fires, and the check below
    // shows the editor directly.
    current_ = -1;
    lvwParams_->setCurrentIndex(paramsModel_->index(row, 0)); // shows the editor through currentRowChanged
    if (current_ != row)
        showEditor(row);
}

void frmRuleEditor::showEditor(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    current_ = row;
    const ParamSpec& param = table_.params[std::size_t(row)];
    const QString& value = rows_[std::size_t(row)].value;

    // Every editor is hidden first; the switch shows only those that the parameter's editor kind
    // needs.
    txtValue_->hide();
    cmdVariables_->hide();
    cmdBrowse_->hide();
    cboValue_->hide();
    for (QRadioButton* option : optValue_)
        option->hide();
    lblParamName_->setText(u'(' + param.name.trimmed().toString() + u')');

    switch (param.editor) {
    case EditorKind::VariableText:
    case EditorKind::PlainText:
    case EditorKind::FilePath:
        txtValue_->setText(value);
        txtValue_->show();
        // PlainText shows the box alone, VariableText adds the % button, and FilePath adds Browse.
        cmdVariables_->setVisible(param.editor == EditorKind::VariableText);
        cmdBrowse_->setVisible(param.editor == EditorKind::FilePath);
        break;
    case EditorKind::DropDownList: {
        const QSignalBlocker quiet(cboValue_);
        cboValue_->clear();
        cboValue_->addItems(SplitAllowedValues(param.allowedValues));
        // findText gives -1 when the stored value is not in the list, which leaves no item
        // selected.
        cboValue_->setCurrentIndex(cboValue_->findText(value));
        cboValue_->show();
        break;
    }
    case EditorKind::OptionButtons: {
        const QStringList values = SplitAllowedValues(param.allowedValues);
        int shown = -1;
        for (int i = 0; i < int(optValue_.size()); ++i) {
            QRadioButton* option = optValue_[std::size_t(i)];
            const bool has = i < values.size();
            // Exclusivity is lifted for a moment because an auto-exclusive radio button cannot be
            // unchecked directly; without this, an option left checked from another parameter
            // would stay checked.
            option->setAutoExclusive(false);
            option->setChecked(has && values[i] == value);
            option->setAutoExclusive(true);
            // Buttons beyond the number of allowed values stay hidden and unchecked.
            if (!has)
                continue;
            option->setText(LiteralMenuCaption(values[i]));
            // optionPicked reads this property back as the value to store.
            option->setProperty("value", values[i]);
            option->show();
            if (values[i] == value)
                shown = i;
        }
        if (const NumberingType* type = NumberingTypeOf(rows_)) {
            ApplyNumberingFilters(*type, table_);
            if (param.name == NumberingTypeParam)
                numberingChoice().shown(shown);
        }
        break;
    }
    }
}

KeyFilter frmRuleEditor::filterOf(int row) const
{
    // Out-of-range rows, such as current_ being -1 before any parameter is shown, accept any key.
    if (row < 0 || row >= int(table_.params.size()))
        return KeyFilter::AnyKey;
    return table_.params[std::size_t(row)].filter;
}

// ---- Changing values ----

void frmRuleEditor::valueEdited(const QString& text)
{
    // Typed, pasted and dropped text all pass the parameter's key filter.
    const QString kept = FilterKeys(filterOf(current_), text);
    // The caret moves back by the number of characters dropped. For example, typing "a" into
    // "12|3" gives "12a3" with the caret at 3; the filter keeps "123", and the caret goes to 2,
    // right after "12". The clamp keeps it within the new text.
    if (kept != text) {
        const int cursor = txtValue_->cursorPosition() - int(text.size() - kept.size());
        txtValue_->setText(kept);
        txtValue_->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
    }
    // textEdited fires only for user edits, so the setText above does not call this again.
    storeValue(current_, kept);
    refreshParameters();
}

void frmRuleEditor::storeValue(int row, const QString& value)
{
    // Ignores -1 and stale rows, so callers can pass current_ without checking it.
    if (row < 0 || row >= int(rows_.size()))
        return;
    rows_[std::size_t(row)].value = value;
}

void frmRuleEditor::optionPicked(int option)
{
    const QString value = optValue_[std::size_t(option)]->property("value").toString();
    storeValue(current_, value);
    // After an option pick on the numbering type parameter, numberingChoice().picked decides
    // whether the numbering values are reset.
    if (const NumberingType* type = NumberingTypeOf(rows_)) {
        ApplyNumberingFilters(*type, table_);
        if (table_.params[std::size_t(current_)].name == NumberingTypeParam && numberingChoice().picked(option))
            ResetNumberingValues(*type, rows_);
    }
    refreshParameters();
}

NumberingChoice& frmRuleEditor::numberingChoice()
{
    // A choice shared through the context outlives this dialog; without one, the dialog uses its
    // own.
    return context_.numberingChoice ? *context_.numberingChoice : ownNumberingChoice_;
}

void frmRuleEditor::refreshParameters()
{
    // Values changed in one row can affect the other rows, so all rows are updated before the list
    // and the rule line are redrawn.
    UpdateParameters(rows_, table_);
    paramsModel_->valuesChanged();
    lblRuleLine_->setText(ruleText());
}

// ---- Variables menu ----

void frmRuleEditor::popUpVariablesMenu()
{
    // The menu opens only while a variable text parameter is being edited.
    if (current_ < 0 || table_.params[std::size_t(current_)].editor != EditorKind::VariableText)
        return;
    // Cleared so that closing the menu without a choice inserts nothing; exec blocks while the
    // triggered handler fills chosenVariable_.
    chosenVariable_.clear();
    // The menu opens below the box, at its bottom-left corner.
    const QPoint below = txtValue_->mapToGlobal(QPoint(0, txtValue_->height()));
    variablesMenu_->exec(below);
    // Coming back from the menu is not entering the box: its text stays unselected.
    txtValue_->setFocus(Qt::PopupFocusReason);
    if (!chosenVariable_.isEmpty())
        insertVariable(chosenVariable_);
}

void frmRuleEditor::insertVariable(const QString& variable)
{
    // A selection is replaced; without one, the variable goes in at the caret. For example, "abc"
    // with the caret at 1 and the variable "<x>" gives "a<x>bc" with the caret at 4.
    QString text = txtValue_->text();
    int caret = txtValue_->cursorPosition();
    if (txtValue_->hasSelectedText()) {
        caret = txtValue_->selectionStart();
        text.remove(caret, txtValue_->selectedText().size());
    }
    text.insert(caret, variable);
    txtValue_->setText(text);
    txtValue_->setCursorPosition(caret + int(variable.size()));
    // setText emits no textEdited, so the value is stored here explicitly.
    storeValue(current_, text);
    refreshParameters();
}

// ---- Browse and drops ----

void frmRuleEditor::setFileAsker(FileAsker asker)
{
    askFile_ = std::move(asker);
}

void frmRuleEditor::browse()
{
    const QString path = askFile_(context_.scanFolder);
    // Cancelling returns an empty path and leaves the value unchanged.
    if (path.isEmpty())
        return;
    txtValue_->setText(path);
    storeValue(current_, path);
    refreshParameters();
}

bool frmRuleEditor::handleValueDrop(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    // Only URL drops on a file path parameter are taken here; anything else goes to the line
    // edit's own drop handling.
    if (current_ < 0 || table_.params[std::size_t(current_)].editor != EditorKind::FilePath
        || !drop->mimeData()->hasUrls())
        return false; // text drops go to the box as text
    // DragEnter and DragMove are accepted, so the cursor shows that a drop is allowed.
    if (event->type() != QEvent::Drop) {
        drop->acceptProposedAction();
        return true;
    }
    const QList<QUrl> urls = drop->mimeData()->urls();
    // Only the first URL is used, as a local file path, and only if it exists.
    const QString path = urls.isEmpty() ? QString() : urls.first().toLocalFile();
    if (!path.isEmpty() && platform::PathExists(path)) {
        txtValue_->setText(path);
        storeValue(current_, path);
        refreshParameters();
    }
    // The drop is accepted even when the path is not used, so the box never inserts the URL as
    // text.
    drop->acceptProposedAction();
    return true;
}

// ---- Description tooltip ----

void frmRuleEditor::showDescription(const QPoint& viewportPos, const QPoint& globalPos)
{
    const QModelIndex index = lvwParams_->indexAt(viewportPos);
    // With help mode off, or with the pointer over no row, the balloon is hidden and the row is
    // forgotten.
    if (!settings_.RulesHelpMode || !index.isValid()) {
        descriptionRow_ = -1;
        description_->hideTip();
        return;
    }
    // Moving within the same row does not show the tip again.
    if (index.row() == descriptionRow_)
        return;
    descriptionRow_ = index.row();
    description_->showTip(table_.params[std::size_t(index.row())].description.toString(), globalPos);
}

// ---- Events ----

bool frmRuleEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwParams_->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            showDescription(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::Leave) {
            // Forgetting the row on Leave lets the same row show its description again when the
            // pointer comes back.
            descriptionRow_ = -1;
        }
        return QDialog::eventFilter(watched, event);
    }
    // True only for txtValue_ while a variable text parameter is being edited.
    const bool variableBox = watched == txtValue_ && current_ >= 0
        && table_.params[std::size_t(current_)].editor == EditorKind::VariableText;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Entering the box selects its text; the focus coming back from a popup
        // (the variables menu) or from another window leaves the caret where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        auto* box = static_cast<QLineEdit*>(watched);
        // Deferred to the event loop, so it runs after the line edit has finished handling the
        // focus event and the click that may have caused it.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt+V is the menu's key in a variable box and does nothing in the others.
        if (watched == txtValue_ && key->key() == Qt::Key_V && key->modifiers() == Qt::AltModifier) {
            if (variableBox)
                popUpVariablesMenu();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Ctrl+left click in a variable box is another way to open the variables menu.
        if (variableBox && mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            popUpVariablesMenu();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // When handleValueDrop declines, the event reaches the box and is dropped as text.
        if (watched == txtValue_ && handleValueDrop(event))
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmRuleEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown, focus starts at step 1.
    cboCategory_->setFocus();
}

// ---- Edit mode and the result ----

bool frmRuleEditor::loadRule(const RuleLine& rule)
{
    // Returns false when the category or the rule name is not found. A false return after the
    // category step leaves that category selected and filled.
    const int category = cboCategory_->findText(rule.category.trimmed());
    if (category < 0)
        return false;
    {
        // Blocked so that fillCategory runs once, explicitly, instead of also through
        // currentIndexChanged.
        const QSignalBlocker quiet(cboCategory_);
        cboCategory_->setCurrentIndex(category);
    }
    fillCategory(category);
    const int picked = cboRule_->findText(RuleName(rule.text).trimmed());
    if (picked < 0)
        return false;
    {
        const QSignalBlocker quiet(cboRule_);
        cboRule_->setCurrentIndex(picked);
    }
    pickRule(picked);
    // Overwrites the values that pickRule loaded with those read from the rule text, one row name
    // at a time.
    for (ParamRow& row : rows_)
        row.value = GetParamValue(rule.text, row.name);
    paramsModel_->valuesChanged();
    txtComment_->setText(rule.comment);
    // Shows the first parameter's editor with its loaded value; selectParameter in pickRule has
    // already made row 0 current.
    showEditor(0);
    lblRuleLine_->setText(ruleText());
    return true;
}

QString frmRuleEditor::ruleText() const
{
    // The rule line is built from the current rule's template and the row values.
    return PreviewRule(table_.ruleTemplate, rows_);
}

RuleLine frmRuleEditor::rule() const
{
    // The comment is trimmed; the category and rule text are taken as they stand.
    return {cboCategory_->currentText(), ruleText(), txtComment_->text().trimmed(), true};
}

} // namespace quelt
