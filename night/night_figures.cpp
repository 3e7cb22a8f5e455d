// The figures of a night that the command line's --summary prints.
#include "night_figures.hpp"

#include <algorithm>
#include <cmath>

#include "calendar.hpp"
#include "number_format.hpp"
#include "sky_dates_grid.hpp"

namespace lumdat {
namespace {

std::string time_text(std::int64_t seconds) {
    char text[32];
    char* p = units_write(text, seconds / 3600, two_digits);
    *p++ = ':';
    p = units_write(p, seconds / 60 % 60, two_digits);
    *p++ = ':';
    p = units_write(p, seconds % 60, two_digits);
    return std::string(text, p);
}

// `thousandths` written "#0.00" or "#0.000" by `decimals`; with two, a
// whole count of hundredths.
std::string magnitude_text(std::int64_t thousandths, int decimals) {
    char text[32];
    char* end = units_write(text, decimals == 2 ? thousandths / 10 : thousandths,
                                  {1, decimals});
    return std::string(text, end);
}

// A two-part date with six decimals (0.09 s).
std::string sky_date_text(const two_part_date& date) {
    const double whole = std::floor(date.whole);
    const std::int64_t units =
        static_cast<std::int64_t>(whole) * 1'000'000 +
        std::llround(((date.whole - whole) + date.part) * 1e6);
    char text[32];
    return std::string(text, units_write(text, units, {1, 6}));
}

// The mid-exposure time of `e` in local time, after its night date's
// midnight (past 24 h), and in UT with its date; to the second, rounded half
// up, as the std report writes it.
std::string moment_text(const exposure& e) {
    constexpr std::int64_t unit = instant_units_per_second;
    const std::int64_t ut = (e.instant + unit / 2) / unit;  // seconds since 1970
    const std::int64_t local =
        ut + 9 * 3600 - e.night_day.time_since_epoch().count() * 86400;
    const std::int64_t ut_day = ut / 86400;
    return time_text(local) + " local, " +
           date_text(std::chrono::sys_days{std::chrono::days{ut_day}}) + " " +
           time_text(ut - ut_day * 86400) + " UT";
}

}  // namespace

std::string figure_line(std::string_view label, const std::string& text) {
    std::string line = "  " + std::string(label);
    line.resize(18, ' ');
    return line + text + "\n";
}

void night_figures::add(std::uint64_t number, const exposure& e,
                        const line_fields& fields, const report_numbers& numbers) {
    const std::int64_t m =
        numbers.decimals == 2 ? numbers.magnitude * 10 : numbers.magnitude;
    decimals_ = std::max(decimals_, numbers.decimals);
    const double difference =
        decimal_value(fields.check) - decimal_value(fields.comparison);
    if (++count_ == 1) {
        first_ = e;
        brightest_ = faintest_ = m;
        difference_shift_ = difference;
    } else {
        brightest_ = std::min(brightest_, m);
        faintest_ = std::max(faintest_, m);
        const std::int64_t jump = m > previous_ ? m - previous_ : previous_ - m;
        if (jump > jump_) {
            jump_ = jump;
            jump_from_ = previous_line_;
            jump_to_ = number;
        }
    }
    last_ = e;
    previous_ = m;
    previous_line_ = number;
    const double shifted = difference - difference_shift_;
    difference_sum_ += shifted;
    difference_squares_ += shifted * shifted;
}

std::optional<double> night_figures::check_deviation() const {
    if (count_ < 2) return std::nullopt;
    const auto n = static_cast<double>(count_);
    const double squares = difference_squares_ - difference_sum_ * difference_sum_ / n;
    return std::sqrt(std::max(squares, 0.0) / (n - 1));
}

std::string night_figures::text(std::uint64_t other_lines,
                                std::string_view colour_code,
                                const sky_position* star) const {
    std::string text;
    if (count_ > 0) {
        std::string night = date_text(first_.night_day);
        if (last_.night_day != first_.night_day)
            night += " to " + date_text(last_.night_day);
        text += figure_line("night date", night);
    }
    text += figure_line("exposures", std::to_string(count_));
    text += figure_line("other lines", std::to_string(other_lines));
    if (count_ == 0) return text;

    text += figure_line("first exposure", moment_text(first_));
    text += figure_line("last exposure", moment_text(last_));
    if (star) {
        const sky_dates first = sky_dates_make(utc_date_make(first_.instant), *star);
        const sky_dates last = sky_dates_make(utc_date_make(last_.instant), *star);
        text += figure_line("BJD_TDB", sky_date_text(first.barycentric_tdb) + " to " +
                                           sky_date_text(last.barycentric_tdb));
        text += figure_line("HJD (UTC)", sky_date_text(first.heliocentric_utc) +
                                             " to " +
                                             sky_date_text(last.heliocentric_utc));
    }
    text += figure_line(
        "magnitude",
        magnitude_text(brightest_, decimals_) + " to " +
            magnitude_text(faintest_, decimals_) + " " + std::string(colour_code) +
            ", amplitude " + magnitude_text(faintest_ - brightest_, decimals_));
    const auto n = static_cast<double>(count_);
    std::string difference =
        "mean " + magnitude_text(decimal_units(difference_shift_ + difference_sum_ / n, 3), 3);
    if (const std::optional<double> deviation = check_deviation())
        difference += ", standard deviation " +
                      magnitude_text(decimal_units(*deviation, 3), 3);
    text += figure_line("check - comp", difference);
    if (count_ > 1)
        text += figure_line("largest jump",
                            magnitude_text(jump_, decimals_) +
                                ", lines " + std::to_string(jump_from_) +
                                " to " + std::to_string(jump_to_));
    return text;
}

}  // namespace lumdat
