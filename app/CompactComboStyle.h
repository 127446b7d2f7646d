#pragma once
// Lists (QComboBox, not editable) whose drop-down arrow takes 10 pixels
// instead of Fusion's 19 and whose frame one pixel a side, so an item has the
// list's width up to the arrow: the learning rows' 38-pixel action lists show
// "单击" and their 55-pixel key lists "按键2" whole. Set it on each list.

#include <QProxyStyle>

class CompactComboStyle : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 10;

    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
};
