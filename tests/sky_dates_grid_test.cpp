// Tests of the interpolated heliocentric and barycentric dates against the
// exact ones.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "calendar.hpp"
#include "sky_dates_grid.hpp"

namespace lumdat {
namespace {

TEST(SkyDatesGrid, WithinTheExactDatesByAHundredthOfAMicroday) {
    const sky_position stars[] = {{0.1933, 1.2153}, {3.8, -0.3}, {6.1, 0.0}};
    // 2016-12-31 ends with a leap second: nights about it, and nights of
    // many years, in order as a night's lines come and at random.
    constexpr std::int64_t per_day = 86400 * instant_units_per_second;
    const std::int64_t leap_day = 17166 * per_day;  // 2016-12-31 0 h UT
    std::mt19937_64 random(2017);
    for (const sky_position& star : stars) {
        sky_dates_grid grid(star);
        double worst = 0;
        auto compare = [&](std::int64_t instant) {
            const two_part_date utc = utc_date_make(instant);
            const sky_dates exact = sky_dates_make(utc, star);
            const sky_dates near = grid.dates(utc);
            for (auto [a, b] : {std::pair{exact.heliocentric_utc, near.heliocentric_utc},
                                std::pair{exact.barycentric_tdb, near.barycentric_tdb}})
                worst = std::max(worst, std::abs((a.whole - b.whole) + (a.part - b.part)));
        };
        for (std::int64_t t = leap_day + per_day / 2; t < leap_day + 2 * per_day;
             t += 307 * instant_units_per_second + 7)
            compare(t);
        for (int i = 0; i < 1000; ++i)
            compare(static_cast<std::int64_t>(random() % (36500ull * per_day)) +
                    10957 * per_day);  // 2000 to 2099
        EXPECT_LT(worst, 1e-8);
    }
}

TEST(SkyDatesGrid, UtcDateOfAnInstant) {
    const struct {
        std::int64_t instant;
        double whole, part;
    } cases[] = {
        {0, 2440587.5, 0},
        {(10957 * 86400 + 43200) * instant_units_per_second, 2451544.5, 0.5},
        {-1, 2440586.5, 1 - 1.0 / (86400 * instant_units_per_second)},
    };
    for (const auto& c : cases) {
        const two_part_date d = utc_date_make(c.instant);
        EXPECT_EQ(d.whole, c.whole) << c.instant;
        EXPECT_DOUBLE_EQ(d.part, c.part) << c.instant;
    }
}

}  // namespace
}  // namespace lumdat
