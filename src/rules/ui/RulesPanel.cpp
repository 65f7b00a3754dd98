#include "rules/ui/RulesPanel.h"

#include "rules/RuleListFile.h"
#include "rules/RulesList.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace quelt {

/// The rules as three columns with the check box in the first; every change of
/// the list resets the model (a rules list is short).
class RulesPanelModel : public QAbstractTableModel, public RulesListObserver {
public:
    explicit RulesPanelModel(RulesList& rules, QObject* parent) : QAbstractTableModel(parent), rules_(rules)
    {
        rules_.addObserver(this);
    }
    ~RulesPanelModel() override { rules_.removeObserver(this); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rules_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const RuleLine& rule = rules_.at(index.row());
        if (role == Qt::DisplayRole) {
            const QString* texts[] = {&rule.category, &rule.text, &rule.comment};
            return *texts[index.column()];
        }
        if (role == Qt::CheckStateRole && index.column() == 0)
            return rule.enabled ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
            return false;
        rules_.setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const names[] = {"Category", "Rule", "Comment"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
            return {};
        return QString::fromLatin1(names[section]);
    }

    std::function<void()> changed;

    void rulesAboutToBeReset() override { beginResetModel(); }
    void rulesReset() override { endAndTell(); }
    void ruleAboutToBeInserted(qsizetype) override { beginResetModel(); }
    void ruleInserted(qsizetype) override { endAndTell(); }
    void rulesAboutToBeReordered() override { beginResetModel(); }
    void rulesReordered(const RowPermutation&) override { endAndTell(); }
    void rulesChanged(qsizetype first, qsizetype last) override
    {
        Q_EMIT dataChanged(index(int(first), 0), index(int(last), 2));
        if (changed)
            changed();
    }

private:
    void endAndTell()
    {
        endResetModel();
        if (changed)
            changed();
    }

    RulesList& rules_;
};

RulesPanel::RulesPanel(RulesList& rules, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent), rules_(rules), prompt_(prompt), model_(new RulesPanelModel(rules, this)),
      view_(new QTreeView(this))
{
    model_->changed = [this] { Q_EMIT rulesChanged(); };
    view_->setObjectName(QStringLiteral("lstRules"));
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setModel(model_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

RulesPanel::~RulesPanel() = default;

QTreeView* RulesPanel::view() const
{
    return view_;
}

bool RulesPanel::importRulesFile(const QString& path, bool askToAppend)
{
    if (!askToAppend)
        rules_.clear();
    return ImportRulesFile(path, rules_, prompt_) == ImportResult::Imported;
}

void RulesPanel::importRules()
{
    const QString path = QFileDialog::getOpenFileName(this, ImportRulesCaption, RulesDialogFolder(),
                                                      QStringLiteral("Rules list file (*.rls);;All files (*)"));
    if (path.isEmpty())
        return;
    RememberRulesFolder(path);
    importRulesFile(path, true);
}

void RulesPanel::exportRules()
{
    const QString path = QFileDialog::getSaveFileName(this, ExportRulesCaption,
                                                      RulesDialogFolder() + RulesFileProposedName,
                                                      QStringLiteral("Rules list file (*.rls);;All files (*)"));
    if (!path.isEmpty())
        ExportRulesList(path, rules_, prompt_);
}

void RulesPanel::editSelectedRule() {}

void RulesPanel::setEditingEnabled(bool enabled)
{
    view_->setEnabled(enabled);
}

} // namespace quelt
