// The figures of a night that the command line's --summary prints.
#include "night_figures.hpp"

#include <algorithm>
#include <cmath>

#include "calendar.hpp"
#include "number_format.hpp"
#include "powers_of_ten.hpp"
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
                        const line_values& values) {
    const report_numbers& numbers = values.numbers;
    const std::int64_t m =
        numbers.decimals == 2 ? numbers.magnitude * 10 : numbers.magnitude;
    decimals_ = std::max(decimals_, numbers.decimals);
    if (++count_ == 1) {
        first_ = e;
        brightest_ = faintest_ = m;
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
    difference_.add(values.check_less_comparison);
}

void difference_spread::add(const exact_decimal& difference) {
    const double value = decimal_value(difference.units, difference.decimals);
    if (++count_ == 1) {
        shift_ = value;
        decimals_ = difference.decimals;
    }
    const double shifted = value - shift_;
    shifted_sum_ += shifted;
    shifted_squares_ += shifted * shifted;
    if (!exact_) return;
    // More decimals than so far: the sums so far move to them.
    if (difference.decimals > decimals_) {
        const int more = difference.decimals - decimals_;
        const exact_sum scale = static_cast<exact_sum>(whole_tens[static_cast<std::size_t>(more)]);
        exact_ = !__builtin_mul_overflow(sum_, scale, &sum_) &&
                 !__builtin_mul_overflow(squares_, scale * scale, &squares_);
        decimals_ = difference.decimals;
    }
    const exact_sum units =
        static_cast<exact_sum>(difference.units) *
        static_cast<exact_sum>(whole_tens[static_cast<std::size_t>(decimals_ - difference.decimals)]);
    exact_sum square = 0;
    exact_ = exact_ && !__builtin_mul_overflow(units, units, &square) &&
             !__builtin_add_overflow(sum_, units, &sum_) &&
             !__builtin_add_overflow(squares_, square, &squares_);
}

namespace {

// `numerator` / `denominator` (above zero) rounded half away from zero.
exact_sum quotient_round(exact_sum numerator, exact_sum denominator) {
    const bool minus = numerator < 0;
    const exact_sum size = minus ? -numerator : numerator;
    const exact_sum rounded = (size / denominator) + (2 * (size % denominator) >= denominator);
    return minus ? -rounded : rounded;
}

// 10^power as an exact sum (power 0 to 19).
exact_sum ten_to(int power) {
    return static_cast<exact_sum>(whole_tens[static_cast<std::size_t>(power)]);
}

}  // namespace

std::optional<std::int64_t> difference_spread::mean_units(int decimals) const {
    if (count_ == 0) return std::nullopt;
    const auto n = static_cast<exact_sum>(count_);
    exact_sum numerator = sum_, denominator = n;
    if (exact_ && (decimals >= decimals_
                       ? !__builtin_mul_overflow(numerator, ten_to(decimals - decimals_), &numerator)
                       : !__builtin_mul_overflow(denominator, ten_to(decimals_ - decimals),
                                                 &denominator)))
        return static_cast<std::int64_t>(quotient_round(numerator, denominator));
    return decimal_units(shift_ + shifted_sum_ / static_cast<double>(count_), decimals);
}

std::optional<std::int64_t> difference_spread::deviation_units(int decimals) const {
    if (count_ < 2) return std::nullopt;
    const auto n = static_cast<exact_sum>(count_);
    const double spread =
        std::sqrt(std::max(shifted_squares_ - shifted_sum_ * shifted_sum_ /
                                                  static_cast<double>(count_),
                           0.0) /
                  static_cast<double>(count_ - 1));
    // The variance in units of the `decimals`th decimal squared is
    // numerator / denominator; the deviation rounds to the k with
    // (2k - 1)^2 <= 4 variance < (2k + 1)^2.
    exact_sum numerator = 0, product = 0, denominator = n * (n - 1);
    bool exact = exact_ && !__builtin_mul_overflow(n, squares_, &numerator) &&
                 !__builtin_mul_overflow(sum_, sum_, &product) &&
                 !__builtin_sub_overflow(numerator, product, &numerator);
    const int power = 2 * (decimals - decimals_);
    if (exact && power >= 0)
        exact = power <= 19 && !__builtin_mul_overflow(numerator, ten_to(power), &numerator);
    else if (exact)
        exact = -power <= 19 && !__builtin_mul_overflow(denominator, ten_to(-power), &denominator);
    exact = exact && !__builtin_mul_overflow(numerator, exact_sum{4}, &numerator);
    if (!exact) return decimal_units(spread, decimals);
    // Whether k - 1/2 is at most the deviation, or none where the
    // product overflows.
    const auto fits = [&](exact_sum k) -> std::optional<bool> {
        const exact_sum odd = 2 * k - 1;
        exact_sum square = 0;
        if (__builtin_mul_overflow(odd, odd, &square) ||
            __builtin_mul_overflow(square, denominator, &square))
            return std::nullopt;
        return square <= numerator;
    };
    // The largest such k, from the rounded double's.
    exact_sum k = decimal_units(spread, decimals);
    for (; k > 0; --k) {
        const std::optional<bool> below = fits(k);
        if (!below) return decimal_units(spread, decimals);
        if (*below) break;
    }
    for (;; ++k) {
        const std::optional<bool> below = fits(k + 1);
        if (!below) return decimal_units(spread, decimals);
        if (!*below) break;
    }
    return static_cast<std::int64_t>(k);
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
    std::string difference = "mean " + magnitude_text(*difference_.mean_units(3), 3);
    if (const std::optional<std::int64_t> deviation = difference_.deviation_units(3))
        difference += ", standard deviation " + magnitude_text(*deviation, 3);
    text += figure_line("check - comp", difference);
    if (count_ > 1)
        text += figure_line("largest jump",
                            magnitude_text(jump_, decimals_) +
                                ", lines " + std::to_string(jump_from_) +
                                " to " + std::to_string(jump_to_));
    return text;
}

}  // namespace lumdat
