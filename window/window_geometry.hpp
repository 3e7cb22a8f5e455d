// The window's measures: twips to pixels, and the centred position.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumdat {

// Returns `twips` in pixels: 15 twips to the pixel at 96 dpi, scaled by
// `logical_dpi` / 96 and rounded to the nearest pixel.
int twips_scale(int twips, double logical_dpi);

// Returns the rectangle `twips` (left, top, width, height) in pixels.
QRect twips_rect_scale(const QRect& twips, double logical_dpi);

// Returns the top left corner that centres a window of outer size `frame` on
// `screen`, worked out in single precision and rounded to the nearest pixel;
// a window larger than the screen gets a negative corner.
QPoint window_origin_centre(const QRect& screen, const QSize& frame);

}  // namespace lumdat
