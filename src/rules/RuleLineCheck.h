#pragma once
// Checks a rule line typed by hand against the rule catalogue, so that only
// lines the preview engine reads as meant reach the rules list.

#include <QString>

namespace quelt {

/// Why `ruleText` (taken trimmed) is not a rule of `category`, in words for a
/// message; empty when it is one. A rule line is the rule name, ":", and each
/// parameter of the catalogue's template in its order as " <Name=value>"
/// (values hold no "<" or ">"); a value of a list or option parameter is one of
/// its allowed values, a digits-only value a whole number from 1 to 10000.
QString RuleLineProblem(const QString& category, const QString& ruleText);

} // namespace quelt
