/*
 * Caps the tab height that the proxied style computes at kMaxTabHeight and moves the left edge of
 * the tab pages to 0. All other sizes and rectangles pass through unchanged.
 */
#include "CompactTabStyle.h"

#include <algorithm>

QSize CompactTabStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                        const QSize& size, const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // std::min only lowers the height, so a shorter tab keeps its own.
    if (type == CT_TabBarTab) result.setHeight(std::min(result.height(), kMaxTabHeight));
    return result;
}

QRect CompactTabStyle::subElementRect(SubElement element, const QStyleOption* option,
                                      const QWidget* widget) const {
    QRect result = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_TabWidgetTabContents) result.setLeft(0);
    return result;
}
