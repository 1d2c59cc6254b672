#include "app/highlights.h"

namespace gridora::app {

std::optional<Rgb> ColourMarkRgb(int code) {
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

} // namespace gridora::app
