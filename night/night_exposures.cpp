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

// The points an input of `input_bytes` can hold: an exposure's line
// reaches past the 40th column.
std::size_t points_room(std::uint64_t input_bytes) {
    // Every exposure's line reaches past the 40th column, so input_bytes / 40 bounds the number of
    // points; the cap of 1 << 25 limits the room set aside for a very large input. For example, a
    // 4 000 000-byte input reserves room for 100 000 points.
    return static_cast<std::size_t>(std::min<std::uint64_t>(input_bytes / 40, 1u << 25));
}

}  // namespace

// Both further_report files are built from their paths whether asked for or not, and
// further_reports() hands out only those asked for. The AAVSO writer exists only when the request
// carries AAVSO settings, and the date grid only when those settings ask for a heliocentric date.
night_exposures::night_exposures(const run_request& run, night_request request)
    : run_(run),
      request_(std::move(request)),
      plot_file_{request_.plot_path, output_role::plot},
      aavso_file_{request_.aavso_path, output_role::aavso_report},
      minimum_(request_.minimum.from, request_.minimum.to) {
    if (request_.aavso) aavso_.emplace(*request_.aavso, run_);
    // The heliocentric grid needs the star's position; std::optional::value throws
    // std::bad_optional_access when the request has none.
    if (request_.aavso && request_.aavso->heliocentric_date)
        dates_.emplace(request_.star.value());
}

// The pointers point into this object, so they stay valid only while it lives and is not moved.
std::vector<further_report*> night_exposures::further_reports() {
    std::vector<further_report*> files;
    if (request_.plot) files.push_back(&plot_file_);
    if (request_.aavso) files.push_back(&aavso_file_);
    return files;
}

// Room is set aside only for the outputs that keep one value per exposure, and each sizes itself
// from the same bound.
void night_exposures::input_size_take(std::uint64_t bytes) {
    if (request_.plot) points_.reserve(points_room(bytes));
    if (request_.minimum.wanted) minimum_.reserve(points_room(bytes));
}

// A line that exposure_read rejects is only counted in others_, and none of the outputs sees it.
void night_exposures::record_take(std::uint64_t number, const line_values& values) {
    exposure e;
    if (!exposure_read(values.fields, e)) {
        ++others_;
        return;
    }
    // The first exposure fixes the night date the picture is drawn for and opens the AAVSO report,
    // so its opening lines come before any exposure's line.
    if (++count_ == 1) {
        first_night_day_ = e.night_day;
        if (aavso_) aavso_->open(*aavso_file_.out);
    }
    // The figures are also needed when the AAVSO report takes its error from the check star,
    // because run_close passes their check-less-comparison spread to the report's close().
    if (request_.summary || (request_.aavso && request_.aavso->error_from_check))
        figures_.add(number, e, values);
    if (request_.minimum.wanted) minimum_.take(e.instant, values.magnitude);
    // Returns before the Julian Date is worked out when neither the picture nor the AAVSO report
    // uses it.
    if (!request_.plot && !aavso_) return;
    const std::int64_t julian_date = julian_date_make(e.instant);
    if (request_.plot) points_.push_back(night_point_make(julian_date, values));
    if (!aavso_) return;
    if (dates_) {
        // The date in units of 1e-5 day as decimal_units rounds it, which
        // goes through its 15-digit text: taken straight from the day's
        // polynomial where that lies clearly off a half unit.
        const two_part_date near = dates_->heliocentric_near(e.instant);
        // This rounds half up by hand. For example, 12345.7 units gives whole 12345 and count
        // 12346, while 12345.3 units gives 12345.
        const double units = near.part * 100000;
        const double whole = std::floor(units);
        std::int64_t count = static_cast<std::int64_t>(whole) + (units - whole > 0.5);
        // Within 1e-6 of a half unit, the polynomial and decimal_units could round apart, so the
        // exact date is used there. The negated test also sends a NaN or a part beyond 1e9 units
        // to that path.
        if (std::abs(units - whole - 0.5) < 1e-6 || !(std::abs(units) < 1e9)) [[unlikely]]
            count = decimal_units(dates_->heliocentric_at(e.instant).part, 5);
        // The whole days are scaled to units of 1e-5 day and added to the rounded fraction.
        aavso_->line_write(number, static_cast<std::int64_t>(near.whole * 100000) + count,
                           values);
    } else {
        aavso_->line_write(number, julian_date, values);
    }
}

// With no exposure, record_take never opened the report, so it is opened here; the report then
// still gets its opening and closing lines.
void night_exposures::run_close() {
    if (aavso_) {
        if (count_ == 0) aavso_->open(*aavso_file_.out);
        aavso_->close(figures_.check_less_comparison());
    }
    if (request_.plot) night_plot_write(*plot_file_.out, points_, first_night_day_, run_);
}

// Passes the star's position as a pointer, or nullptr when the request has none.
std::string night_exposures::summary_text() const {
    return figures_.text(others_, run_.colour_code,
                         request_.star ? &*request_.star : nullptr);
}

std::string night_exposures::minimum_text() {
    const minimum_request& m = request_.minimum;
    // The points are ordered first, while they still hold whole instants; this step throws on a
    // shared instant. The loops below then overwrite those instants with days in place, which is
    // why the method runs once.
    minimum_.time_order();
    minimum_points::values& times = minimum_.times();
    minimum_points::values& magnitudes = minimum_.magnitudes();
    const std::size_t n = times.size();
    // The instants become dates, BJD_TDB with the star's position.
    double light_offset = 0;  // BJD_TDB less UTC, days, at the last point
    if (request_.star) {
        sky_dates_grid grid(*request_.star);
        // The offset is taken at the last point only when one exists, since back() on an empty
        // vector is undefined.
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
    std::string when = decimals_text(found.time, 6) + " JD (UTC; without --ra and "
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
        when = decimals_text(found.time, 6) + " BJD_TDB, " + decimals_text(heliocentric, 6) +
               " HJD (UTC)";
    }
    // Writes days with six decimals and seconds with one. For example, 0.000347 d gives "0.000347
    // d (30.0 s)", since 0.000347 * 86400 = 29.98.
    auto error_text = [](double days) {
        return decimals_text(days, 6) + " d (" + decimals_text(days * 86400, 1) + " s)";
    };
    std::string errors = error_text(found.error) + ", KvW's own ";
    // The method's own error estimate can be absent, and then it is written as "undefined".
    errors += found.original_error ? error_text(*found.original_error) : "undefined";
    const std::string method =
        "KvW, Deeg 2021, " + std::to_string(m.settings.foldings) + " foldings";
    // The count is the number of points in the range; when the times were uneven, the number of
    // evenly spaced samples used is added.
    std::string points = std::to_string(times.size()) + " points";
    if (found.resampled)
        points += ", uneven times resampled to " + std::to_string(found.points) +
                  " evenly spaced";
    const std::string& colour = run_.colour_code;
    std::string text = figure_line("minimum", when);
    text += figure_line("minimum error", errors);
    text += figure_line("minimum from", points + ", filter " + colour + ", " + method);
    // One line holds the star, time, scale, error, colour, point count and method, separated by
    // blanks, so that it can be copied into a list of minima.
    text += figure_line("minima list", run_.star_name + " " +
                                           decimals_text(found.time, 6) + " " + scale + " " +
                                           decimals_text(found.error, 6) + " " + colour +
                                           " " + std::to_string(times.size()) + " " +
                                           method);
    return text;
}

}  // namespace lumdat
