#pragma once

#include <QColor>

// The colours of what the grid draws over its cells and numbers.
namespace gridora::app::ui {

inline const QColor kMarkedSelectedBorder{0, 0, 255};
inline const QColor kRowHighlightOuter{166, 202, 240}; // sky blue
inline const QColor kRowHighlightInner{0, 0, 255};
inline const QColor kColumnHighlightFrame{128, 128, 255};
inline const QColor kCurrentRowLine{166, 206, 166}; // light green
inline const QColor kCurrentHeaderFrame{0, 128, 0};
inline const QColor kMarkedRowLine{255, 0, 0};
inline const QColor kCaptionBackground{0, 255, 0}; // lime
inline const QColor kCornerCaptionText{255, 0, 0};
inline const QColor kColumnCaptionText{0, 0, 128}; // navy

} // namespace gridora::app::ui
