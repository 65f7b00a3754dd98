/*
 * Marks chosen controls with a dynamic property, then walks a window's widget tree and gives each
 * marked control the settings' face and bold weight, leaving its size as it was. A control must be
 * marked before ApplyUserFont runs to be reached.
 */
#include "ui/UserFont.h"

#include "base/Settings.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

namespace quelt {
namespace {

constexpr char UserFontProperty[] = "queltUserFont";
constexpr qint16 BoldFontStyle = 700;

void ApplyToTree(QWidget* widget, const QString& face, bool bold)
{
    if (HasUserFont(widget)) {
        QFont font = widget->font();
        // An empty face keeps the control's own families, so only the weight changes.
        if (!face.isEmpty())
            font.setFamilies({face});
        font.setBold(bold);
        widget->setFont(font);
    }
    for (QObject* child : widget->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // A child that is a window of its own is skipped, together with its whole subtree; it runs
        // its own pass when it loads.
        if (control && !control->isWindow())
            ApplyToTree(control, face, bold);
    }
}

} // namespace

void MarkUserFont(QWidget* control)
{
    control->setProperty(UserFontProperty, true);
}

bool HasUserFont(const QWidget* control)
{
    return control->property(UserFontProperty).toBool();
}

void ApplyUserFont(QWidget* root, const Settings& settings)
{
    if (root)
        ApplyToTree(root, settings.FontName, settings.FontStyle == BoldFontStyle);
}

} // namespace quelt
