// The frame of a plot in an SVG picture: places as text, values mapped to
// places, and the grid, ticks and labels drawn about the points.
#include "plot/plot_frame.hpp"

#include <cmath>
#include <cstdlib>

#include "conversion/number_format.hpp"

namespace lumdat {

std::string svg_start_text(int width, int height, words_language language) {
    // A browser takes each character from the first family that has it:
    // the Japanese ones come after the Latin, before the generic family.
    const both_words<std::string_view> fonts = {
        "DejaVu Sans, Verdana, Arial, sans-serif",
        "DejaVu Sans, Verdana, Arial, Noto Sans CJK JP, Hiragino Sans, Yu Gothic, Meiryo, "
        "sans-serif"};
    // The viewBox equals the size, so one unit of every place is one pixel. The white rect comes
    // first so that everything appended later paints over it. The svg element is left open.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"" + std::string(fonts.in(language)) +
           "\" font-size=\"12\" fill=\"#202020\">\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

std::string place_text(double place) {
    const long tenths = std::lround(place * 10);
    const auto size = static_cast<std::uint64_t>(std::labs(tenths));
    char text[32];
    const auto sign = tenths < 0 ? -1 : 1;
    const char* const end =
        size % 10 == 0 ? units_write(text, sign * static_cast<std::int64_t>(size / 10), {1, 0})
                       : units_write(text, sign * static_cast<std::int64_t>(size), {1, 1});
    return std::string(static_cast<const char*>(text), end);
}

void plot_frame_append(std::string& svg, const plot_area& area, const axis_map& x,
                       const axis_ticks& x_ticks, const axis_map& y, const axis_ticks& y_ticks,
                       std::optional<double> x_labels_y) {
    // The frame's edges are turned into text once and reused by every grid line and tick.
    const std::string left = place_text(area.left), right = place_text(area.right);
    const std::string top = place_text(area.top), bottom = place_text(area.bottom);
    const auto line = [&svg](const std::string& x1, const std::string& y1, const std::string& x2,
                             const std::string& y2) {
        svg += "<line x1=\"" + x1 + "\" y1=\"" + y1 + "\" x2=\"" + x2 + "\" y2=\"" + y2 +
               "\"/>\n";
    };
    // The light grid goes first so that the frame, ticks and labels drawn after it lie on top.
    // With no ticks (last below first), these loops draw nothing.
    svg += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
    for (std::int64_t i = x_ticks.first; i <= x_ticks.last; ++i) {
        const std::string at = place_text(x.tick_place(x_ticks, i));
        line(at, top, at, bottom);
    }
    for (std::int64_t i = y_ticks.first; i <= y_ticks.last; ++i) {
        const std::string at = place_text(y.tick_place(y_ticks, i));
        line(left, at, right, at);
    }
    // The frame has no fill, so the grid drawn before it stays visible.
    svg += "</g>\n<rect x=\"" + left + "\" y=\"" + top + "\" width=\"" +
           place_text(area.right - area.left) + "\" height=\"" +
           place_text(area.bottom - area.top) +
           "\" fill=\"none\" stroke=\"#505050\" stroke-width=\"1\"/>\n";
    svg += "<g stroke=\"#505050\" stroke-width=\"1\">\n";
    // Ticks reach 5 pixels into the area. The y-axis grows downward in SVG, so the x ticks run
    // from the bottom up to bottom - 5, and the y ticks run from the left edge to left + 5.
    const std::string tick_top = place_text(area.bottom - 5);
    for (std::int64_t i = x_ticks.first; i <= x_ticks.last; ++i) {
        const std::string at = place_text(x.tick_place(x_ticks, i));
        line(at, bottom, at, tick_top);
    }
    const std::string tick_right = place_text(area.left + 5);
    for (std::int64_t i = y_ticks.first; i <= y_ticks.last; ++i) {
        const std::string at = place_text(y.tick_place(y_ticks, i));
        line(left, at, tick_right, at);
    }
    svg += "</g>\n<g text-anchor=\"end\">\n";
    // The labels end 6 pixels left of the frame. The +4 lowers the baseline so the 12-pixel digits
    // sit about the tick's line rather than above it.
    for (std::int64_t i = y_ticks.first; i <= y_ticks.last; ++i)
        svg += "<text x=\"" + place_text(area.left - 6) + "\" y=\"" +
               place_text(y.tick_place(y_ticks, i) + 4) + "\">" +
               axis_label_make(y_ticks, i) + "</text>\n";
    svg += "</g>\n";
    // Without a height, the horizontal axis gets its grid and ticks but no labels.
    if (x_labels_y) {
        svg += "<g text-anchor=\"middle\">\n";
        for (std::int64_t i = x_ticks.first; i <= x_ticks.last; ++i)
            svg += "<text x=\"" + place_text(x.tick_place(x_ticks, i)) + "\" y=\"" +
                   place_text(*x_labels_y) + "\">" + axis_label_make(x_ticks, i) + "</text>\n";
        svg += "</g>\n";
    }
}

}  // namespace lumdat
