#pragma once
// The learning rows stand 23 pixels below the top of the tab control and
// from its left edge on. This style keeps the tab captions at most 21 pixels
// high and lets the pages begin at the control's left edge, so that no row
// is cut by the caption row or the frame. Set it on the tab control and on
// its tab bar.

#include <QProxyStyle>

class CompactTabStyle : public QProxyStyle {
public:
    static constexpr int kMaxTabHeight = 21;

    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};
