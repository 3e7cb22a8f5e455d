// The SVG picture of a night: the variable's magnitude and the check star
// minus the comparison star against UT.
#include "night/night_plot.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "conversion/number_format.hpp"
#include "conversion/report_buffer.hpp"
#include "plot/plot_axis.hpp"
#include "plot/plot_frame.hpp"
#include "plot/xml_text.hpp"
#include "sky/calendar.hpp"

namespace lumdat {
namespace {

// Where the panels' plotting areas and the axis labels lie in the picture.
constexpr double tick_labels_y = 452;
constexpr double time_label_y = 484;

// The smallest and largest values of a night's points.
struct night_bounds {
    std::int64_t julian_date_low = 0, julian_date_high = 0;
    double magnitude_low = 0, magnitude_high = 0;
    double difference_low = 0, difference_high = 0;
};

// One of the two panels, one above the other.
struct panel {
    double top;
    double bottom;
    both_words<const char*> label;  // the vertical axis's name, before the colour
    const char* colour;  // of its points
    const char* radius;  // of its points
    int ticks_wanted;
    double night_point::*value;  // what it draws of a point
};
constexpr panel upper_panel = {48,    304, {"magnitude", "等級"}, "#1f5fa8",
                               "3.5", 6,   &night_point::magnitude};
constexpr panel lower_panel = {336, 434,
                               {"check \xE2\x88\x92 comp", "チェック星 \xE2\x88\x92 比較星"},
                               "#b4432c", "3", 3, &night_point::difference};

// Returns the hours from `day_start` to `julian_date` (both Julian Dates in
// units of 0.00001 day), as a number to draw.
double julian_date_hours(std::int64_t julian_date, std::int64_t day_start) {
    return static_cast<double>(julian_date - day_start) * 24e-5;
}

// The grid, frame, ticks and labels of one panel; the time axis's tick
// labels go under the lower one.
void panel_frame_append(std::string& svg, const panel& p, const axis_map& time,
                        const axis_ticks& time_ticks, const axis_map& values,
                        const axis_ticks& value_ticks, bool time_labels,
                        std::string_view colour_code, words_language language) {
    plot_frame_append(svg, {plot_left, plot_right, p.top, p.bottom}, time, time_ticks, values,
                      value_ticks, time_labels ? std::optional(tick_labels_y) : std::nullopt);
    svg += "<text transform=\"translate(20 " + place_text((p.top + p.bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">" + p.label.in(language);
    if (!colour_code.empty()) {
        svg += " (";
        xml_text_append(svg, colour_code);
        svg += ")";
    }
    svg += "</text>\n";
}

// The places of a panel where a point is drawn already: a bitmap of the
// panel for a night of many points, on most of whose places one would be
// drawn again; a set of the few for a short night, which would not fill
// the bitmap's megabytes.
class drawn_places {
public:
    drawn_places(std::size_t places, std::size_t points) {
        if (points >= places / 256) bits_.resize((places + 63) / 64);
    }
    // Marks `place` drawn; returns false when it was already.
    bool mark(std::size_t place) {
        if (bits_.empty()) return few_.insert(place).second;
        const std::uint64_t bit = std::uint64_t{1} << (place % 64);
        if (bits_[place / 64] & bit) return false;
        bits_[place / 64] |= bit;
        return true;
    }

private:
    std::vector<std::uint64_t, huge_page_allocator<std::uint64_t>> bits_;
    std::unordered_set<std::size_t> few_;
};

// Writes the points of one panel, each as a circle, but a point that would
// cover one already drawn (on a long night most would). Made for each
// panel, so that what it draws of a point is worked out in place.
template <const panel& p>
void points_write(report_buffer& text, const night_points& points,
                  const axis_map& time, const axis_map& values,
                  std::int64_t day_start, run_stop& stop) {
    // Places within the picture are not negative: rounding half up is
    // rounding to the nearest.
    const auto tenths = [](double place) { return static_cast<long>(place * 10 + 0.5); };
    const long left = tenths(plot_left);
    const long columns = tenths(plot_right) - left + 1;
    const long top = tenths(p.top);
    const long rows = tenths(p.bottom) - top + 1;
    drawn_places drawn(static_cast<std::size_t>(columns * rows), points.size());

    const std::string start = std::string("<circle r=\"") + p.radius + "\" cx=\"";
    text.append(std::string("<g fill=\"") + p.colour + "\">\n");
    for (const night_point& point : points) {
        if (stop.is_stopped_after(1)) return;
        const long x = tenths(time.place(julian_date_hours(point.julian_date, day_start)));
        const long y = tenths(values.place(point.*(p.value)));
        // Every place lies inside the panel, by the ranges' margins.
        if (x < left || x >= left + columns || y < top || y >= top + rows) continue;
        // Column by column: the points come in time order, so that the bits
        // looked at one after the other lie close together.
        if (!drawn.mark(static_cast<std::size_t>((x - left) * rows + (y - top)))) continue;
        char* c = text.room(start.size() + 80);
        c = std::copy(start.begin(), start.end(), c);
        c = units_write(c, x, {1, 1});
        c = std::copy_n("\" cy=\"", 6, c);
        c = units_write(c, y, {1, 1});
        c = std::copy_n("\"/>\n", 4, c);
        text.advance(c);
    }
    text.append("</g>\n");
}

// The hours from `day_start` (units of 0.00001 day) to the Julian Date
// `julian_date` (days), as a number to draw.
double julian_days_hours(double julian_date, std::int64_t day_start) {
    return (julian_date - static_cast<double>(day_start) * 1e-5) * 24;
}

// "hh:mm:ss" of the second of the day `seconds` lies in.
std::string clock_text(std::int64_t seconds) {
    const std::int64_t s = ((seconds % 86400) + 86400) % 86400;
    char clock[16];
    char* c = units_write(clock, s / 3600, two_digits);
    *c++ = ':';
    c = units_write(c, s / 60 % 60, two_digits);
    *c++ = ':';
    c = units_write(c, s % 60, two_digits);
    return std::string(clock, c);
}

// Marks each time of minimum found on the upper panel, under the points: a
// line at the minimum with a band of its error either side, and its UT and
// error in words beside the line.
void minimum_lines_write(report_buffer& text, const night_minima& minima,
                         const axis_map& time, std::int64_t day_start,
                         words_language language) {
    const std::string top = place_text(upper_panel.top);
    const std::string bottom = place_text(upper_panel.bottom);
    for (const night_minimum& m : minima.found) {
        const double utc = m.found.time - m.scale_less_utc;
        const double x = time.place(julian_days_hours(utc, day_start));
        if (x < plot_left || x > plot_right) continue;
        // The band is at least a pixel wide, to be seen.
        const double half = std::max(0.5, time.scale * m.found.error * 24);
        const auto seconds = std::llround((utc - static_cast<double>(day_start) * 1e-5) * 86400);
        const bool on_left = x > (plot_left + plot_right) / 2;
        text.append("<g class=\"minimum\">\n<rect x=\"" + place_text(x - half) + "\" y=\"" + top +
                    "\" width=\"" + place_text(2 * half) + "\" height=\"" +
                    place_text(upper_panel.bottom - upper_panel.top) +
                    "\" fill=\"#d0661f\" fill-opacity=\"0.3\"/>\n<line x1=\"" + place_text(x) +
                    "\" y1=\"" + top + "\" x2=\"" + place_text(x) + "\" y2=\"" + bottom +
                    "\" stroke=\"#d0661f\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n"
                    "<text class=\"minimum-label\" x=\"" + place_text(on_left ? x - 6 : x + 6) +
                    "\" y=\"" + place_text(upper_panel.top + 16) + "\" text-anchor=\"" +
                    (on_left ? "end" : "start") +
                    "\" font-size=\"11\" fill=\"#a0480f\">" +
                    both_words<const char*>{"minimum ", "極小 "}.in(language) +
                    clock_text(seconds) +
                    " UT \xC2\xB1 " + decimals_text(m.found.error * 86400, 1) +
                    " s</text>\n</g>\n");
    }
}

// Draws each minimum's points folded about it, over the night's own as
// rings of a lighter colour: the check of symmetry observers make by eye;
// and says what they are in the panel's corner.
void minimum_folds_write(report_buffer& text, const night_minima& minima,
                         const axis_map& time, const axis_map& magnitudes,
                         std::int64_t day_start, words_language language) {
    if (minima.found.empty()) return;
    text.append("<g class=\"folded\" fill=\"none\" stroke=\"#7fa9dc\" stroke-width=\"1\">\n");
    for (const night_minimum& m : minima.found)
        for (const auto& [julian_date, magnitude] : m.folded) {
            const double x = time.place(julian_days_hours(julian_date, day_start));
            const double y = magnitudes.place(magnitude);
            if (x >= plot_left && x <= plot_right && y >= upper_panel.top &&
                y <= upper_panel.bottom)
                text.append("<circle r=\"3\" cx=\"" + place_text(x) + "\" cy=\"" +
                            place_text(y) + "\"/>\n");
        }
    text.append("</g>\n<g class=\"folded-key\" font-size=\"11\" fill=\"#4d6f96\">\n<circle r=\"3\" cx=\"" +
                place_text(plot_right - 178) + "\" cy=\"" + place_text(upper_panel.bottom - 12) +
                "\" fill=\"none\" stroke=\"#7fa9dc\"/>\n<text x=\"" + place_text(plot_right - 170) +
                "\" y=\"" + place_text(upper_panel.bottom - 8) + "\">" +
                both_words<const char*>{"folded about the minimum", "極小で折り返した点"}.in(
                    language) +
                "</text>\n</g>\n");
}

}  // namespace

night_point night_point_make(std::int64_t julian_date, const line_values& values) {
    const exact_decimal& difference = values.check_less_comparison;
    return {julian_date, decimal_value(values.numbers.magnitude, values.numbers.decimals),
            decimal_value(difference.units, difference.decimals)};
}

void night_plot_write(std::streambuf& out, const night_points& points,
                      std::chrono::sys_days night_day, const run_request& run,
                      const plot_marks& marks, words_language language, run_stop* stop) {
    run_stop never;
    run_stop& asked = stop ? *stop : never;
    if (asked.is_stopped_now()) return;
    const night_minima* const minima = marks.minima;
    const bool empty = points.size() == 0;
    std::string svg = svg_start_text(picture_width, picture_height, language);

    // The title: star, night date, colour, observer.
    svg += "<text x=\"" + place_text(picture_width / 2.0) +
           "\" y=\"28\" text-anchor=\"middle\" font-size=\"17\" "
           "font-weight=\"bold\">";
    xml_text_append(svg, run.star_name);
    if (!empty)
        svg += both_words<std::string>{"  \xC2\xB7  night of " + date_text(night_day),
                                       "  \xC2\xB7  " + date_text(night_day) + " の夜"}
                   .in(language);
    svg += "  \xC2\xB7  ";
    xml_text_append(svg, run.colour_code);
    svg += both_words<const char*>{"  \xC2\xB7  observer ", "  \xC2\xB7  観測者 "}.in(language);
    xml_text_append(svg, run.observer_code);
    svg += "</text>\n";

    report_buffer text(out, output_role::plot);
    if (empty) {
        // Nothing to draw: no axes of nothing, but the words.
        svg += "<text x=\"" + place_text(picture_width / 2.0) + "\" y=\"" +
               place_text(picture_height / 2.0) +
               "\" text-anchor=\"middle\" font-size=\"15\">" +
               both_words<const char*>{"no exposure", "露出がありません"}.in(language) +
               "</text>\n</svg>\n";
        text.append(svg);
        text.flush();
        return;
    }

    // Time in hours after 0 h UT of the first exposure's date. A Julian
    // Date's day begins at noon, so 0 h UT is a half.
    const std::int64_t day_start =
        ((empty ? 0 : points.front().julian_date) - 50000) / 100000 * 100000 + 50000;
    const std::chrono::sys_days ut_date{
        std::chrono::days{(day_start - julian_date_epoch) / 100000}};

    // The ranges: the values' own, with a margin so that no point sits on a
    // frame; brighter is up, the smallest magnitude at the top.
    night_bounds b;
    if (!empty) {
        const night_point& first = points.front();
        b = {first.julian_date, first.julian_date, first.magnitude,
             first.magnitude,   first.difference,  first.difference};
    }
    for (const night_point& point : points) {
        b.julian_date_low = std::min(b.julian_date_low, point.julian_date);
        b.julian_date_high = std::max(b.julian_date_high, point.julian_date);
        b.magnitude_low = std::min(b.magnitude_low, point.magnitude);
        b.magnitude_high = std::max(b.magnitude_high, point.magnitude);
        b.difference_low = std::min(b.difference_low, point.difference);
        b.difference_high = std::max(b.difference_high, point.difference);
    }
    if (asked.is_stopped_after(points.size())) return;
    const axis_map time(axis_range_pad(julian_date_hours(b.julian_date_low, day_start),
                                       julian_date_hours(b.julian_date_high, day_start),
                                       0.03, 0.5),
                        plot_left, plot_right);
    const axis_map magnitudes(axis_range_pad(b.magnitude_low, b.magnitude_high, 0.08, 0.1),
                              upper_panel.top, upper_panel.bottom);
    const axis_map differences(
        axis_range_pad(b.difference_low, b.difference_high, 0.12, 0.05),
        lower_panel.top, lower_panel.bottom);
    const axis_ticks time_ticks = axis_ticks_make(time.range, 10);

    panel_frame_append(svg, upper_panel, time, time_ticks, magnitudes,
                       axis_ticks_make(magnitudes.range, upper_panel.ticks_wanted),
                       false, run.colour_code, language);
    panel_frame_append(svg, lower_panel, time, time_ticks, differences,
                       axis_ticks_make(differences.range, lower_panel.ticks_wanted),
                       true, {}, language);
    svg += "<text x=\"" + place_text((plot_left + plot_right) / 2) + "\" y=\"" +
           place_text(time_label_y) + "\" text-anchor=\"middle\" font-size=\"13\">" +
           both_words<std::string>{"UT on " + date_text(ut_date) + " (hours)",
                                   date_text(ut_date) + " の UT (時)"}
               .in(language) +
           "</text>\n";

    if (marks.airmass)
        svg += "<text class=\"airmass\" x=\"" + place_text(plot_right) + "\" y=\"" +
               place_text(upper_panel.top - 6) +
               "\" text-anchor=\"end\" font-size=\"11\" fill=\"#505050\">" +
               both_words<std::string>{"airmass " + decimals_text(marks.airmass->first, 2) +
                                           " to " + decimals_text(marks.airmass->second, 2),
                                       "エアマス " + decimals_text(marks.airmass->first, 2) +
                                           " 〜 " + decimals_text(marks.airmass->second, 2)}
                   .in(language) +
               "</text>\n";
    text.append(svg);
    if (minima) minimum_lines_write(text, *minima, time, day_start, language);
    points_write<upper_panel>(text, points, time, magnitudes, day_start, asked);
    if (minima) minimum_folds_write(text, *minima, time, magnitudes, day_start, language);
    points_write<lower_panel>(text, points, time, differences, day_start, asked);
    if (asked.is_stopped()) return;
    text.append("</svg>\n");
    text.flush();
}

}  // namespace lumdat
