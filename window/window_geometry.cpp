// The window's layout in twips, twips to pixels, and the centred position.
#include "window/window_geometry.hpp"

#include <cmath>

namespace lumdat {

// At 96 dpi, 150 twips give 150 / 15 = 10 pixels; at 144 dpi the same twips give 15.
int twips_scale(int twips, double logical_dpi) {
    constexpr double twips_per_pixel = 15.0;
    constexpr double base_dpi = 96.0;
    return static_cast<int>(
        std::lround(twips / twips_per_pixel * (logical_dpi / base_dpi)));
}

// Each of the four values is rounded on its own, so the right edge can differ by a pixel from the
// scaled left plus the scaled width.
QRect twips_rect_scale(const QRect& twips, double logical_dpi) {
    return {twips_scale(twips.x(), logical_dpi),
            twips_scale(twips.y(), logical_dpi),
            twips_scale(twips.width(), logical_dpi),
            twips_scale(twips.height(), logical_dpi)};
}

QPoint window_origin_centre(const QRect& screen, const QSize& frame) {
    // A 1000-pixel frame on a 1920-pixel screen leaves 920, so the left is 460.
    const float left = (static_cast<float>(screen.width()) -
                        static_cast<float>(frame.width())) /
                       2.0f;
    const float top = (static_cast<float>(screen.height()) -
                       static_cast<float>(frame.height())) /
                      2.0f;
    // The screen's own corner is added, so a screen not at the origin is still centred.
    return {screen.x() + static_cast<int>(std::lround(left)),
            screen.y() + static_cast<int>(std::lround(top))};
}

}  // namespace lumdat
