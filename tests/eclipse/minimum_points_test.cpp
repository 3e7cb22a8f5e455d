// Tests of the points a time of minimum is found from: the ends of their
// range as typed, and which exposures a range takes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eclipse/minimum_points.hpp"
#include "sky/calendar.hpp"

namespace lumdat {
namespace {

TEST(MinimumBound, ReadsLocalTimeUtAndJulianDates) {
    const struct {
        const char* text;
        std::optional<int> local, ut;
        std::optional<double> julian_date;
    } cases[] = {
        {"22:00", 22 * 60, {}, {}},
        {"02:30", 2 * 60 + 30, {}, {}},  // after midnight, as 26:30
        {"26:30", 26 * 60 + 30, {}, {}},
        {"33:59", 33 * 60 + 59, {}, {}},
        {"9:05", 9 * 60 + 5, {}, {}},
        {"21:00 UT", {}, 21 * 60, {}},
        {"21:00UT", {}, 21 * 60, {}},
        // UT in any case, with a blank or without.
        {"21:30 ut", {}, 21 * 60 + 30, {}},
        {"21:30ut", {}, 21 * 60 + 30, {}},
        {"21:30 Ut", {}, 21 * 60 + 30, {}},
        {"00:00 UT", {}, 0, {}},
        {"2459960.125", {}, {}, 2459960.125},
        {"2400000", {}, {}, 2400000.0},
    };
    for (const auto& c : cases) {
        std::vector<failure> refusals;
        const std::optional<minimum_bound> bound =
            minimum_bound_read(c.text, run_value::minimum_from, refusals);
        ASSERT_TRUE(bound) << c.text;
        EXPECT_EQ(refusals.size(), 0u) << c.text;
        EXPECT_EQ(bound->local_minutes, c.local) << c.text;
        EXPECT_EQ(bound->ut_minutes, c.ut) << c.text;
        EXPECT_EQ(bound->julian_date, c.julian_date) << c.text;
    }
}

TEST(MinimumBound, RefusesWhatIsNoneOfThem) {
    for (const char* text : {"34:00", "24:00 UT", "24:00 ut", "21:60", "21:0", "210:00",
                             "21:00 uts", "21:00 u", "21:00 JD", "2399999.9", "", "tonight",
                             "-21:00", "2.4e6"}) {
        std::vector<failure> refusals;
        EXPECT_FALSE(minimum_bound_read(text, run_value::minimum_to, refusals)) << text;
        ASSERT_EQ(refusals.size(), 1u) << text;
        EXPECT_EQ(failure_words(refusals[0]),
                  "end of the minimum's points \"" + std::string(text) +
                      "\" is neither hh:mm (local time), hh:mm UT nor a Julian Date");
    }
}

TEST(MinimumNoise, TakesAMagnitudeAboveZeroAndAtMostTen) {
    const struct {
        const char* text;
        std::optional<double> noise;
    } cases[] = {
        {"0.012", 0.012}, {"10", 10.0}, {"0", {}},     {"-0.01", {}},
        {"10.001", {}},   {"1e300", {}}, {"inf", {}},  {"0.01 mag", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<failure> refusals;
        EXPECT_EQ(minimum_noise_read(c.text, refusals), c.noise);
        if (c.noise) {
            EXPECT_TRUE(refusals.empty());
            continue;
        }
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(failure_words(refusals[0]), "noise of one point \"" + std::string(c.text) +
                                                  "\" is not a magnitude above 0 and at most 10");
    }
}

// An exposure of the night of 2023-01-15 at local `hours` after its
// midnight (past 24 h), local time UT + 9 h.
exposure night_exposure(double hours) {
    const std::chrono::sys_days night{std::chrono::year{2023} / 1 / 15};
    exposure e;
    e.night_day = night;
    e.instant = (night.time_since_epoch().count() * 86400 +
                 static_cast<std::int64_t>((hours - 9) * 3600)) *
                instant_units_per_second;
    return e;
}

TEST(MinimumPoints, TakesTheExposuresOfTheRangeInTimeOrder) {
    // Exposures from 21:00 to 27:00 local, every half hour, taken in
    // reverse; the range 22:00 local to 17:00 UT (26:00 local) keeps 22:00
    // to 26:00 whole.
    std::vector<failure> refusals;
    minimum_points points(*minimum_bound_read("22:00", run_value::minimum_from, refusals),
                          *minimum_bound_read("17:00 UT", run_value::minimum_to, refusals));
    // The magnitudes' last digit is that of the points in the range: those
    // outside it have none written.
    for (double hours = 27; hours >= 21; hours -= 0.5)
        points.take(night_exposure(hours), 9 * 60, hours,
                    hours < 22 || hours > 26 ? 0 : hours == 23.5 ? 2 : 3);
    EXPECT_FALSE(points.time_order());
    EXPECT_EQ(points.decimals(), 2);
    std::vector<double> taken(points.magnitudes().begin(), points.magnitudes().end());
    EXPECT_EQ(taken, (std::vector<double>{22, 22.5, 23, 23.5, 24, 24.5, 25, 25.5, 26}));
    EXPECT_EQ(points.night_first(), night_exposure(21).instant);
    EXPECT_EQ(points.night_last(), night_exposure(27).instant);

    // An instant taken twice is told, and none when every instant differs.
    minimum_points twice({}, {});
    for (const double hours : {23.0, 22.0, 23.0}) twice.take(night_exposure(hours), 9 * 60, 0, 3);
    EXPECT_EQ(twice.time_order(), night_exposure(23).instant);
}

}  // namespace
}  // namespace lumdat
