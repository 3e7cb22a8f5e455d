// Tests of input lines taken as exposures, and of their Julian Date.
#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sky/calendar.hpp"
#include "sky/exposure_read.hpp"
#include "support/line_make.hpp"

namespace lumdat {
namespace {

using test::line_at;
using test::line_make;

// Reads `line` as an exposure, when it is one.
bool exposure_read(const std::string& line, exposure& e) {
    // The line is split into its fields first; whether it is an exposure is judged from those
    // fields alone, never from the raw text.
    line_fields fields;
    line_fields_read(line, fields);
    // On a refusal `e` is left as it was, so callers must test the result before they use `e`.
    if (!is_exposure(fields)) return false;
    // The 9 * 60 matches the nine hours between local time and UT that every expected Julian Date
    // in these tests assumes.
    e = exposure_of(fields, 9 * 60);
    return true;
}

// Returns the Julian Date text of line `line`'s exposure, or "not an
// exposure".
std::string julian_date_of(const std::string& line) {
    exposure e;
    if (!exposure_read(line, e)) return "not an exposure";
    // Thirty-two characters is room enough for a seven-digit day, the point and five decimals.
    char text[32];
    // julian_date_make gives the date as a whole count of 0.00001 day, for example 245154500003.
    // julian_date_write prints that count as "2451545.00003" and returns how many characters it
    // wrote, which sets the string's length.
    return std::string(text, julian_date_write(text, julian_date_make(e.instant)));
}

// ---- The calendar and the Julian Date ----------------------------------

TEST(JulianDate, OfMidExposureInUt) {
    // Expected values from Python's datetime (UT = local - 9 h), rounded to
    // five decimals half away from zero.
    const struct {
        // Each case is printed with its failure, so a wrong row can be found in the test output.
        const char* name;
        std::string start;
        // Expected texts have exactly five decimals, the resolution of julian_date_make.
        const char* julian_date;
    } cases[] = {
        {"J2000.0: 2000-01-01 12:00 UT", "01/01/00 21:00:00 000", "2451545.00000"},
        {"0.16 s: 0.0000185..., rounds down", "01/01/00 21:00:00 .32", "2451545.00000"},
        {"2.16 s is 0.000025 day exactly: a tie, away from zero",
         "01/01/00 21:00:02 .32", "2451545.00003"},
        {"2.155 s, just below the tie", "01/01/00 21:00:02 .31", "2451545.00002"},
        {"the README's example", "23/07/04 02:14:50 030", "2453209.21881"},
        {"mid-exposure at 09:00 local is 00:00 UT of the same date",
         "01/08/04 08:59:50 020", "2453218.50000"},
        {"UT back over the end of July", "01/08/04 08:59:40 020", "2453218.49988"},
        {"UT back over the end of the year", "01/01/05 05:00:00 000", "2453371.33333"},
        {"mid-exposure past local midnight of New Year's Eve",
         "31/12/04 23:59:50 030", "2453371.12506"},
        {"2004-02-28 12:00 UT", "28/02/04 21:00:00 000", "2453064.00000"},
        {"the leap day 2004-02-29", "29/02/04 21:00:00 000", "2453065.00000"},
        {"2004-03-01", "01/03/04 21:00:00 000", "2453066.00000"},
        {"UT back over a leap day into 2004-02-29", "01/03/04 03:00:00 000",
         "2453065.25000"},
        {"2003-02-28", "28/02/03 21:00:00 000", "2452699.00000"},
        {"2003-03-01 follows it at once", "01/03/03 21:00:00 000", "2452700.00000"},
        {"2000 is a leap year", "29/02/00 21:00:00 000", "2451604.00000"},
    };
    // line_at builds a full input line around the date, time and exposure text, so each case goes
    // through the same field reading as real input.
    for (const auto& c : cases)
        EXPECT_EQ(julian_date_of(line_at(c.start)), c.julian_date) << c.name;
}

// The figures in the comment imply 200 instant units per second, since 172.8 units make 0.864 s,
// so 2.16 s is 432 units.
TEST(JulianDate, RoundsHalfAwayFromZeroInWholeUnits) {
    // 0.00001 day is 172.8 instant units: a tie needs 86.4 units beyond a
    // whole count, first met at 432 units (2.16 s). Before noon the tie is
    // at ...99997.5: away from zero is up, as the Julian Date is positive.
    using namespace std::chrono;
    // The count is the instants from 1970-01-01 0 h UT to 2000-01-01 12 h UT, which is J2000.0, JD
    // 2451545.0, or 245154500000 in units of 0.00001 day.
    const std::int64_t noon =
        (sys_days{2000y / 1 / 1}.time_since_epoch().count() * 86400 + 43200) *
        instant_units_per_second;
    const struct {
        // offset is in instant units, added to noon.
        std::int64_t offset;
        // units is the expected Julian Date in units of 0.00001 day.
        std::int64_t units;
    } cases[] = {{0, 245154500000}, {86, 245154500000}, {87, 245154500001},
                 {431, 245154500002}, {432, 245154500003}, {-432, 245154499998},
                 {86400 * instant_units_per_second, 245154600000}};
    // Trace of two cases: 431 / 172.8 = 2.494 rounds to 2, while 432 / 172.8 = 2.5 is a tie and
    // rounds to 3. For -432 the date is ...99997.5, and it goes up to ...99998.
    for (const auto& c : cases)
        EXPECT_EQ(julian_date_make(noon + c.offset), c.units) << c.offset;
    // Instant zero is the Unix epoch, JD 2440587.5.
    EXPECT_EQ(julian_date_make(0), 244058750000);  // 1970-01-01 00:00 UT
}

// ---- Which lines are exposures ----------------------------------------

TEST(ExposureRead, OnlyLinesWithValidFieldsAreExposures) {
    // One valid date and time serves every field-level case, so each failure comes from the one
    // field that case alters.
    const std::string date = "23/07/04 02:14:50 030";
    const struct {
        const char* name;
        std::string line;
        bool is_exposure;
    } cases[] = {
        {"two-decimal layout", line_at(date), true},
        {"three-decimal layout",
         line_make(date, "-8.123", "-9.100", "-10.234", true), true},
        {"blank line", "", false},
        {"only blanks", std::string(60, ' '), false},
        {"a heading", "date     time     exp  check   comp     var", false},
        {"day 00", line_at("00/07/04 02:14:50 030"), false},
        {"day 32", line_at("32/07/04 02:14:50 030"), false},
        {"31 April", line_at("31/04/04 02:14:50 030"), false},
        {"29 February 2001", line_at("29/02/01 02:14:50 030"), false},
        {"29 February 2004", line_at("29/02/04 02:14:50 030"), true},
        {"month 13", line_at("23/13/04 02:14:50 030"), false},
        {"month 00", line_at("23/00/04 02:14:50 030"), false},
        {"year blank", line_at("23/07/   02:14:50 030"), false},
        {"hour 23", line_at("23/07/04 23:59:59 030"), true},
        {"hour 24", line_at("23/07/04 24:14:50 030"), false},
        {"minute 60", line_at("23/07/04 02:60:50 030"), false},
        {"second 60", line_at("23/07/04 02:14:60 030"), false},
        {"one-digit fields with blanks", line_at(" 3/ 7/ 4  2: 4: 5  30"), true},
        {"hour \"0 \"", line_at("23/07/04 0 :14:50 030"), true},
        {"a blank inside the exposure", line_at("23/07/04 02:14:50 3 0"), false},
        {"a letter in the hour", line_at("23/07/04 O2:14:50 030"), false},
        {"hour with a fraction", line_at("23/07/04 2.:14:50 030"), true},
        {"hour 2.5", line_at("23/07/04 .5:14:50 030"), false},
        {"exposure blank", line_at("23/07/04 02:14:50    "), false},
        {"exposure below zero", line_at("23/07/04 02:14:50 -30"), false},
        {"exposure 2.5", line_at("23/07/04 02:14:50 2.5"), true},
        {"exposure with a letter", line_at("23/07/04 02:14:50 3O0"), false},
        {"check star blank", line_make(date, "", "-9.10", "-10.23"), false},
        {"comparison star a dash", line_make(date, "-8.12", "-", "-10.23"), false},
        {"variable with an exponent", line_make(date, "-8.12", "-9.10", "1e3"), false},
        {"variable with two points", line_make(date, "-8.12", "-9.10", "-1.2.3"), false},
        {"signs either way", line_make(date, "+8.12", "-9.10", "+.23"), true},
        {"line cut short in the variable", line_at(date).substr(0, 55), true},
        {"line cut before the variable", line_at(date).substr(0, 51), false},
    };
    // The exposure read is thrown away; only whether the line counts as an exposure is checked.
    for (const auto& c : cases) {
        exposure e;
        EXPECT_EQ(exposure_read(c.line, e), c.is_exposure) << c.name;
    }
}

}  // namespace
}  // namespace lumdat
