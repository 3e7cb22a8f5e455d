// The report numbers of an ordinary line, worked out in whole numbers.
//
// Every value of such a line is a decimal with few places, so the exact
// results are whole numbers of small units: half seconds, thousandths of a
// magnitude. The general way computes in doubles and rounds the result
// taken to 15 digits; it writes the same digits wherever the exact result
// is not a tie of the rounding, since the doubles are then much closer to
// it than to a tie. The two ties that remain are handled here as the
// general way handles them (the UT day's, rounded up), or left to it (the
// magnitude's, and a magnitude of exactly 10, which the doubles may put
// just below 10).
#include "conversion/fast_reduce.hpp"

#include "conversion/month_days.hpp"

namespace lumdat {

bool report_numbers_fast(const line_fields& f, bool reference_is_comparison,
                         std::int64_t reference_thousandths, int utc_offset_minutes,
                         report_numbers& n) {
    if (!f.is_plain) return false;
    int day = f.day.units, month = f.month.units, year = f.year.units;
    int hour = f.hour.units, minute = f.minute.units;
    const int second = f.second.units, exposure = f.exposure.units;

    // Magnitudes, in units of their last decimal.
    const bool two_decimals = f.two_decimals;
    const std::int64_t reference =
        (reference_is_comparison ? f.comparison : f.check).units;
    const std::int64_t variable = f.variable.units;
    // In thousandths.
    const std::int64_t magnitude = (variable - reference) * (two_decimals ? 10 : 1) +
                                   reference_thousandths;
    if (magnitude == 10000) return false;
    n.magnitude_below_ten = magnitude < 10000;
    if (two_decimals) {
        const std::int64_t rest = magnitude % 10;
        if (rest == 5 || rest == -5) return false;
        // Half away from zero, on a count that is no tie.
        n.magnitude = magnitude >= 0 ? (magnitude + 5) / 10
                                     : -((-magnitude + 5) / 10);
        n.decimals = 2;
    } else {
        n.magnitude = magnitude;
        n.decimals = 3;
    }

    if (night_date_move(day, month, year, hour)) day = month_length_get(month, year);

    // Mid-exposure, in half seconds.
    int half_seconds = 2 * second + exposure;
    minute += half_seconds / 120;
    half_seconds %= 120;
    if (minute >= 60) {
        minute -= 60;
        hour += 1;
    }

    // UT: local time less the offset, from the start of the night date's
    // day, in units of 1e-5 day: half seconds * 100000 / 172800, rounded
    // half up (ties are exact here, and the general way rounds them up too),
    // the quotient's floor where local time is far enough ahead to put UT
    // before the day.
    const std::int64_t ut_half_seconds =
        (std::int64_t{hour} * 60 + minute - utc_offset_minutes) * 120 + half_seconds;
    const std::int64_t scaled = ut_half_seconds * 125 + 108;
    n.ut_day = std::int64_t{day} * 100000 + (scaled >= 0 ? scaled / 216 : -((215 - scaled) / 216));
    int vsnet_month = month, vsnet_year = year;
    ut_day_month_move(n.ut_day, vsnet_month, vsnet_year);
    n.vsnet_month = vsnet_month;
    n.vsnet_year = 2000 + vsnet_year;

    // The std line's second, rounded half up, carried when it makes 60.
    int second_written = (half_seconds + 1) / 2;
    if (second_written == 60) {
        second_written = 0;
        minute += 1;
        if (minute >= 60) {
            minute -= 60;
            hour += 1;
        }
    }
    n.year = 2000 + year;
    n.month = month;
    n.day = day;
    n.hour = hour;
    n.minute = minute;
    n.second = second_written;
    return true;
}

}  // namespace lumdat
