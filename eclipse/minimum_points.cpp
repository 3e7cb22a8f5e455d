// The points a night's time of minimum is found from.
#include "eclipse/minimum_points.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "conversion/field_read.hpp"
#include "sky/calendar.hpp"

namespace lumdat {
namespace {

// The Julian Date (UTC) where `bound` (a UT time or a Julian Date) lies,
// for a night whose first exposure is at `first` (UTC).
double bound_date(const minimum_bound& bound, double first) {
    if (bound.julian_date) return *bound.julian_date;
    const double start = first - 0.5;
    const double midnight = std::floor(start - 0.5) + 0.5;
    double date = midnight + *bound.ut_minutes / 1440.0;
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

// Reads one or two digits, the whole of `text`.
std::optional<int> digits_read(std::string_view text) {
    int value = 0;
    if (text.empty() || text.size() > 2) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads a plain decimal number, the whole text.
std::optional<double> number_read(std::string_view text) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<minimum_bound> minimum_bound_read(std::string_view text, run_value which,
                                                std::vector<failure>& refusals) {
    minimum_bound bound;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (const std::optional<double> date = number_read(text); date && *date >= 2400000) {
            bound.julian_date = *date;
            return bound;
        }
    } else {
        std::string_view minutes_text = text.substr(colon + 1);
        bool is_ut = false;
        if (minutes_text.size() > 2) {
            std::string_view suffix = minutes_text.substr(2);
            while (!suffix.empty() && suffix.front() == ' ') suffix.remove_prefix(1);
            is_ut = is_same_in_any_case(suffix, "UT");
            if (is_ut) minutes_text = minutes_text.substr(0, 2);
        }
        const std::optional<int> hours = digits_read(text.substr(0, colon));
        const std::optional<int> minutes = digits_read(minutes_text);
        if (hours && minutes && minutes_text.size() == 2 && *minutes < 60 &&
            *hours < (is_ut ? 24 : 34)) {
            (is_ut ? bound.ut_minutes : bound.local_minutes) = *hours * 60 + *minutes;
            return bound;
        }
    }
    failure why;
    why.kind = failure_kind::value_malformed;
    why.value = which;
    why.text = text;
    refusals.push_back(std::move(why));
    return std::nullopt;
}

std::optional<double> minimum_noise_read(std::string_view text, std::vector<failure>& refusals) {
    const std::optional<double> noise = number_read(text);
    if (noise && *noise > 0 && *noise <= minimum_noise_most) return noise;
    failure why;
    why.kind = failure_kind::value_not_a_number;
    why.value = run_value::minimum_noise;
    why.text = text;
    why.limit = minimum_noise_most;
    refusals.push_back(std::move(why));
    return std::nullopt;
}

void minimum_points::reserve(std::size_t count) {
    times_.reserve(count);
    magnitudes_.reserve(count);
}

void minimum_points::take(const exposure& e, int utc_offset_minutes, double magnitude,
                          int decimals) {
    const std::int64_t instant = e.instant;
    if (!placed_) {
        placed_ = true;
        // A local time is the night date's: an hour below 10 after midnight.
        const auto local_instant = [&](int minutes) {
            if (minutes < 10 * 60) minutes += 24 * 60;
            return (e.night_day.time_since_epoch().count() * 86400 +
                    std::int64_t{minutes - utc_offset_minutes} * 60) *
                   instant_units_per_second;
        };
        const double first = utc_date_make(instant).days();
        first_ = from_.local_minutes ? local_instant(*from_.local_minutes)
                 : from_.is_given()  ? first_instant_from(bound_date(from_, first))
                                     : INT64_MIN;
        last_ = to_.local_minutes ? local_instant(*to_.local_minutes)
                : to_.is_given()
                    ? first_instant_from(std::nextafter(bound_date(to_, first), INFINITY)) - 1
                    : INT64_MAX;
    }
    night_low_ = std::min(night_low_, instant);
    night_high_ = std::max(night_high_, instant);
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
    decimals_ = std::clamp(decimals, 0, decimals_);
}

std::optional<std::int64_t> minimum_points::night_first() const {
    if (night_low_ > night_high_) return std::nullopt;
    return night_low_;
}

std::optional<std::int64_t> minimum_points::night_last() const {
    if (night_low_ > night_high_) return std::nullopt;
    return night_high_;
}

std::optional<std::int64_t> minimum_points::time_order() {
    point_values& times = times_;
    point_values& magnitudes = magnitudes_;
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
    return repeat_;
}

}  // namespace lumdat
