// The O-C diagram of a table of minima: every O-C worked out anew against
// given light elements, the weighted straight line through them that gives
// new elements with their errors, and the SVG picture of both.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "conversion/figure_lines.hpp"
#include <vector>

#include "conversion/conversion_error.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minima_table.hpp"

namespace lumdat {

// A minimum of the diagram.
struct oc_point {
    double cycle = 0;      // E
    double o_minus_c = 0;  // days
    double error = 0;      // of the time, days
    minimum_type type = minimum_type::primary;
};

// New light elements fitted to minima, with their errors.
struct elements_fit {
    light_elements elements;  // M0 (at the old elements' cycle 0) and P, on their scale
    double epoch_error = 0;   // days
    double period_error = 0;  // days
    double correlation = 0;   // of the errors of M0 and P
    std::size_t minima = 0;
    // The weighted residuals' sum of squares and its degrees of freedom
    // (minima less 2).
    double chi_square = 0;
    std::size_t freedom = 0;
    // What the errors were multiplied by: the root of chi_square / freedom
    // where that is above 1 (the minima scatter more than their errors
    // say), else 1.
    double error_scale = 1;
};

// A diagram: its picture and its fit, or why there is no fit.
struct oc_diagram {
    std::string svg;
    std::variant<elements_fit, failure> fit;
};

// Returns the minima of `table` against `elements`, each O-C worked out
// anew from its time (the table's own may be against other elements), in
// the table's order; or why not, as row_cycle_find says it.
std::variant<std::vector<oc_point>, conversion_error> oc_points_make(
    const minima_table& table, const light_elements& elements,
    const std::optional<sky_position>& star);

// Returns the straight line O-C = a + b E fitted to `points` by least
// squares weighted by 1 / error^2, primaries and secondaries together, as
// new elements M0 + a and P + b; the errors are scaled as elements_fit
// says. Refuses (fit_too_few) when the minima lie at fewer than two cycles.
std::variant<elements_fit, failure> elements_fit_make(std::span<const oc_point> points,
                                                      const light_elements& elements);

// Returns an 800 x 500 SVG picture, in the light curve's style, of O-C
// against E for `points` of star `star` against `elements`: primaries
// filled and secondaries open, each with its error bar, the fitted line and
// its elements written under the plot (or why there is no fit), its words
// in `language`.
std::string oc_plot_make(std::string_view star, std::span<const oc_point> points,
                         const light_elements& elements,
                         const std::variant<elements_fit, failure>& fit,
                         words_language language = words_language::english);

// Returns the diagram of the table `table_text` against `elements`, its
// words in `language`, or why there is none (a conversion_error without a
// path, at the table's line at fault or 0).
std::variant<oc_diagram, conversion_error> oc_diagram_make(
    std::string_view table_text, const light_elements& elements,
    const std::optional<sky_position>& star,
    words_language language = words_language::english);

// Returns the fitted elements and how the minima scatter about the fit, as
// lines of figures: each error to its first two digits, however small, and
// each number to the same decimals (as many as 18 digits in all hold), said
// to be outside the light elements taken where light_elements_read would
// refuse them as written.
std::vector<figure_line> elements_fit_figures(const elements_fit& fit);

// Returns "no elements fitted: " in `language`, which the words of why
// follow.
std::string_view no_fit_words(words_language language = words_language::english);

// Returns the fitted elements as text in `language`, each with its error
// and the decimals that show the error's first two digits, in UTF-8:
// "M0 = 2443200.30641 ± 0.00012 BJD_TDB, P = 1.19524781 ± 0.00000009 d".
std::string elements_fit_text(const elements_fit& fit,
                              words_language language = words_language::english);

// Returns how the minima scatter about the fit in `language`, in UTF-8: "24
// minima, χ²/ν = 1.31, errors × 1.14; M0 and P correlated -0.93".
std::string fit_scatter_text(const elements_fit& fit,
                             words_language language = words_language::english);

}  // namespace lumdat
