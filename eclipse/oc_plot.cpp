// The O-C diagram of a table of minima: every O-C worked out anew against
// given light elements, the weighted straight line through them that gives
// new elements with their errors, and the SVG picture of both.
#include "eclipse/oc_plot.hpp"

#include <algorithm>
#include <cmath>

#include "conversion/number_format.hpp"
#include "plot/plot_frame.hpp"
#include "plot/xml_text.hpp"

namespace lumdat {
namespace {

// The picture's size and its plot's place, as the light curve's.
constexpr plot_area area = {plot_left, plot_right, 48, 372};
constexpr double tick_labels_y = 390;
constexpr double cycle_label_y = 410;
constexpr double legend_y = 438;
constexpr double fit_y = 460;
constexpr double scatter_y = 480;
constexpr const char* primary_colour = "#1f5fa8";
constexpr const char* secondary_colour = "#b4432c";
constexpr const char* fit_colour = "#303030";
// The least span of the O-C axis, days: its ticks then need no more than
// five decimals.
constexpr double least_o_minus_c_span = 2e-4;

// The most decimals a fitted value or its error is written with: what a
// 64-bit count of units holds.
constexpr int most_decimals = 18;

// The decimals that show the first two digits of `error`, however small.
int error_decimals(double error) {
    if (!(error > 0)) return 6;
    // The place k of the first digit, 10^k <= error < 10^(k+1), against
    // exact powers of ten.
    int k = 0;
    if (error >= 1) {
        while (k < 9 && error >= exact_tens[static_cast<std::size_t>(k + 1)]) ++k;
    } else {
        k = -1;
        while (k > -most_decimals && error * exact_tens[static_cast<std::size_t>(-k)] < 1) --k;
    }
    return std::clamp(1 - k, 0, most_decimals);
}

// The decimals `value` is written with beside an error of `decimals`: as
// many, where its digits before the point leave room for them.
int value_decimals(double value, int decimals) {
    int digits = 1;
    while (digits < 9 && std::abs(value) >= exact_tens[static_cast<std::size_t>(digits)])
        ++digits;
    return std::min(decimals, most_decimals - digits);
}

// A dot of the diagram: a filled circle for a primary, an open one for a
// secondary, over its error bar.
void point_append(std::string& svg, const oc_point& p, const axis_map& x, const axis_map& y) {
    const bool primary = p.type == minimum_type::primary;
    const char* colour = primary ? primary_colour : secondary_colour;
    const std::string cx = place_text(x.place(p.cycle));
    const std::string low = place_text(y.place(p.o_minus_c - p.error));
    const std::string high = place_text(y.place(p.o_minus_c + p.error));
    const std::string cap_left = place_text(x.place(p.cycle) - 3);
    const std::string cap_right = place_text(x.place(p.cycle) + 3);
    svg += std::string("<g stroke=\"") + colour + "\" stroke-width=\"1\">";
    svg += "<line x1=\"" + cx + "\" y1=\"" + low + "\" x2=\"" + cx + "\" y2=\"" + high + "\"/>";
    for (const std::string& y_cap : {low, high})
        svg += "<line x1=\"" + cap_left + "\" y1=\"" + y_cap + "\" x2=\"" + cap_right +
               "\" y2=\"" + y_cap + "\"/>";
    svg += "<circle r=\"3.5\" cx=\"" + cx + "\" cy=\"" + place_text(y.place(p.o_minus_c)) +
           "\" fill=\"" + (primary ? colour : "#ffffff") + "\"/></g>\n";
}

// A short text at `x`, `y` of the picture.
void text_append(std::string& svg, double x, double y, std::string_view anchor,
                 std::string_view text, std::string_view extra = {}) {
    svg += "<text x=\"" + place_text(x) + "\" y=\"" + place_text(y) + "\" text-anchor=\"" +
           std::string(anchor) + "\"" + std::string(extra) + ">";
    xml_text_append(svg, text);
    svg += "</text>\n";
}

}  // namespace

std::variant<std::vector<oc_point>, conversion_error> oc_points_make(
    const minima_table& table, const light_elements& elements,
    const std::optional<sky_position>& star) {
    std::vector<oc_point> points;
    for (const minima_row& row : table.rows) {
        const auto found = row_cycle_find(row, elements, star);
        if (const auto* why = std::get_if<conversion_error>(&found)) return *why;
        const minimum_cycle& cycle = std::get<minimum_cycle>(found);
        points.push_back({cycle.cycle, cycle.o_minus_c, static_cast<double>(row.error) * 1e-6,
                          cycle.type});
    }
    return points;
}

std::variant<elements_fit, failure> elements_fit_make(std::span<const oc_point> points,
                                                      const light_elements& elements) {
    // About the weighted means, where the line's two terms are independent.
    double weights = 0, mean_cycle = 0, mean_o_minus_c = 0;
    for (const oc_point& p : points) {
        const double w = 1 / (p.error * p.error);
        weights += w;
        mean_cycle += w * p.cycle;
        mean_o_minus_c += w * p.o_minus_c;
    }
    mean_cycle /= weights;
    mean_o_minus_c /= weights;
    double spread = 0, together = 0;
    for (const oc_point& p : points) {
        const double w = 1 / (p.error * p.error);
        spread += w * (p.cycle - mean_cycle) * (p.cycle - mean_cycle);
        together += w * (p.cycle - mean_cycle) * (p.o_minus_c - mean_o_minus_c);
    }
    std::vector<double> cycles;
    for (const oc_point& p : points) cycles.push_back(p.cycle);
    std::sort(cycles.begin(), cycles.end());
    const auto apart = std::unique(cycles.begin(), cycles.end()) - cycles.begin();
    if (apart < 2 || !(spread > 0)) {
        failure why = failure_make(failure_kind::fit_too_few);
        why.limit = apart;
        return why;
    }
    const double slope = together / spread;
    const double intercept = mean_o_minus_c - slope * mean_cycle;
    elements_fit fit;
    fit.minima = points.size();
    for (const oc_point& p : points) {
        const double miss = (p.o_minus_c - intercept - slope * p.cycle) / p.error;
        fit.chi_square += miss * miss;
    }
    fit.freedom = points.size() - 2;
    // The errors of the minima are trusted where the minima scatter as
    // they say, and grown where they scatter more: never shrunk.
    if (fit.freedom > 0)
        fit.error_scale = std::max(1.0, std::sqrt(fit.chi_square / static_cast<double>(fit.freedom)));
    const double period_variance = 1 / spread;
    const double epoch_variance = 1 / weights + mean_cycle * mean_cycle / spread;
    fit.period_error = fit.error_scale * std::sqrt(period_variance);
    fit.epoch_error = fit.error_scale * std::sqrt(epoch_variance);
    fit.correlation = -mean_cycle / spread / std::sqrt(period_variance * epoch_variance);
    fit.elements = elements;
    fit.elements.epoch.part += intercept;
    fit.elements.period += slope;
    return fit;
}

std::string_view no_fit_words(words_language language) {
    return both_words<std::string_view>{"no elements fitted: ", "光度要素を求められません: "}.in(
        language);
}

std::vector<figure_line> elements_fit_figures(const elements_fit& fit) {
    const int epoch_error_decimals = error_decimals(fit.epoch_error);
    const int period_error_decimals = error_decimals(fit.period_error);
    const int epoch_decimals = value_decimals(fit.elements.epoch.days(), epoch_error_decimals);
    const int period_decimals = value_decimals(fit.elements.period, period_error_decimals);
    const std::string epoch =
        units_text(julian_date_units(fit.elements.epoch, epoch_decimals), {1, epoch_decimals});
    const std::string period = units_text(
        std::llround(fit.elements.period * exact_tens[static_cast<std::size_t>(period_decimals)]),
        {1, period_decimals});
    const std::string_view scale = time_scale_name(fit.elements.scale);
    std::vector<figure_line> lines;
    lines.push_back({figure_kind::fitted_elements,
                     {epoch, decimals_text(fit.epoch_error, epoch_error_decimals),
                      std::string(scale), period,
                      decimals_text(fit.period_error, period_error_decimals)}});
    // Elements that cannot be typed back as light elements are said to be.
    std::vector<failure> refusals;
    if (!light_elements_read(epoch + "," + period + "," + std::string(scale), refusals))
        lines.back().values.push_back("outside");
    lines.push_back({figure_kind::fit_scatter,
                     {std::to_string(fit.minima),
                      fit.freedom > 0
                          ? decimals_text(fit.chi_square / static_cast<double>(fit.freedom), 2)
                          : "",
                      fit.error_scale > 1 ? decimals_text(fit.error_scale, 2) : "",
                      decimals_text(fit.correlation, 2)}});
    return lines;
}

std::string elements_fit_text(const elements_fit& fit, words_language language) {
    return figure_words(elements_fit_figures(fit)[0], language);
}

std::string fit_scatter_text(const elements_fit& fit, words_language language) {
    return figure_words(elements_fit_figures(fit)[1], language);
}

std::string oc_plot_make(std::string_view star, std::span<const oc_point> points,
                         const light_elements& elements,
                         const std::variant<elements_fit, failure>& fit,
                         words_language language) {
    std::string svg = svg_start_text(picture_width, picture_height, language);
    // The title: the star and the elements, as M0 + P E on their scale.
    const std::string written = light_elements_text(elements);
    const std::size_t comma = written.find(',');
    const std::size_t scale_comma = written.rfind(',');
    const std::string ephemeris = written.substr(0, comma) + " + " +
                                  written.substr(comma + 1, scale_comma - comma - 1) + " E (" +
                                  written.substr(scale_comma + 1) + ")";
    text_append(svg, picture_width / 2.0, 28, "middle",
                std::string(star) + both_words<std::string>{
                                        "  \xC2\xB7  O \xE2\x88\x92 C against " + ephemeris,
                                        "  \xC2\xB7  " + ephemeris + " に対する O \xE2\x88\x92 C"}
                                        .in(language),
                " font-size=\"17\" font-weight=\"bold\"");

    // The ranges: the cycles, and the O-C with their error bars, each with
    // a margin so that no point sits on the frame.
    double cycle_low = 0, cycle_high = 0, low = 0, high = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const oc_point& p = points[i];
        const bool first = i == 0;
        cycle_low = first ? p.cycle : std::min(cycle_low, p.cycle);
        cycle_high = first ? p.cycle : std::max(cycle_high, p.cycle);
        low = first ? p.o_minus_c - p.error : std::min(low, p.o_minus_c - p.error);
        high = first ? p.o_minus_c + p.error : std::max(high, p.o_minus_c + p.error);
    }
    if (high - low < least_o_minus_c_span) {
        const double middle = (low + high) / 2;
        low = middle - least_o_minus_c_span / 2;
        high = middle + least_o_minus_c_span / 2;
    }
    const axis_map x(axis_range_pad(cycle_low, cycle_high, 0.04, 1), area.left, area.right);
    // Larger O-C (later minima) upwards.
    const axis_map y(axis_range_pad(low, high, 0.08, 0), area.bottom, area.top);
    const axis_ticks x_ticks = axis_ticks_make(x.range, 8);
    plot_frame_append(svg, area, x, x_ticks, y, axis_ticks_make(y.range, 6), tick_labels_y);
    text_append(svg, (area.left + area.right) / 2, cycle_label_y, "middle",
                both_words<std::string_view>{"cycle E", "周期数 E"}.in(language),
                " font-size=\"13\"");
    svg += "<text transform=\"translate(20 " + place_text((area.top + area.bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">" +
           both_words<std::string>{"O \xE2\x88\x92 C (days)", "O \xE2\x88\x92 C (日)"}.in(language) +
           "</text>\n";

    if (const elements_fit* f = std::get_if<elements_fit>(&fit)) {
        // The fitted line against the old elements: a + b E.
        const double a = (f->elements.epoch.whole - elements.epoch.whole) +
                         (f->elements.epoch.part - elements.epoch.part);
        const double b = f->elements.period - elements.period;
        // Clipped to the frame, where the line runs out of the O-C's range.
        svg += "<clipPath id=\"plot\"><rect x=\"" + place_text(area.left) + "\" y=\"" +
               place_text(area.top) + "\" width=\"" + place_text(area.right - area.left) +
               "\" height=\"" + place_text(area.bottom - area.top) + "\"/></clipPath>\n";
        svg += std::string("<line clip-path=\"url(#plot)\" stroke=\"") + fit_colour +
               "\" stroke-width=\"1.5\" x1=\"" + place_text(area.left) + "\" y1=\"" +
               place_text(y.place(a + b * x.range.low)) + "\" x2=\"" + place_text(area.right) +
               "\" y2=\"" + place_text(y.place(a + b * x.range.high)) + "\"/>\n";
        text_append(svg, area.left, fit_y, "start",
                    both_words<std::string>{"fit: ", "当てはめ: "}.in(language) +
                        elements_fit_text(*f, language));
        text_append(svg, area.left, scatter_y, "start", fit_scatter_text(*f, language));
    } else {
        text_append(svg, area.left, fit_y, "start",
                    both_words<std::string>{"no fit: ", "当てはめなし: "}.in(language) +
                        failure_words(std::get<failure>(fit), {}, language));
    }
    for (const oc_point& p : points) point_append(svg, p, x, y);

    // The legend: the two kinds of minima and the line.
    const double legend_x = area.left;
    svg += "<circle r=\"3.5\" cx=\"" + place_text(legend_x + 4) + "\" cy=\"" +
           place_text(legend_y - 4) + "\" fill=\"" + primary_colour + "\"/>\n";
    text_append(svg, legend_x + 14, legend_y, "start",
                both_words<std::string_view>{"primary", "主極小"}.in(language));
    svg += "<circle r=\"3.5\" cx=\"" + place_text(legend_x + 84) + "\" cy=\"" +
           place_text(legend_y - 4) + "\" fill=\"#ffffff\" stroke=\"" + secondary_colour +
           "\"/>\n";
    text_append(svg, legend_x + 94, legend_y, "start",
                both_words<std::string_view>{"secondary", "副極小"}.in(language));
    svg += "<line x1=\"" + place_text(legend_x + 176) + "\" y1=\"" + place_text(legend_y - 4) +
           "\" x2=\"" + place_text(legend_x + 200) + "\" y2=\"" + place_text(legend_y - 4) +
           "\" stroke=\"" + fit_colour + "\" stroke-width=\"1.5\"/>\n";
    text_append(svg, legend_x + 206, legend_y, "start",
                both_words<std::string_view>{"weighted linear fit", "重み付きの直線の当てはめ"}.in(
                    language));
    return svg + "</svg>\n";
}

std::variant<oc_diagram, conversion_error> oc_diagram_make(
    std::string_view table_text, const light_elements& elements,
    const std::optional<sky_position>& star, words_language language) {
    auto read = minima_table_read(table_text);
    if (auto* refused = std::get_if<conversion_error>(&read)) return *refused;
    const minima_table& table = std::get<minima_table>(read);
    auto made = oc_points_make(table, elements, star);
    if (auto* refused = std::get_if<conversion_error>(&made)) return *refused;
    const std::vector<oc_point>& points = std::get<std::vector<oc_point>>(made);
    oc_diagram diagram{{}, elements_fit_make(points, elements)};
    diagram.svg = oc_plot_make(table.star, points, elements, diagram.fit, language);
    return diagram;
}

}  // namespace lumdat
