// Tests of the heliocentric and barycentric Julian Dates against astropy's
// table, and of the reading of a star's position.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "conversion/conversion_error.hpp"
#include "sky/sky_dates.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

// The table and the expected values are in degrees, and the readers and sky_dates_make work in
// radians. This factor converts between the two.
constexpr double degree = std::numbers::pi / 180;

TEST(SkyDates, AgreeWithAstropyWithinATenthOfASecond) {
    // Made by scripts/sky_dates_fixture.py: poles, the ecliptic, both
    // hemispheres, 2000-2099 and about every leap second of the century.
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/sky_dates.tsv");
    // The file path comes from LUMDAT_SOURCE_DIR, so the test runs from any build directory.
    // ASSERT stops the test at once when the file is missing.
    ASSERT_TRUE(in) << "tests/data/sky_dates.tsv";
    std::string line;
    int rows = 0;
    double worst_helio = 0, worst_bary = 0;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' carry no data and are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double ra = 0, dec = 0, jd1 = 0, jd2 = 0, hjd = 0, bjd = 0;
        // Each row holds RA and Dec in degrees, the UTC Julian Date in two parts, jd1 and jd2, and
        // the expected HJD and BJD.
        ASSERT_TRUE(fields >> ra >> dec >> jd1 >> jd2 >> hjd >> bjd) << line;
        // The two-part date keeps the large day count and the small fraction apart, so the
        // fraction is not rounded to the precision left over next to about 2.45 million.
        const sky_dates dates = sky_dates_make({jd1, jd2}, {ra * degree, dec * degree});
        // The large values are subtracted first and the small part added after, so the difference
        // keeps its precision. The result, in days, is multiplied by 86400 to give seconds.
        const double helio = std::abs(
            (dates.heliocentric_utc.whole - hjd + dates.heliocentric_utc.part) * 86400);
        const double bary = std::abs(
            (dates.barycentric_tdb.whole - bjd + dates.barycentric_tdb.part) * 86400);
        // Both dates must lie within 0.1 s of the table.
        EXPECT_LT(helio, 0.1) << line;
        EXPECT_LT(bary, 0.1) << line;
        worst_helio = std::max(worst_helio, helio);
        worst_bary = std::max(worst_bary, bary);
        ++rows;
    }
    // At least 1000 rows are required, so a cut-short or emptied table fails instead of passing on
    // few checks.
    EXPECT_GE(rows, 1000);
    // The worst errors go into gtest's recorded properties, for example in its XML output, so the
    // margin left under 0.1 s can be followed.
    RecordProperty("worst_heliocentric_seconds", std::to_string(worst_helio));
    RecordProperty("worst_barycentric_seconds", std::to_string(worst_bary));
}

TEST(SkyDates, RefusesADateBeforeUtc) {
    try {
        // JD 2430000.5 falls in 1941, before the 1960 limit named in the message, so
        // sky_dates_make must throw.
        sky_dates_make({2430000.5, 0}, {0, 0});  // 1941
        ADD_FAILURE() << "no refusal";
    } catch (const conversion_error& e) {
        // The message gives the date with six decimals and the JD_UTC scale.
        EXPECT_EQ(e.detail(),
                  "the time 2430000.500000 JD_UTC is before 1960, which UTC does not reach");
    }
}

// A sexagesimal right ascension is in hours and is multiplied by 15 to give degrees. A decimal
// right ascension is already in degrees. Two fields, as in "12:30.5", are read as hours and
// minutes.
TEST(SkyPosition, ReadsSexagesimalAndDecimalDegrees) {
    const struct {
        const char* text;
        bool is_declination;
        double degrees;
    } cases[] = {
        {"00:44:18.3", false, (44 + 18.3 / 60) / 60 * 15},
        {"00 44 18.3", false, (44 + 18.3 / 60) / 60 * 15},
        {" 0: 44 :18.3 ", false, (44 + 18.3 / 60) / 60 * 15},
        {"16:34:20.33", false, (16 + (34 + 20.33 / 60) / 60) * 15},
        {"23:59:59.99", false, (23 + (59 + 59.99 / 60) / 60) * 15},
        {"12:30.5", false, (12 + 30.5 / 60) * 15},
        {"11.07625", false, 11.07625},
        {"359.999", false, 359.999},
        {"0", false, 0},
        {"+69:38:07", true, 69 + (38 + 7 / 60.0) / 60},
        {"-05 12 30.5", true, -(5 + (12 + 30.5 / 60) / 60)},
        {"-00:30:00", true, -0.5},
        {"- 0 30", true, -0.5},
        {"90:00:00", true, 90},
        {"-89.9", true, -89.9},
        {"57.16222", true, 57.16222},
    };
    for (const auto& c : cases) {
        const double radians = c.is_declination ? test::value_of(declination_read, c.text)
                                                : test::value_of(right_ascension_read, c.text);
        // The readers return radians, and these are compared in degrees to within 1e-12.
        EXPECT_NEAR(radians / degree, c.degrees, 1e-12) << c.text;
    }
}

TEST(SkyPosition, RefusesMalformedOrOutOfRange) {
    const struct {
        const char* text;
        bool is_declination;
        const char* message;
    } cases[] = {
        {"24:00:00", false,
         "right ascension \"24:00:00\" is out of range: hours 0 to 23, minutes and "
         "seconds below 60"},
        {"12:60:00", false,
         "right ascension \"12:60:00\" is out of range: hours 0 to 23, minutes and "
         "seconds below 60"},
        {"12:30:60", false,
         "right ascension \"12:30:60\" is out of range: hours 0 to 23, minutes and "
         "seconds below 60"},
        {"360", false, "right ascension \"360\" is out of range: degrees 0 to below 360"},
        {"-1.5", false, "right ascension \"-1.5\" is out of range: degrees 0 to below 360"},
        {"", false, "right ascension \"\" is not hours:minutes:seconds or decimal degrees"},
        {"12:30:", false,
         "right ascension \"12:30:\" is not hours:minutes:seconds or decimal degrees"},
        {"12.5:30", false,
         "right ascension \"12.5:30\" is not hours:minutes:seconds or decimal degrees"},
        {"1:2:3:4", false,
         "right ascension \"1:2:3:4\" is not hours:minutes:seconds or decimal degrees"},
        {"-1:00:00", false,
         "right ascension \"-1:00:00\" is not hours:minutes:seconds or decimal degrees"},
        {"12h30m", false,
         "right ascension \"12h30m\" is not hours:minutes:seconds or decimal degrees"},
        {"1e2", false,
         "right ascension \"1e2\" is not hours:minutes:seconds or decimal degrees"},
        // A control character is shown escaped; other characters as typed.
        {"\x1a", false,
         "right ascension \"\\x1A\" is not hours:minutes:seconds or decimal degrees"},
        {"+69°38′", true,
         "declination \"+69°38′\" is not degrees:minutes:seconds or decimal degrees"},
        {"90:00:01", true,
         "declination \"90:00:01\" is out of range: -90 to +90 degrees, minutes and "
         "seconds below 60"},
        {"-90.5", true,
         "declination \"-90.5\" is out of range: -90 to +90 degrees, minutes and "
         "seconds below 60"},
        {"+10:75", true,
         "declination \"+10:75\" is out of range: -90 to +90 degrees, minutes and "
         "seconds below 60"},
        {"--5", true, "declination \"--5\" is not degrees:minutes:seconds or decimal degrees"},
        {"+", true, "declination \"+\" is not degrees:minutes:seconds or decimal degrees"},
        {"5..2", true, "declination \"5..2\" is not degrees:minutes:seconds or decimal degrees"},
        {"nan", true, "declination \"nan\" is not degrees:minutes:seconds or decimal degrees"},
    };
    for (const auto& c : cases) {
        std::vector<failure> refusals;
        // A refused text gives an empty optional and adds a failure to `refusals`.
        const std::optional<double> read = c.is_declination
                                               ? declination_read(c.text, refusals)
                                               : right_ascension_read(c.text, refusals);
        EXPECT_FALSE(read) << "no refusal of " << c.text;
        // Each malformed text must produce exactly one refusal.
        ASSERT_EQ(refusals.size(), 1u) << c.text;
        // The failure names which value was refused, right ascension or declination.
        EXPECT_EQ(refusals[0].value,
                  c.is_declination ? run_value::declination : run_value::right_ascension);
        // failure_words renders the failure as the message text, and the text is quoted as typed,
        // with control characters escaped.
        EXPECT_EQ(failure_words(refusals[0]), c.message);
    }
}

}  // namespace
}  // namespace lumdat
