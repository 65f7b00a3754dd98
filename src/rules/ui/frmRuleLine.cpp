/*
 * Builds the plain rule dialog: a category box, a "Start from" box listing that category's
 * catalogue rules, the rule line and the comment. Picking a template, or changing the category
 * (which refills the templates and takes the first), replaces the line with that rule's default
 * line. The constructor fills the templates before it connects the category signal, so picking the
 * starting category does not overwrite the rule text passed in. OK runs RuleLineProblem on the
 * chosen category and the line, and closes only when that returns empty; rule() then reads the
 * boxes back.
 */
#include "rules/ui/frmRuleLine.h"

#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/RuleCatalogue.h"
#include "rules/RuleLineCheck.h"
#include "ui/UserFont.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Wide enough for a long rule line without scrolling, in average characters.
constexpr int RuleLineWidthChars = 90;

// Builds the same parameter table the rule editor keeps, with count, template and parameters taken
// from the catalogue rule, and renders the template with the list that CreateParamsList makes from
// that table.
QString DefaultLine(const RuleSpec& rule)
{
    EditorParamTable table;
    table.count = int(rule.params.size());
    table.ruleTemplate = rule.ruleTemplate.toString();
    table.params.assign(rule.params.begin(), rule.params.end());
    return PreviewRule(table.ruleTemplate, CreateParamsList(table));
}

} // namespace

frmRuleLine::frmRuleLine(Mode mode, const RuleLine& rule, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt), enabled_(rule.enabled)
{
    setObjectName(QStringLiteral("frmRuleLine"));
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Add Rule") : QStringLiteral("Edit Rule"));

    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("cboCategory"));
    for (QStringView name : Categories())
        category_->addItem(name.toString());

    template_ = new QComboBox(this);
    template_->setObjectName(QStringLiteral("cboTemplate"));
    template_->setToolTip(QStringLiteral("Fill the rule line with this rule and its default values"));

    line_ = new QLineEdit(this);
    line_->setObjectName(QStringLiteral("txtRule"));
    // Measured with the dialog font before ApplyUserFont runs below, so the width follows the
    // default font, not the user font.
    line_->setMinimumWidth(fontMetrics().averageCharWidth() * RuleLineWidthChars);
    comment_ = new QLineEdit(this);
    comment_->setObjectName(QStringLiteral("txtComment"));

    auto* hint = new QLabel(QStringLiteral("Write each parameter as <Name=value>, in the order the rule lists them."),
                            this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("C&ategory:"), category_);
    form->addRow(QStringLiteral("&Start from:"), template_);
    form->addRow(QStringLiteral("&Rule:"), line_);
    form->addRow(QString(), hint);
    form->addRow(QStringLiteral("C&omment:"), comment_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmRuleLine::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmRuleLine::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    MarkUserFont(line_);
    MarkUserFont(comment_);
    ApplyUserFont(this, AppSettings());

    // A category that is empty or not in the list gives -1 from findText, and the dialog falls
    // back to the first category.
    const int categoryRow = category_->findText(rule.category);
    category_->setCurrentIndex(categoryRow < 0 ? 0 : categoryRow);
    // Called before the currentIndexChanged connection below, so setting the starting category
    // cannot trigger startFromTemplate and replace the given text.
    fillTemplates();
    connect(category_, &QComboBox::currentIndexChanged, this, [this] {
        fillTemplates();
        startFromTemplate(0);
    });
    // activated fires only when the user picks an item, even the one already shown, so picking it
    // again resets the line to its defaults. The setCurrentIndex calls in code do not fire it.
    connect(template_, &QComboBox::activated, this, &frmRuleLine::startFromTemplate);

    // An Add with no text starts from the first template. Otherwise the text is kept, and the
    // template box shows the rule named in it when this category lists that rule.
    if (mode == Mode::Add && rule.text.isEmpty()) {
        startFromTemplate(0);
    } else {
        line_->setText(rule.text);
        const int known = template_->findText(RuleName(rule.text));
        if (known >= 0)
            template_->setCurrentIndex(known);
    }
    comment_->setText(rule.comment);
    line_->setFocus();
}

void frmRuleLine::fillTemplates()
{
    // The box's signals stay blocked while it is cleared and refilled.
    const QSignalBlocker quiet(template_);
    template_->clear();
    for (const RuleSpec* catalogued : CategoryRules(category_->currentText(), true))
        template_->addItem(catalogued->name.toString());
}

void frmRuleLine::startFromTemplate(int index)
{
    // When FindRuleSpec finds no catalogue rule for this category and item, the line is left as it
    // is.
    const RuleSpec* catalogued = FindRuleSpec(category_->currentText(), template_->itemText(index));
    if (!catalogued)
        return;
    // Set here because the constructor and the category handler call this with index 0 directly,
    // not through activated.
    template_->setCurrentIndex(index);
    line_->setText(DefaultLine(*catalogued));
}

RuleLine frmRuleLine::rule() const
{
    RuleLine rule;
    rule.category = category_->currentText();
    rule.text = line_->text().trimmed();
    rule.comment = comment_->text().trimmed();
    // The check mark is never edited here. It is the one from the rule given to the constructor.
    rule.enabled = enabled_;
    return rule;
}

void frmRuleLine::accept()
{
    // The check sees the line as typed. rule() trims it afterwards.
    const QString problem = RuleLineProblem(category_->currentText(), line_->text());
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    // On a problem, QDialog::accept is not called, so the dialog stays open. The message goes
    // through prompt_, and focus returns to the line.
    PromptRequest message;
    message.text = QStringLiteral("This rule line is not valid:\r\n\r\n") + problem;
    message.caption = ProgramTitle;
    message.icon = PromptIcon::Warning;
    message.buttons = PromptButtons::Ok;
    message.safeAnswer = PromptAnswer::Ok;
    prompt_.ask(message);
    line_->setFocus();
}

} // namespace quelt
