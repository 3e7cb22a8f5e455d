// The exposures of a night, kept compactly for the picture and the AAVSO
// report.
#include "night_points.hpp"

#include <algorithm>
#include <cstring>

namespace lumdat {
namespace {

// A point is a byte of decimals, then four changes of two bytes each: the
// Julian Date's, the magnitude's, the check star's and the comparison
// star's. A change that does not fit sets the byte's highest bit, and the
// four values follow whole, eight bytes each.
constexpr std::byte whole_values{0x80};
constexpr std::size_t point_size_max = 1 + 4 * 8;

bool fits_in_16_bits(std::int64_t change) {
    return change >= -32768 && change <= 32767;
}

std::byte* put(std::byte* out, auto value) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

template <typename T>
const std::byte* get(const std::byte* in, T& value) {
    std::memcpy(&value, in, sizeof value);
    return in + sizeof value;
}

}  // namespace

void night_points::push_back(const night_point& point) {
    if (blocks_.empty() || used_ + point_size_max > large_memory_page) {
        if (!blocks_.empty()) ends_.push_back(used_);
        blocks_.push_back(large_memory_allocate(large_memory_page));
        used_ = 0;
    }
    std::byte* const start = blocks_.back().get() + used_;
    std::byte* out = start;
    // Decimals: the magnitude's (2 or 3) in bit 0, the check star's in bits
    // 1 to 3, the comparison star's in bits 4 to 6 (a field of seven
    // characters has at most six).
    const auto decimals = static_cast<std::byte>(
        (point.magnitude_decimals == 3 ? 1 : 0) | (point.check.decimals & 7) << 1 |
        (point.comparison.decimals & 7) << 4);
    const std::int64_t changes[4] = {
        point.julian_date - last_.julian_date, point.magnitude - last_.magnitude,
        std::int64_t{point.check.units} - last_.check.units,
        std::int64_t{point.comparison.units} - last_.comparison.units};
    if (count_ > 0 && fits_in_16_bits(changes[0]) && fits_in_16_bits(changes[1]) &&
        fits_in_16_bits(changes[2]) && fits_in_16_bits(changes[3])) {
        *out++ = decimals;
        for (const std::int64_t change : changes)
            out = put(out, static_cast<std::int16_t>(change));
    } else {
        *out++ = decimals | whole_values;
        out = put(out, point.julian_date);
        out = put(out, point.magnitude);
        out = put(out, std::int64_t{point.check.units});
        out = put(out, std::int64_t{point.comparison.units});
    }
    used_ += static_cast<std::size_t>(out - start);
    const double magnitude = point_magnitude(point);
    const double difference = point_difference(point);
    night_bounds& b = bounds_;
    if (count_ == 0) {
        first_ = point;
        b = {point.julian_date, point.julian_date, magnitude, magnitude,
             difference, difference};
    }
    b.julian_date_low = std::min(b.julian_date_low, point.julian_date);
    b.julian_date_high = std::max(b.julian_date_high, point.julian_date);
    b.magnitude_low = std::min(b.magnitude_low, magnitude);
    b.magnitude_high = std::max(b.magnitude_high, magnitude);
    b.difference_low = std::min(b.difference_low, difference);
    b.difference_high = std::max(b.difference_high, difference);
    last_ = point;
    ++count_;
}

const std::byte* night_points::point_read(const std::byte* p, night_point& point) {
    const std::byte decimals = *p++;
    const auto bits = std::to_integer<unsigned>(decimals);
    point.magnitude_decimals = bits & 1 ? 3 : 2;
    point.check.decimals = static_cast<std::int8_t>(bits >> 1 & 7);
    point.comparison.decimals = static_cast<std::int8_t>(bits >> 4 & 7);
    if ((decimals & whole_values) != std::byte{0}) {
        std::int64_t check, comparison;
        p = get(p, point.julian_date);
        p = get(p, point.magnitude);
        p = get(p, check);
        p = get(p, comparison);
        point.check.units = static_cast<std::int32_t>(check);
        point.comparison.units = static_cast<std::int32_t>(comparison);
        return p;
    }
    std::int16_t changes[4];
    for (std::int16_t& change : changes) p = get(p, change);
    point.julian_date += changes[0];
    point.magnitude += changes[1];
    point.check.units = static_cast<std::int32_t>(point.check.units + changes[2]);
    point.comparison.units =
        static_cast<std::int32_t>(point.comparison.units + changes[3]);
    return p;
}

}  // namespace lumdat
