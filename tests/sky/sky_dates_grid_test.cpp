// Tests of the interpolated heliocentric and barycentric dates against the
// exact ones.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "sky/calendar.hpp"
#include "sky/sky_dates_grid.hpp"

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

// The per-instant paths keep the day of the last instant; they must give the
// dates of the two-part path to the bit (the polynomial in the instant to
// 1e-15 day), also when a night goes back and
// forth over midnight and past the days kept.
TEST(SkyDatesGrid, InstantPathGivesTheSameDates) {
    constexpr std::int64_t per_day = 86400 * instant_units_per_second;
    const sky_position star{0.1933, 1.2153};
    sky_dates_grid by_instant(star), by_date(star);
    std::mt19937_64 random(31);
    const std::int64_t midnight = 12737 * per_day;  // 2004-11-15 0 h UT
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t instant =
            i < 10000 ? midnight - per_day / 4 + i * 1009  // across midnight, in order
                      : midnight + static_cast<std::int64_t>(random() % (12 * per_day)) -
                            6 * per_day;
        const sky_dates exact = by_date.dates(utc_date_make(instant));
        const two_part_date heliocentric = by_instant.heliocentric_at(instant);
        EXPECT_EQ(heliocentric.whole, exact.heliocentric_utc.whole) << instant;
        EXPECT_EQ(heliocentric.part, exact.heliocentric_utc.part) << instant;
        EXPECT_EQ(by_instant.barycentric_days_at(instant), exact.barycentric_tdb.days())
            << instant;
        const two_part_date near = by_instant.heliocentric_near(instant);
        EXPECT_EQ(near.whole, exact.heliocentric_utc.whole) << instant;
        EXPECT_NEAR(near.part, exact.heliocentric_utc.part, 1e-15) << instant;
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
