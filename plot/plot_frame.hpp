// The frame of a plot in an SVG picture: places as text, values mapped to
// places, and the grid, ticks and labels drawn about the points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/words_language.hpp"
#include "plot/plot_axis.hpp"

namespace lumdat {

// Every picture's size in pixels: the light curve's and the O-C diagram's.
inline constexpr int picture_width = 800;
inline constexpr int picture_height = 500;
// The left and right edges of every picture's plots.
inline constexpr double plot_left = 78;
inline constexpr double plot_right = 782;

// Returns a place in a picture as text: whole pixels and tenths are all a
// picture of some hundred pixels needs, and a whole pixel has no decimal
// ("78", not "78.0").
std::string place_text(double place);

// Where the values of a range go along a stretch of a picture.
struct axis_map {
    axis_range range;
    double scale;   // places a value
    double offset;  // the place of value 0

    // Maps `r` onto the places `from` (r.low) to `to` (r.high).
    axis_map(axis_range r, double from, double to)
        : range(r), scale((to - from) / (r.high - r.low)), offset(from - r.low * scale) {}

    // Returns the place of `value`.
    double place(double value) const { return value * scale + offset; }
    // Returns the place of tick `index` of `ticks`.
    double tick_place(const axis_ticks& ticks, std::int64_t index) const {
        return place(static_cast<double>(index) * ticks.step);
    }
};

// The frame a plot's points are drawn in, in the picture's places.
struct plot_area {
    double left, right, top, bottom;
};

// Returns the start of an SVG picture of `width` x `height` pixels in the
// light curve's style, with a white background: its fonts those of Latin
// text, and for Japanese words after them fonts with Japanese characters.
std::string svg_start_text(int width, int height, words_language language);

// Appends to `svg` the grid, the frame, the ticks and the vertical axis's
// tick labels of a plot over `area`, in the light curve's greys; the
// horizontal axis's tick labels too, at height `x_labels_y` when given.
void plot_frame_append(std::string& svg, const plot_area& area, const axis_map& x,
                       const axis_ticks& x_ticks, const axis_map& y, const axis_ticks& y_ticks,
                       std::optional<double> x_labels_y);

}  // namespace lumdat
