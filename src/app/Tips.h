#pragma once
// The tips of the day, in their order, and the draws of the tip window and of
// the status-bar cycle.

#include <QString>
#include <QStringView>

#include <span>

class QRandomGenerator;

namespace quelt {

/// The 37 tips.
std::span<const QStringView> Tips();

/// The status-bar text of a tip: TIP: "tip".
QString StatusBarTip(QStringView tip);

/// A tip index drawn at random (each tick of the status-bar cycle draws on its own).
int RandomTipIndex(QRandomGenerator& random);

/// A tip index drawn at random until it differs from `previous` (-1: none shown yet),
/// so the tip window never shows the same tip twice in a row.
int NextTipIndex(int previous, QRandomGenerator& random);

} // namespace quelt
