/*
 * Lays out a combo box that is not editable as a thin arrow strip on the right and an edit field
 * filling the rest inside a one-pixel border. Every other control and part is left to the proxied
 * style.
 */
#include "CompactComboStyle.h"

#include <QStyleOptionComboBox>

QRect CompactComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !list || list->editable) {
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    const QRect whole = option->rect;
    QRect part;
    switch (subControl) {
        case SC_ComboBoxArrow:
            // Example: a 38-pixel list starting at x 0 gets an arrow from 28 to 37 and an edit
            // field from 1 to 26, which is 26 pixels wide.
            part = QRect(whole.right() - kArrowWidth + 1, whole.top(), kArrowWidth, whole.height());
            break;
        case SC_ComboBoxEditField:
            part = QRect(whole.left() + 1, whole.top() + 1, whole.width() - kArrowWidth - 2,
                         whole.height() - 2);
            break;
        default:
            return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    // visualRect mirrors the part in right-to-left layouts, which puts the arrow on the left.
    return visualRect(option->direction, whole, part);
}
