// The points a night's time of minimum is found from.
#include "minimum_points.hpp"

#include <algorithm>
#include <cmath>

#include "calendar.hpp"
#include "conversion_error.hpp"
#include "number_format.hpp"

namespace lumdat {
namespace {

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
    constexpr std::int64_t per_day = instant_units_per_day;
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

void minimum_points::reserve(std::size_t count) {
    times_.reserve(count);
    magnitudes_.reserve(count);
}

void minimum_points::take(std::int64_t instant, double magnitude) {
    if (!placed_) {
        placed_ = true;
        const double first = utc_date_make(instant).days();
        first_ = from_.minutes || from_.julian_date ? first_instant_from(bound_date(from_, first))
                                                    : INT64_MIN;
        last_ = to_.minutes || to_.julian_date
                    ? first_instant_from(std::nextafter(bound_date(to_, first), INFINITY)) - 1
                    : INT64_MAX;
    }
    if (instant < first_ || instant > last_) return;
    if (!times_.empty()) {
        const double last = times_.back();
        if (static_cast<double>(instant) < last)
            rising_ = false;
        else if (static_cast<double>(instant) == last && !repeat_)
            repeat_ = instant;
    }
    low_ = std::min(low_, instant);
    high_ = std::max(high_, instant);
    times_.push_back(static_cast<double>(instant));
    magnitudes_.push_back(magnitude);
}

void minimum_points::time_order() {
    values& times = times_;
    values& magnitudes = magnitudes_;
    const std::size_t n = times.size();
    if (!rising_) {
        // Two exposures at one instant give no minimum; a bit per instant
        // finds the earliest such without the sort, which costs a few
        // times more on a night that goes over the same hours again and
        // again. The bits are kept to a word per point.
        const auto span = static_cast<std::uint64_t>(high_ - low_);
        const bool by_bits = span / 64 < std::max<std::uint64_t>(n, std::uint64_t{1} << 18);
        if (by_bits) {
            using bits_allocator = huge_page_allocator<std::uint64_t>;
            // A huge page at least: small pages would each fault.
            std::vector<std::uint64_t, bits_allocator> seen(
                std::max<std::size_t>(span / 64 + 1, bits_allocator::huge_page / 8));
            for (const double time : times) {
                const auto instant = static_cast<std::int64_t>(time);
                const auto k = static_cast<std::uint64_t>(instant - low_);
                const std::uint64_t bit = std::uint64_t{1} << (k % 64);
                if (seen[k / 64] & bit) {
                    if (!repeat_ || instant < *repeat_) repeat_ = instant;
                } else {
                    seen[k / 64] |= bit;
                }
            }
        }
        if (!repeat_) {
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
                if (!by_bits && i > 0 && times[i] == times[i - 1] && !repeat_)
                    repeat_ = static_cast<std::int64_t>(times[i]);
            }
        }
        rising_ = true;
    }
    if (repeat_)
        throw conversion_error({}, 0,
                               failure_make(failure_kind::minimum_refused,
                                            "two exposures share the mid-exposure time " +
                                                decimals_text(utc_date_make(*repeat_).days(), 6) +
                                                " JD (UTC)"));
}

}  // namespace lumdat
