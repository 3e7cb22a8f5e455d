// A run's exposures, for every output of the night besides the two
// reports: the summary's figures, the picture and the AAVSO report.
#include "night_exposures.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "exposure_read.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

// `value` with `decimals` (up to 9) decimals, halves away from zero.
std::string fixed_text(double value, int decimals) {
    char text[48];
    const auto units = static_cast<std::int64_t>(
        std::llround(value * static_cast<double>(whole_tens[static_cast<std::size_t>(decimals)])));
    return std::string(text, units_write(text, units, {1, decimals}));
}

// One figure's line, as the summary lays it out.
std::string figure_line(std::string_view label, const std::string& text) {
    std::string line = "  " + std::string(label);
    line.resize(18, ' ');
    return line + text + "\n";
}

// The Julian Date (UTC) where `bound` lies, for a night whose first
// exposure is at `first` (UTC).
double bound_date(const minimum_bound& bound, double first) {
    if (bound.julian_date) return *bound.julian_date;
    const double start = first - 0.5;
    const double midnight = std::floor(start - 0.5) + 0.5;
    double date = midnight + *bound.minutes / 1440.0;
    if (date < start) date += 1;
    return date;
}

}  // namespace

night_exposures::night_exposures(night_request request)
    : request_(std::move(request)),
      plot_file_{request_.plot_path, "SVG plot"},
      aavso_file_{request_.aavso_path, "AAVSO report"} {
    if (request_.aavso) aavso_.emplace(request_.aavso_texts);
    if (request_.aavso && request_.aavso_texts.heliocentric_date)
        dates_.emplace(request_.star.value());
    // A night of a few thousand exposures needs no growing.
    if (request_.plot) points_.reserve(4096);
}

std::vector<further_report*> night_exposures::further_reports() {
    std::vector<further_report*> files;
    if (request_.plot) files.push_back(&plot_file_);
    if (request_.aavso) files.push_back(&aavso_file_);
    return files;
}

void night_exposures::record_take(std::uint64_t number, const line_fields& fields,
                                  const report_numbers& numbers) {
    exposure e;
    if (!exposure_read(fields, e)) {
        ++others_;
        return;
    }
    if (++count_ == 1) {
        first_night_day_ = e.night_day;
        if (aavso_) aavso_->open(*aavso_file_.out);
    }
    if (request_.summary || request_.aavso_texts.error_from_check)
        figures_.add(number, e, fields, numbers);
    if (request_.minimum.wanted) {
        const minimum_request& m = request_.minimum;
        const decimal_field& reference =
            m.reference_is_comparison ? fields.comparison : fields.check;
        minimum_instants_.push_back(e.instant);
        minimum_magnitudes_.push_back(decimal_value(fields.variable) -
                                      decimal_value(reference) + m.reference_magnitude);
    }
    if (!request_.plot && !aavso_) return;
    const std::int64_t julian_date = julian_date_make(e.instant);
    if (request_.plot) points_.push_back(night_point_make(julian_date, fields, numbers));
    if (!aavso_) return;
    if (dates_) {
        const two_part_date heliocentric =
            dates_->dates(utc_date_make(e.instant)).heliocentric_utc;
        aavso_->line_write(number,
                           static_cast<std::int64_t>(heliocentric.whole * 100000) +
                               decimal_units(heliocentric.part, 5),
                           fields, numbers);
    } else {
        aavso_->line_write(number, julian_date, fields, numbers);
    }
}

void night_exposures::run_close() {
    if (aavso_) {
        if (count_ == 0) aavso_->open(*aavso_file_.out);
        aavso_->close(figures_.check_deviation());
    }
    if (request_.plot)
        night_plot_write(*plot_file_.out, points_, first_night_day_, request_.titles);
}

std::string night_exposures::summary_text() const {
    return figures_.text(others_, request_.titles.colour_code,
                         request_.star ? &*request_.star : nullptr);
}

std::string night_exposures::minimum_text() const {
    const minimum_request& m = request_.minimum;
    // The points in the range, in time order.
    std::vector<std::size_t> order(minimum_instants_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return minimum_instants_[a] < minimum_instants_[b];
    });
    std::vector<double> times, magnitudes;
    double light_offset = 0;  // BJD_TDB less UTC, days, at a point taken
    if (!order.empty()) {
        const double first = utc_date_make(minimum_instants_[order.front()]).days();
        const double from =
            m.from.minutes || m.from.julian_date ? bound_date(m.from, first) : -INFINITY;
        const double to =
            m.to.minutes || m.to.julian_date ? bound_date(m.to, first) : INFINITY;
        std::optional<sky_dates_grid> grid;
        if (request_.star) grid.emplace(*request_.star);
        for (const std::size_t i : order) {
            const two_part_date utc = utc_date_make(minimum_instants_[i]);
            if (utc.days() < from || utc.days() > to) continue;
            const double time = grid ? grid->dates(utc).barycentric_tdb.days() : utc.days();
            light_offset = time - utc.days();
            times.push_back(time);
            magnitudes.push_back(minimum_magnitudes_[i]);
        }
    }
    const eclipse_minimum found = eclipse_minimum_find(times, magnitudes, m.settings);

    std::string scale = "JD_UTC";
    std::string when = fixed_text(found.time, 6) + " JD (UTC; without --ra and "
                                                   "--dec neither heliocentric "
                                                   "nor barycentric)";
    if (request_.star) {
        // The HJD of the same instant: the offsets change slowly, so those
        // of an instant a light time off give it.
        const sky_dates near = sky_dates_make(
            {found.time, -light_offset},
            *request_.star);
        const double heliocentric =
            found.time + (near.heliocentric_utc.days() - near.barycentric_tdb.days());
        scale = "BJD_TDB";
        when = fixed_text(found.time, 6) + " BJD_TDB, " + fixed_text(heliocentric, 6) +
               " HJD (UTC)";
    }
    auto error_text = [](double days) {
        return fixed_text(days, 6) + " d (" + fixed_text(days * 86400, 1) + " s)";
    };
    std::string errors = error_text(found.error) + ", KvW's own ";
    errors += found.original_error ? error_text(*found.original_error) : "undefined";
    const std::string method =
        "KvW, Deeg 2021, " + std::to_string(m.settings.foldings) + " foldings";
    std::string points = std::to_string(times.size()) + " points";
    if (found.resampled)
        points += ", uneven times resampled to " + std::to_string(found.points) +
                  " evenly spaced";
    const std::string& colour = request_.titles.colour_code;
    std::string text = figure_line("minimum", when);
    text += figure_line("minimum error", errors);
    text += figure_line("minimum from", points + ", filter " + colour + ", " + method);
    text += figure_line("minima list", request_.titles.star_name + " " +
                                           fixed_text(found.time, 6) + " " + scale + " " +
                                           fixed_text(found.error, 6) + " " + colour +
                                           " " + std::to_string(times.size()) + " " +
                                           method);
    return text;
}

}  // namespace lumdat
