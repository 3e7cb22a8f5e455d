// The figures of a night that the command line's --summary prints.
#include "night/night_figures.hpp"

#include <algorithm>
#include <cmath>

#include "conversion/number_format.hpp"
#include "conversion/powers_of_ten.hpp"
#include "sky/calendar.hpp"
#include "sky/sky_dates_grid.hpp"

namespace lumdat {
namespace {

// `thousandths` written "#0.00" or "#0.000" by `decimals`; with two, a
// whole count of hundredths.
std::string magnitude_text(std::int64_t thousandths, int decimals) {
    char text[32];
    // A night whose widest magnitude has two decimals stores only multiples of ten thousandths,
    // because add scales hundredths by ten. Dividing by ten is therefore exact: 12340 becomes 1234
    // hundredths.
    char* end = units_write(text, decimals == 2 ? thousandths / 10 : thousandths,
                                  {1, decimals});
    return std::string(text, end);
}

// A two-part date with six decimals (0.09 s).
std::string sky_date_text(const two_part_date& date) {
    // The whole part's fraction is moved into the part before rounding, so the two fractions round
    // once together. For example, whole 2.75 with part 0.1234567 gives 2 * 1e6 + llround(873456.7)
    // = 2873457 millionths.
    const double whole = std::floor(date.whole);
    const std::int64_t units =
        static_cast<std::int64_t>(whole) * 1'000'000 +
        std::llround(((date.whole - whole) + date.part) * 1e6);
    char text[32];
    return std::string(text, units_write(text, units, {1, 6}));
}

// The mid-exposure time of `e` in local time (`utc_offset_minutes` ahead
// of UT), after its night date's midnight (past 24 h), and in UT, its date
// and time; to the second, rounded half up, as the std report writes it.
std::vector<std::string> moment_values(const exposure& e, int utc_offset_minutes) {
    const night_clock clock{e.night_day, utc_offset_minutes};
    return {clock.local_text(e.instant), clock.ut_date_text(e.instant), clock.ut_text(e.instant)};
}

}  // namespace

void night_figures::add(std::uint64_t number, const exposure& e,
                        const line_values& values, std::optional<double> airmass) {
    if (airmass) {
        // With airmass_high_ below airmass_low_ (initially -1 and 0), no airmass has been seen
        // yet, so the first airmass seeds both ends.
        if (airmass_high_ < airmass_low_) airmass_low_ = airmass_high_ = *airmass;
        airmass_low_ = std::min(airmass_low_, *airmass);
        airmass_high_ = std::max(airmass_high_, *airmass);
    }
    const report_numbers& numbers = values.numbers;
    // Magnitudes are compared in thousandths whatever their decimals. For example, 12.34 given as
    // 1234 hundredths becomes 12340.
    const std::int64_t m =
        numbers.decimals == 2 ? numbers.magnitude * 10 : numbers.magnitude;
    decimals_ = std::max(decimals_, numbers.decimals);
    if (++count_ == 1) {
        first_ = e;
        brightest_ = faintest_ = m;
    } else {
        brightest_ = std::min(brightest_, m);
        faintest_ = std::max(faintest_, m);
        // The test is a strict greater-than, so the earliest of equal jumps is kept. Because jump_
        // starts at -1, the second exposure always sets it, even when the jump is zero.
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

namespace {

// 10^power as an exact sum (power 0 to 19).
exact_sum ten_to(int power) {
    return static_cast<exact_sum>(whole_tens[static_cast<std::size_t>(power)]);
}

// `numerator` / `denominator` (above zero) rounded half away from zero.
exact_sum quotient_round(exact_sum numerator, exact_sum denominator) {
    // Works on the size and restores the sign after rounding. For example, -7 / 2 gives size 7,
    // quotient 3 and remainder 1; since 2 * 1 >= 2 the result is 4, returned as -4.
    const bool minus = numerator < 0;
    const exact_sum size = minus ? -numerator : numerator;
    const exact_sum rounded = (size / denominator) + (2 * (size % denominator) >= denominator);
    return minus ? -rounded : rounded;
}

}  // namespace

void difference_spread::add(const exact_decimal& difference) {
    if (exact_) {
        // More decimals than so far: the sums so far move to them.
        if (difference.decimals > decimals_) {
            const exact_sum scale = ten_to(difference.decimals - decimals_);
            exact_sum sum = 0, squares = 0;
            if (__builtin_mul_overflow(sum_, scale, &sum) ||
                __builtin_mul_overflow(squares_, scale * scale, &squares)) {
                doubles_take();
            } else {
                sum_ = sum;
                squares_ = squares;
                decimals_ = difference.decimals;
            }
        }
    }
    if (exact_) {
        // Nine digits each side of the point at most: below 2 * 10^18
        // however scaled, so the square does not overflow.
        const std::int64_t units =
            difference.units *
            static_cast<std::int64_t>(whole_tens[static_cast<std::size_t>(decimals_ - difference.decimals)]);
        exact_sum sum = 0, squares = 0;
        // When this addition would overflow, doubles_take carries over the sums without this
        // value, and the value then falls through to the doubles below. Either way count_ rises
        // once.
        if (__builtin_add_overflow(sum_, units, &sum) ||
            __builtin_add_overflow(squares_, static_cast<exact_sum>(units) * units, &squares)) {
            doubles_take();
        } else {
            sum_ = sum;
            squares_ = squares;
            ++count_;
            return;
        }
    }
    const double shifted = decimal_value(difference.units, difference.decimals) - shift_;
    shifted_sum_ += shifted;
    shifted_squares_ += shifted * shifted;
    ++count_;
}

void difference_spread::doubles_take() {
    exact_ = false;
    if (count_ == 0) return;
    // About the mean so far: the shifted sum is then near zero.
    const long double scale = static_cast<long double>(ten_to(decimals_));
    const long double sum = static_cast<long double>(sum_) / scale;
    const long double n = static_cast<long double>(count_);
    shift_ = static_cast<double>(sum / n);
    shifted_sum_ = static_cast<double>(sum - n * shift_);
    shifted_squares_ = static_cast<double>(
        static_cast<long double>(squares_) / (scale * scale) - 2 * shift_ * sum +
        n * shift_ * shift_);
}

std::optional<std::int64_t> difference_spread::mean_units(int decimals) const {
    if (count_ == 0) return std::nullopt;
    const auto n = static_cast<exact_sum>(count_);
    exact_sum numerator = sum_, denominator = n;
    // The sums are brought to the asked decimals by scaling the numerator up or the denominator
    // down. For example, 12345 ten-thousandths over 2 exposures at 3 decimals is 12345 / 20 =
    // 617.25, which rounds to 617.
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
    const auto in_doubles = [&] {
        // Without exact sums, this computes the sum of squares about the mean from the shifted
        // sums. Clamping at zero keeps a slightly negative result from rounding out of sqrt.
        const double squares = shifted_squares_ - shifted_sum_ * shifted_sum_ /
                                                      static_cast<double>(count_);
        return decimal_units(std::sqrt(std::max(squares, 0.0) / static_cast<double>(count_ - 1)),
                             decimals);
    };
    // The variance in units of the `decimals`th decimal squared is
    // numerator / (4 denominator); the deviation rounds to the largest k
    // with (2k - 1)^2 denominator <= numerator.
    exact_sum numerator = 0, product = 0, denominator = n * (n - 1);
    // n * squares_ - sum_^2 equals n(n - 1) times the variance in the sums' units. The power of
    // ten then moves it to the asked units squared, and the factor 4 lets the test for k - 1/2
    // stay in whole numbers.
    bool exact = exact_ && !__builtin_mul_overflow(n, squares_, &numerator) &&
                 !__builtin_mul_overflow(sum_, sum_, &product) &&
                 !__builtin_sub_overflow(numerator, product, &numerator);
    const int power = 2 * (decimals - decimals_);
    if (exact && power >= 0)
        exact = power <= 19 && !__builtin_mul_overflow(numerator, ten_to(power), &numerator);
    else if (exact)
        exact = -power <= 19 && !__builtin_mul_overflow(denominator, ten_to(-power), &denominator);
    exact = exact && !__builtin_mul_overflow(numerator, exact_sum{4}, &numerator);
    if (!exact) return in_doubles();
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
    // The largest such k, from the nearest the doubles give.
    exact_sum k = static_cast<exact_sum>(std::llround(std::sqrt(
        static_cast<double>(numerator) / static_cast<double>(denominator)) / 2));
    // The first loop steps down until k fits, and the second steps up while k + 1 still fits. For
    // thousandths 1000 and 1003, numerator = 4 * (2 * 2006009 - 2003^2) = 36 and denominator = 2.
    // k = 2 fits (9 * 2 <= 36) but 3 does not (25 * 2 > 36), giving 2 (s is about 2.12).
    for (; k > 0; --k) {
        const std::optional<bool> below = fits(k);
        if (!below) return in_doubles();
        if (*below) break;
    }
    for (;; ++k) {
        const std::optional<bool> below = fits(k + 1);
        if (!below) return in_doubles();
        if (!*below) break;
    }
    return static_cast<std::int64_t>(k);
}

std::optional<std::pair<double, double>> night_figures::airmass_span() const {
    // Gives none until add has seen an airmass.
    if (airmass_high_ < airmass_low_) return std::nullopt;
    return std::pair{airmass_low_, airmass_high_};
}

std::vector<figure_line> night_figures::figures(
    std::uint64_t other_lines, const run_request& run,
    const std::optional<std::pair<sky_dates, sky_dates>>& dates) const {
    std::vector<figure_line> lines;
    // The night date gets a second value when the exposures run into a later night date.
    if (count_ > 0) {
        figure_line night{figure_kind::night_date, {date_text(first_.night_day)}};
        if (last_.night_day != first_.night_day)
            night.values.push_back(date_text(last_.night_day));
        lines.push_back(std::move(night));
    }
    lines.push_back({figure_kind::exposures, {std::to_string(count_)}});
    lines.push_back({figure_kind::other_lines, {std::to_string(other_lines)}});
    // Only the counts are given without exposures, because the other figures read first_, last_
    // and the magnitudes.
    if (count_ == 0) return lines;

    lines.push_back({figure_kind::first_exposure, moment_values(first_, run.utc_offset_minutes)});
    lines.push_back({figure_kind::last_exposure, moment_values(last_, run.utc_offset_minutes)});
    if (dates) {
        const auto& [first, last] = *dates;
        lines.push_back({figure_kind::barycentric_span,
                         {sky_date_text(first.barycentric_tdb), sky_date_text(last.barycentric_tdb)}});
        lines.push_back({figure_kind::heliocentric_span,
                         {sky_date_text(first.heliocentric_utc), sky_date_text(last.heliocentric_utc)}});
    }
    if (const auto airmass = airmass_span())
        lines.push_back({figure_kind::airmass_span,
                         {decimals_text(airmass->first, 3), decimals_text(airmass->second, 3)}});
    lines.push_back({figure_kind::magnitude_span,
                     {magnitude_text(brightest_, decimals_), magnitude_text(faintest_, decimals_),
                      run.colour_code, magnitude_text(faintest_ - brightest_, decimals_)}});
    figure_line difference{figure_kind::check_less_comparison,
                           {magnitude_text(*difference_.mean_units(3), 3)}};
    if (const std::optional<std::int64_t> deviation = difference_.deviation_units(3))
        difference.values.push_back(magnitude_text(*deviation, 3));
    lines.push_back(std::move(difference));
    // A jump needs two exposures, because the first one only seeds previous_.
    if (count_ > 1)
        lines.push_back({figure_kind::largest_jump,
                         {magnitude_text(jump_, decimals_), std::to_string(jump_from_),
                          std::to_string(jump_to_)}});
    return lines;
}

}  // namespace lumdat
