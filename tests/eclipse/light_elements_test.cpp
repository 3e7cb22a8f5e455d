// Tests of the light elements: their reading, and the cycle and O-C of a
// minimum against exact arithmetic and astropy, within one time scale and
// across two.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "eclipse/light_elements.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

constexpr double degree = std::numbers::pi / 180;

light_elements elements_of(std::string_view text) {
    return test::value_of(light_elements_read, text);
}

// The words of the first refusal of `text` as light elements.
std::string elements_refusal(std::string_view text) {
    std::vector<failure> refusals;
    if (light_elements_read(text, refusals)) return "accepted";
    return failure_words(refusals.at(0));
}

TEST(LightElements, AgreeWithExactArithmeticAndAstropy) {
    // Made by scripts/light_elements_fixture.py: E and O - C in exact
    // rational arithmetic on the decimal texts; the minima on the other
    // scale than the epoch taken to it with astropy.
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/light_elements.tsv");
    ASSERT_TRUE(in) << "tests/data/light_elements.tsv";
    std::string line;
    int converted = 0, given = 0, secondaries = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string elements_text, time_text, scale_name, type_given, o_minus_c_6, note;
        double ra = 0, dec = 0, cycle = 0, o_minus_c = 0;
        std::string observed_text;
        ASSERT_TRUE(fields >> elements_text >> time_text >> scale_name >> type_given >> ra >>
                    dec >> cycle >> observed_text >> o_minus_c >> o_minus_c_6)
            << line;
        std::getline(fields >> std::ws, note);
        const light_elements elements = elements_of(elements_text);
        const auto time = julian_date_read(time_text);
        const auto scale = time_scale_find(scale_name);
        ASSERT_TRUE(time && scale) << line;
        std::optional<minimum_type> type;
        if (type_given != "-") type = test::value_of(minimum_type_read, type_given);
        const auto found = minimum_cycle_find(*time, *scale, type, elements,
                                              sky_position{ra * degree, dec * degree});
        ASSERT_TRUE(std::holds_alternative<minimum_cycle>(found)) << line;
        const minimum_cycle& c = std::get<minimum_cycle>(found);
        EXPECT_EQ(c.cycle, cycle) << line;
        EXPECT_EQ(c.type, cycle == std::floor(cycle) ? minimum_type::primary
                                                     : minimum_type::secondary)
            << line;
        // Within one scale only the doubles' last digits differ; across two,
        // astropy's light time and ours (both ERFA's ephemeris) differ by
        // less than a microsecond.
        const bool is_converted = note == "converted";
        EXPECT_NEAR(c.o_minus_c, o_minus_c, is_converted ? 2e-11 : 1e-12) << line;
        // The written O - C is the exact sum's, ties (such as 0.0015335)
        // included, where the time is on the epoch's scale as written.
        if (!is_converted) {
            const std::string sign = o_minus_c_6[0] == '-' ? "" : "+";
            EXPECT_EQ(o_minus_c_text(o_minus_c_units(c, elements)), sign + o_minus_c_6) << line;
        }
        const double observed_less_computed = (c.observed.whole - c.computed.whole) +
                                              (c.observed.part - c.computed.part);
        EXPECT_NEAR(observed_less_computed, c.o_minus_c, 1e-11) << line;
        converted += is_converted;
        given += type.has_value();
        secondaries += c.type == minimum_type::secondary;
    }
    EXPECT_GE(converted, 12);
    EXPECT_GE(given, 3);
    EXPECT_GE(secondaries, 10);
}

TEST(LightElements, ConvertBetweenScalesBothWays) {
    // An HJD taken to BJD_TDB and back is the same date: the iteration
    // finds the one UTC instant of both.
    const sky_position star{42.23125 * degree, 69.63528 * degree};
    for (const double days : {2440000.123456, 2457754.499995, 2460000.9, 2480000.25}) {
        const two_part_date hjd{std::floor(days), days - std::floor(days)};
        const two_part_date bjd =
            date_convert(hjd, time_scale::hjd_utc, time_scale::bjd_tdb, star);
        const two_part_date back =
            date_convert(bjd, time_scale::bjd_tdb, time_scale::hjd_utc, star);
        EXPECT_NEAR((back.whole - hjd.whole) + (back.part - hjd.part), 0, 1e-13) << days;
        // BJD_TDB runs ahead of the HJD (UTC) by the leap seconds and 32.184 s,
        // give or take the Sun's few seconds about the barycentre.
        const double ahead = ((bjd.whole - hjd.whole) + (bjd.part - hjd.part)) * 86400;
        EXPECT_GT(ahead, 32.184 + 8 - 5) << days;
        EXPECT_LT(ahead, 32.184 + 37 + 5) << days;
    }
}

TEST(LightElements, ReadTheirForms) {
    const struct {
        const char* text;
        double epoch, period;
        time_scale scale;
    } cases[] = {
        {"2443200.3063,1.1952478", 2443200.3063, 1.1952478, time_scale::bjd_tdb},
        {"2443200.3063, 1.1952478, HJD", 2443200.3063, 1.1952478, time_scale::hjd_utc},
        {" 2443200.3063 ,1.1952478,bjd_tdb", 2443200.3063, 1.1952478, time_scale::bjd_tdb},
        {"2400000,0.001,hjd", 2400000, 0.001, time_scale::hjd_utc},
        {"2600000.,99999.9", 2600000, 99999.9, time_scale::bjd_tdb},
    };
    for (const auto& c : cases) {
        const light_elements e = elements_of(c.text);
        EXPECT_EQ(e.epoch.days(), c.epoch) << c.text;
        EXPECT_EQ(e.period, c.period) << c.text;
        EXPECT_EQ(e.scale, c.scale) << c.text;
        // Written back, they read as the same.
        const light_elements again = elements_of(light_elements_text(e));
        EXPECT_EQ(again.epoch.whole, e.epoch.whole) << c.text;
        EXPECT_EQ(again.epoch.part, e.epoch.part) << c.text;
        EXPECT_EQ(again.period, e.period) << c.text;
        EXPECT_EQ(again.scale, e.scale) << c.text;
    }
    EXPECT_EQ(light_elements_text(elements_of("2443200.3063,1.1952478")),
              "2443200.3063,1.1952478,BJD_TDB");
    EXPECT_EQ(light_elements_text(elements_of("2450000,3.5,hjd")), "2450000,3.5,HJD");
}

TEST(LightElements, RefuseMalformedTextsInWords) {
    const struct {
        const char* text;
        const char* words;
    } cases[] = {
        {"2443200.3063", "light elements \"2443200.3063\" are not M0,P or M0,P,SCALE"},
        {"", "light elements \"\" are not M0,P or M0,P,SCALE"},
        {"1,2,HJD,4", "light elements \"1,2,HJD,4\" are not M0,P or M0,P,SCALE"},
        {"43200.3063,1.19",
         "light elements \"43200.3063,1.19\": the epoch M0 \"43200.3063\" is not a Julian Date "
         "from 2400000 to 2600000"},
        {"-2443200.3,1.19",
         "light elements \"-2443200.3,1.19\": the epoch M0 \"-2443200.3\" is not a Julian "
         "Date from 2400000 to 2600000"},
        {"2443200.3e0,1.19",
         "light elements \"2443200.3e0,1.19\": the epoch M0 \"2443200.3e0\" is not a Julian "
         "Date from 2400000 to 2600000"},
        {"2443200.3,0", "light elements \"2443200.3,0\": the period P \"0\" is not a number of "
                        "days from 0.001 to below 100000"},
        {"2443200.3,-1.2", "light elements \"2443200.3,-1.2\": the period P \"-1.2\" is not a "
                           "number of days from 0.001 to below 100000"},
        {"2443200.3,1d", "light elements \"2443200.3,1d\": the period P \"1d\" is not a number "
                         "of days from 0.001 to below 100000"},
        {"2443200.3,1.2,TT",
         "light elements \"2443200.3,1.2,TT\": the scale \"TT\" is not BJD_TDB or HJD"},
        {"2443200.3,1.2,JD_UTC",
         "light elements \"2443200.3,1.2,JD_UTC\": the scale \"JD_UTC\" is not BJD_TDB or HJD"},
        {"2443200.3,1.2,BJD",
         "light elements \"2443200.3,1.2,BJD\": the scale \"BJD\" is not BJD_TDB or HJD"},
    };
    for (const auto& c : cases) EXPECT_EQ(elements_refusal(c.text), c.words) << c.text;
    // Every field at fault is told.
    std::vector<failure> refusals;
    EXPECT_FALSE(light_elements_read("1,0,TT", refusals));
    EXPECT_EQ(refusals.size(), 3u);
}

TEST(LightElements, RefuseAJulianDateInUtcAndAMissingPosition) {
    const light_elements elements = elements_of("2443200.3063,1.1952478,HJD");
    const two_part_date time{2459960, 0.086888};
    const std::string words = "the star's position is needed for light elements";
    const auto jd = minimum_cycle_find(time, time_scale::jd_utc, {}, elements,
                                       sky_position{0.7, 1.2});
    ASSERT_TRUE(std::holds_alternative<failure>(jd));
    EXPECT_EQ(failure_words(std::get<failure>(jd)), words);
    const auto unplaced = minimum_cycle_find(time, time_scale::bjd_tdb, {}, elements, {});
    ASSERT_TRUE(std::holds_alternative<failure>(unplaced));
    EXPECT_EQ(failure_words(std::get<failure>(unplaced)), words);
    // On the epoch's own scale the position is not needed.
    EXPECT_TRUE(std::holds_alternative<minimum_cycle>(
        minimum_cycle_find(time, time_scale::hjd_utc, {}, elements, {})));
    // A time before 1960 cannot be taken through UTC to the epoch's scale:
    // refused, not thrown (found by values_fuzz in a table of minima).
    const auto old = minimum_cycle_find({2426101, 0.321}, time_scale::bjd_tdb, {}, elements,
                                        sky_position{0.7, 1.2});
    ASSERT_TRUE(std::holds_alternative<failure>(old));
    EXPECT_EQ(failure_words(std::get<failure>(old)),
              "the time 2426101.321000 BJD_TDB is before 1960, which UTC does not reach");
}

TEST(MinimumType, ReadsPrimaryOrSecondary) {
    EXPECT_EQ(test::value_of(minimum_type_read, "primary"), minimum_type::primary);
    EXPECT_EQ(test::value_of(minimum_type_read, "Secondary"), minimum_type::secondary);
    std::vector<failure> refusals;
    EXPECT_FALSE(minimum_type_read("p", refusals));
    EXPECT_EQ(failure_words(refusals.at(0)), "minimum type \"p\" is not primary or secondary");
}

}  // namespace
}  // namespace lumdat
