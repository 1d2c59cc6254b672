#include "app/highlights.h"

#include <algorithm>

namespace gridora::app {

std::optional<Rgb> colourMarkRgb(int code) {
    static constexpr Rgb kColours[] = {
        {255, 106, 106}, // light red
        {192, 220, 192}, // money green
        {129, 175, 201}, // greyish blue
        {255, 255, 0},   // yellow
        {255, 128, 0},   // orange
        {128, 0, 128},   // purple
        {255, 0, 0},     // red
    };
    if (code < 1 || code > 7)
        return std::nullopt;
    return kColours[code - 1];
}

std::optional<Rgb> cellMarkColour(const Sheet& sheet, int col, int row) {
    if (!sheet.hasColours() || col < 1 || row < 1)
        return std::nullopt;
    return colourMarkRgb(sheet.colours().code(row, col));
}

} // namespace gridora::app

namespace gridora::app {

QString cellDisplayLine(QStringView text, int limit) {
    QString line;
    const qsizetype n = std::min<qsizetype>(text.size(), std::max(limit, 0));
    line.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            line += u' ';
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            line += u' ';
        } else {
            line += c;
        }
    }
    return line;
}

} // namespace gridora::app
