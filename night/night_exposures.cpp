// A run's exposures, for every output of the night besides the two
// reports: the summary's figures, the picture and the AAVSO report.
#include "night_exposures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "exposure_read.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

// The points an input of `input_bytes` can hold (an exposure's line reaches
// past the 40th column), at least a huge page's worth: growing through
// small arrays would fault in their 4 KiB pages one by one.
std::size_t points_room(std::uint64_t input_bytes) {
    return std::max<std::size_t>(
        huge_page_allocator<double>::huge_page / sizeof(double),
        static_cast<std::size_t>(std::min<std::uint64_t>(input_bytes / 40, 1u << 25)));
}

// `value` with `decimals` (up to 9) decimals, halves away from zero.
std::string fixed_text(double value, int decimals) {
    char text[48];
    const auto units = static_cast<std::int64_t>(
        std::llround(value * static_cast<double>(whole_tens[static_cast<std::size_t>(decimals)])));
    return std::string(text, units_write(text, units, {1, decimals}));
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

// The first instant whose Julian Date (UTC) is `date` or later, as
// utc_date_make gives the dates: a comparison of instants per exposure then
// decides what one of dates would.
std::int64_t first_instant_from(double date) {
    constexpr std::int64_t per_day = 86400 * instant_units_per_second;
    const double days = std::clamp(date - static_cast<double>(julian_date_epoch) / 100000,
                                   -1e9, 1e9);
    std::int64_t low = static_cast<std::int64_t>(std::floor(days)) * per_day - per_day;
    std::int64_t high = low + 3 * per_day;  // utc_date_make(high) is past `date`
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (utc_date_make(middle).days() < date)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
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
    if (request_.plot) points_.reserve(points_room(request_.input_bytes));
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
    if (request_.minimum.wanted) minimum_take(e, fields);
    if (!request_.plot && !aavso_) return;
    const std::int64_t julian_date = julian_date_make(e.instant);
    if (request_.plot) points_.push_back(night_point_make(julian_date, fields, numbers));
    if (!aavso_) return;
    if (dates_) {
        // The date in units of 1e-5 day as decimal_units rounds it, which
        // goes through its 15-digit text: taken straight from the day's
        // polynomial where that lies clearly off a half unit.
        const two_part_date near = dates_->heliocentric_near(e.instant);
        const double units = near.part * 100000;
        const double whole = std::floor(units);
        std::int64_t count = static_cast<std::int64_t>(whole) + (units - whole > 0.5);
        if (std::abs(units - whole - 0.5) < 1e-6 || !(std::abs(units) < 1e9)) [[unlikely]]
            count = decimal_units(dates_->heliocentric_at(e.instant).part, 5);
        aavso_->line_write(number, static_cast<std::int64_t>(near.whole * 100000) + count,
                           fields, numbers);
    } else {
        aavso_->line_write(number, julian_date, fields, numbers);
    }
}

void night_exposures::minimum_take(const exposure& e, const line_fields& fields) {
    const minimum_request& m = request_.minimum;
    if (count_ == 1) {
        const std::size_t room = points_room(request_.input_bytes);
        minimum_times_.reserve(room);
        minimum_magnitudes_.reserve(room);
        const double first = utc_date_make(e.instant).days();
        minimum_first_ = m.from.minutes || m.from.julian_date
                             ? first_instant_from(bound_date(m.from, first))
                             : INT64_MIN;
        minimum_last_ = m.to.minutes || m.to.julian_date
                            ? first_instant_from(std::nextafter(bound_date(m.to, first),
                                                                INFINITY)) - 1
                            : INT64_MAX;
    }
    if (e.instant < minimum_first_ || e.instant > minimum_last_) return;
    if (!minimum_times_.empty()) {
        const double last = minimum_times_.back();
        if (static_cast<double>(e.instant) < last)
            minimum_rising_ = false;
        else if (static_cast<double>(e.instant) == last && !minimum_repeat_)
            minimum_repeat_ = e.instant;
    }
    minimum_low_ = std::min(minimum_low_, e.instant);
    minimum_high_ = std::max(minimum_high_, e.instant);
    const decimal_field& reference =
        m.reference_is_comparison ? fields.comparison : fields.check;
    minimum_times_.push_back(static_cast<double>(e.instant));
    minimum_magnitudes_.push_back(decimal_value(fields.variable) - decimal_value(reference) +
                                  m.reference_magnitude);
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

std::string night_exposures::minimum_text() {
    const minimum_request& m = request_.minimum;
    std::vector<double, points_allocator>& times = minimum_times_;
    std::vector<double, points_allocator>& magnitudes = minimum_magnitudes_;
    const std::size_t n = times.size();
    if (!minimum_rising_) {
        // Two exposures at one instant give no minimum; a bit per instant
        // finds the earliest such without the sort, which costs a few
        // times more on a night that goes over the same hours again and
        // again. The bits are kept to a word per point.
        const auto span = static_cast<std::uint64_t>(minimum_high_ - minimum_low_);
        const bool by_bits = span / 64 < std::max<std::uint64_t>(n, std::uint64_t{1} << 18);
        if (by_bits) {
            using bits_allocator = huge_page_allocator<std::uint64_t>;
            // A huge page at least: small pages would each fault.
            std::vector<std::uint64_t, bits_allocator> seen(
                std::max<std::size_t>(span / 64 + 1, bits_allocator::huge_page / 8));
            for (const double time : times) {
                const auto instant = static_cast<std::int64_t>(time);
                const auto k = static_cast<std::uint64_t>(instant - minimum_low_);
                const std::uint64_t bit = std::uint64_t{1} << (k % 64);
                if (seen[k / 64] & bit) {
                    if (!minimum_repeat_ || instant < *minimum_repeat_) minimum_repeat_ = instant;
                } else {
                    seen[k / 64] |= bit;
                }
            }
        }
        if (!minimum_repeat_) {
            struct point {
                double time, magnitude;
            };
            std::vector<point, huge_page_allocator<point>> points(n);
            for (std::size_t i = 0; i < n; ++i) points[i] = {times[i], magnitudes[i]};
            std::sort(points.begin(), points.end(),
                      [](const point& a, const point& b) { return a.time < b.time; });
            for (std::size_t i = 0; i < n; ++i) {
                times[i] = points[i].time;
                magnitudes[i] = points[i].magnitude;
                if (!by_bits && i > 0 && times[i] == times[i - 1] && !minimum_repeat_)
                    minimum_repeat_ = static_cast<std::int64_t>(times[i]);
            }
        }
        minimum_rising_ = true;
    }
    if (minimum_repeat_)
        throw conversion_error({}, 0, 0,
                               "two exposures share the mid-exposure time " +
                                   fixed_text(utc_date_make(*minimum_repeat_).days(), 6) +
                                   " JD (UTC)");
    // The instants become dates, BJD_TDB with the star's position.
    double light_offset = 0;  // BJD_TDB less UTC, days, at the last point
    if (request_.star) {
        sky_dates_grid grid(*request_.star);
        if (n > 0)
            light_offset = grid.barycentric_days_at(static_cast<std::int64_t>(times.back())) -
                           utc_date_make(static_cast<std::int64_t>(times.back())).days();
        for (double& time : times)
            time = grid.barycentric_days_at(static_cast<std::int64_t>(time));
    } else {
        for (double& time : times) time = utc_date_make(static_cast<std::int64_t>(time)).days();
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
