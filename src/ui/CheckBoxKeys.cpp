/*
 * An event filter owned by the view turns plain Space or Select on the view into a flip of the
 * check state of the current row's cell in the chosen column, written through the model's setData.
 */
#include "ui/CheckBoxKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace quelt {
namespace {

class SpaceToggle : public QObject {
public:
    SpaceToggle(QAbstractItemView* view, int checkColumn) : QObject(view), view_(view), checkColumn_(checkColumn) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the key; returning false leaves Space to the view's usual
        // handling.
        if (watched == view_ && event->type() == QEvent::KeyPress && isPlainSpace(static_cast<QKeyEvent*>(event)))
            return toggleCurrentRow();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isPlainSpace(const QKeyEvent* key)
    {
        // Only the keypad modifier is tolerated; with Shift, Ctrl or another modifier the key goes
        // to the view.
        return (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }

    bool toggleCurrentRow()
    {
        const QModelIndex cell = view_->currentIndex().siblingAtColumn(checkColumn_);
        if (!cell.isValid())
            return false;
        const Qt::ItemFlags flags = cell.flags();
        if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
            return false;
        const auto state = Qt::CheckState(cell.data(Qt::CheckStateRole).toInt());
        // Any state other than Checked, partially checked included, becomes Checked.
        view_->model()->setData(cell, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

    QAbstractItemView* view_;
    int checkColumn_;
};

} // namespace

void ToggleChecksWithSpace(QAbstractItemView* view, int checkColumn)
{
    view->installEventFilter(new SpaceToggle(view, checkColumn));
}

} // namespace quelt
