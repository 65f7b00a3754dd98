#pragma once
// The preset tasks of the renaming wizard: a three-level list (category,
// sub-category, task), each task standing for one to three fixed rule lines.

#include "engine/RuleLine.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quelt {

/// One preset task. A rule text may hold "{value}", which CreateRules replaces by
/// the wizard's value box (the task "Set extension to:").
struct WizardPreset {
    QString category;
    QString subCategory;
    QString task;
    std::vector<RuleLine> rules;
};

inline const QString WizardGeneralCategory = QStringLiteral("General");
inline const QString WizardSetExtensionTask = QStringLiteral("Set extension to:");

/// Every preset, in the order the lists offer them.
const std::vector<WizardPreset>& WizardPresets();

/// LoadCategories: "General", and in files mode also the metadata categories.
QStringList WizardCategories(bool foldersOnly);
/// LoadSubCategory: the sub-categories of `category`, in order.
QStringList WizardSubCategories(const QString& category);
/// LoadTasks: the tasks of a sub-category, in order.
QStringList WizardTasks(const QString& category, const QString& subCategory);
/// The preset so named, or nullptr.
const WizardPreset* FindWizardPreset(const QString& category, const QString& subCategory, const QString& task);
/// Whether the task takes the value box.
bool WizardTaskTakesValue(const QString& task);

/// CreateRules: the preset's rules, each enabled, with "{value}" replaced by `value`.
std::vector<RuleLine> CreateRules(const WizardPreset& preset, const QString& value = {});

} // namespace quelt
