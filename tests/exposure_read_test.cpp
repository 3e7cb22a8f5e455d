// Tests of the strict reading of input lines as exposures, the calendar and
// the Julian Date.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "calendar.hpp"
#include "exposure_read.hpp"
#include "fixed_point.hpp"
#include "line_make.hpp"

namespace lumdat {
namespace {

using test::line_make;

// A two-decimal line with the README's magnitudes and the given start.
std::string line_at(const std::string& start) {
    // Leaves out line_make's three-decimal flag, so every line built here takes the two-decimal
    // layout.
    return line_make(start, "-8.12", "-9.10", "-10.23");
}

// Returns the Julian Date text of line `line`'s exposure, or "not an
// exposure".
std::string julian_date_of(const std::string& line) {
    // exposure_read fills e and returns whether the line is an exposure, so a refused line gives a
    // text that no case expects, and the refusal shows as a mismatch.
    exposure e;
    if (!exposure_read(line, e)) return "not an exposure";
    // julian_date_make gives the date as a whole count of 0.00001 day, so J2000.0 is 245154500000;
    // julian_date_write puts the point five places in and returns the length written.
    char text[32];
    return std::string(text, julian_date_write(text, julian_date_make(e.instant)));
}

// ---- The calendar and the Julian Date ----------------------------------

TEST(Calendar, DaysCountOneByOneOverTheWholeCentury) {
    // Every real date of 1999-12-31 to 2100-01-01 follows the one before by
    // one day, and comes back from its day number.
    std::int64_t previous = days_from_civil({1999, 12, 31});
    // Counts the 29 Februaries met, so the loop is also shown to skip 2100-02-29: 2100 is
    // divisible by 100 but not by 400.
    int leap_days = 0;
    for (int year = 2000; year <= 2100; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                if (!is_real_date(year, month, day)) continue;
                // The loop runs through 2100 only to reach 2100-01-01, the last date the test
                // takes.
                if (year == 2100 && !(month == 1 && day == 1)) continue;
                const std::int64_t days = days_from_civil({year, month, day});
                // ASSERT rather than EXPECT stops at the first break, since a missed or doubled
                // day would put every later date off by one too.
                ASSERT_EQ(days, previous + 1) << year << "-" << month << "-" << day;
                const civil_date back = civil_from_days(days);
                ASSERT_EQ(back.year, year);
                ASSERT_EQ(back.month, month);
                ASSERT_EQ(back.day, day);
                leap_days += month == 2 && day == 29;
                previous = days;
            }
    EXPECT_EQ(leap_days, 25);  // 2000, 2004, ..., 2096
    // Day 0 is 1970-01-01; 2000-01-01 is 30 × 365 + 7 leap days (1972 to 1996) = 10957.
    EXPECT_EQ(days_from_civil({1970, 1, 1}), 0);
    EXPECT_EQ(days_from_civil({2000, 1, 1}), 10957);
}

// Covers the leap rules (2004 divisible by 4, 2000 by 400, 2100 by 100 only) and each field one
// past its range at both ends.
TEST(Calendar, RealDates) {
    const struct {
        int year, month, day;
        bool real;
    } cases[] = {
        {2004, 2, 29, true},  {2000, 2, 29, true},  {2001, 2, 29, false},
        {2100, 2, 29, false}, {2003, 2, 28, true},  {2004, 4, 31, false},
        {2004, 12, 31, true}, {2004, 13, 1, false}, {2004, 0, 1, false},
        {2004, 1, 0, false},  {2004, 1, 32, false}, {2004, 6, 30, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_real_date(c.year, c.month, c.day), c.real)
            << c.year << "-" << c.month << "-" << c.day;
}

// The start field is day/month/year, local hour, then the exposure in seconds; mid-exposure is the
// start plus half of it: 08:59:50 with 020 gives 09:00:00 local, which is 00:00 UT.
TEST(JulianDate, OfMidExposureInUt) {
    // Expected values from Python's datetime (UT = local - 9 h), rounded to
    // five decimals half away from zero.
    const struct {
        const char* name;
        std::string start;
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
    // Each start goes through a whole line and exposure_read, so the calendar, the nine-hour shift
    // and the rounding are tested together.
    for (const auto& c : cases)
        EXPECT_EQ(julian_date_of(line_at(c.start)), c.julian_date) << c.name;
}

TEST(JulianDate, RoundsHalfAwayFromZeroInWholeUnits) {
    // 0.00001 day is 172.8 instant units: a tie needs 86.4 units beyond a
    // whole count, first met at 432 units (2.16 s). Before noon the tie is
    // at ...99997.5: away from zero is up, as the Julian Date is positive.
    const std::int64_t noon = (days_from_civil({2000, 1, 1}) * 86400 + 43200) *
                              instant_units_per_second;
    // offset is in instant units past noon of 2000-01-01; units is the expected Julian Date in
    // 0.00001 day. With 172.8 units a step, 86 and 87 fall on either side of the half step at
    // 86.4; 431 is below the tie at 432.
    const struct {
        std::int64_t offset;
        std::int64_t units;
    } cases[] = {{0, 245154500000}, {86, 245154500000}, {87, 245154500001},
                 {431, 245154500002}, {432, 245154500003}, {-432, 245154499998},
                 {instant_units_per_day, 245154600000}};
    for (const auto& c : cases)
        EXPECT_EQ(julian_date_make(noon + c.offset), c.units) << c.offset;
    // Instant 0 is 1970-01-01 00:00 UT, the same zero as days_from_civil, so JD 2440587.5.
    EXPECT_EQ(julian_date_make(0), 244058750000);  // 1970-01-01 00:00 UT
}

// ---- Which lines are exposures ----------------------------------------

TEST(ExposureRead, OnlyLinesWithValidFieldsAreExposures) {
    // The fields stand at fixed places. A line cut inside the variable still reads, but one cut
    // before the variable does not.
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
    // A fresh exposure each time, and only the yes or no is compared; what is read is checked in
    // the next test.
    for (const auto& c : cases) {
        exposure e;
        EXPECT_EQ(exposure_read(c.line, e), c.is_exposure) << c.name;
    }
}

// Magnitudes keep the units and decimals as typed, not a rounded double, so "-9.10" comes back
// with its trailing zero.
TEST(ExposureRead, KeepsTheMagnitudesAsWritten) {
    const struct {
        std::string line;
        const char* check;
        const char* comparison;
        const char* variable;
    } cases[] = {
        {line_at("23/07/04 02:14:50 030"), "-8.12", "-9.10", "-10.23"},
        {line_make("23/07/04 02:14:50 030", "-8.123", "-9.100", "-10.234", true),
         "-8.123", "-9.100", "-10.234"},
        {line_make("23/07/04 02:14:50 030", "+8.1", "-.5", "10"), "8.1", "-0.5", "10"},
        {line_make("23/07/04 02:14:50 030", "-0.00", "007.", "9"), "0.00", "7", "9"},
    };
    // The last two cases show the rewriting: a plus sign and a zero's minus sign are dropped, a
    // missing leading zero is added, leading zeros go, and "7." has no decimals.
    for (const auto& c : cases) {
        exposure e;
        ASSERT_TRUE(exposure_read(c.line, e)) << c.line;
        char text[32];
        // decimal_write writes into text and returns the length written; the one buffer is reused
        // for each field.
        EXPECT_EQ(std::string(text, decimal_write(text, e.check)), c.check);
        EXPECT_EQ(std::string(text, decimal_write(text, e.comparison)), c.comparison);
        EXPECT_EQ(std::string(text, decimal_write(text, e.variable)), c.variable);
    }
}

// Every mix of the lists below, 9 × 7 × 5 × 9 × 6 × 9 = 153090 lines, is read by the fixed-place
// reader and the general one.
TEST(ExposureRead, FieldsAtTheirPlacesReadAsTheGeneralReadersReadThem) {
    // The photometry program's lines, and lines that are almost its own,
    // over the calendar's and the clock's ends: both routes find the same.
    const char* days[] = {"00", "01", "28", "29", "30", "31", "32", " 1", "1 "};
    const char* months[] = {"00", "01", "02", "04", "12", "13", " 2"};
    const char* years[] = {"00", "01", "04", "99", " 4"};
    const char* times[] = {"00:00:00", "09:59:59", "10:00:00", "23:59:59",
                           "24:00:00", "12:60:00", "12:00:60", " 9:05:07",
                           "1a:00:00"};
    const char* exposures[] = {"000", "030", "999", " 30", "2.5", "-30"};
    const struct {
        const char* check;
        const char* comparison;
        const char* variable;
        bool three_decimals;
    } magnitudes[] = {
        {"-8.12", "-9.10", "-10.23", false},
        {"-8.123", "-9.100", "-10.234", true},
        {"8.12", "19.10", "0.05", false},
        {"-0.00", "0.00", "-0.01", false},
        {"+8.12", "-9.1", "-.23", false},
        {"-8.12", "-9.10", "-1.234", false},
        {"-8.1 2", "- 9.10", "10", false},
        {"-8.12", "-9.10", "-10.23", true},
        {"-8.123", "-9.100", "-10.234", false},
    };
    // Counts every disagreement but reports only the first ten lines, so a broken reader cannot
    // flood the output; the final EXPECT still fails on any count.
    int differences = 0;
    for (const char* day : days)
        for (const char* month : months)
            for (const char* year : years)
                for (const char* time : times)
                    for (const char* length : exposures)
                        for (const auto& m : magnitudes) {
                            const std::string line = line_make(
                                std::string(day) + "/" + month + "/" + year +
                                    " " + time + " " + length,
                                m.check, m.comparison, m.variable,
                                m.three_decimals);
                            exposure plain, general;
                            const bool is_plain = exposure_read(line, plain);
                            // The readers agree when both refuse, or when both accept and read
                            // equal exposures; a refused line's exposure is never compared.
                            if (is_plain == exposure_read_general(line, general) &&
                                (!is_plain || plain == general))
                                continue;
                            if (++differences <= 10) ADD_FAILURE() << line;
                        }
    EXPECT_EQ(differences, 0);
}

// Blanks or tabs around the number, a sign and a point are allowed. 123456789 is taken but
// 1234567890 is refused, though it fits an int32_t, so the limit lies below the type's range.
TEST(DecimalRead, StrictNumbers) {
    const struct {
        const char* text;
        bool is_number;
        std::int32_t units;
        int decimals;
    } cases[] = {
        {" -9.10", true, -910, 2}, {"\t3\t", true, 3, 0},  {"+.5", true, 5, 1},
        {"7.", true, 7, 0},        {"-0", true, 0, 0},      {"123456789", true, 123456789, 0},
        {"", false, 0, 0},         {"  ", false, 0, 0},     {"-", false, 0, 0},
        {".", false, 0, 0},        {"+-1", false, 0, 0},    {"1 2", false, 0, 0},
        {"1e3", false, 0, 0},      {"1,5", false, 0, 0},    {"1234567890", false, 0, 0},
        {"1.2.", false, 0, 0},     {"- 1", false, 0, 0},
    };
    // ASSERT on the yes or no, since units and decimals mean nothing for a refused text.
    for (const auto& c : cases) {
        decimal_field field;
        ASSERT_EQ(decimal_read(c.text, field), c.is_number) << '"' << c.text << '"';
        if (!c.is_number) continue;
        EXPECT_EQ(field.units, c.units) << c.text;
        EXPECT_EQ(field.decimals, c.decimals) << c.text;
    }
}

// The sign comes from the flag, not the units, so a negative zero writes no minus; small units are
// padded with zeros after the point, as 5 with 3 decimals gives 0.005.
TEST(FixedPointWrite, SignDigitsAndPoint) {
    const struct {
        bool negative;
        std::uint64_t units;
        int decimals;
        const char* text;
    } cases[] = {
        {false, 0, 0, "0"},          {true, 0, 2, "0.00"},
        {true, 910, 2, "-9.10"},     {false, 5, 1, "0.5"},
        {false, 5, 3, "0.005"},      {false, 8870, 3, "8.870"},
        {false, 10000, 2, "100.00"}, {false, 123456789, 9, "0.123456789"},
        {false, 245154500003, 5, "2451545.00003"},
        {true, 9223372036854775807u, 0, "-9223372036854775807"},
        {false, 9223372036854775807u, 9, "9223372036.854775807"},
    };
    // 48 chars hold the widest cases: 19 digits of the largest int64_t, with a sign or a point.
    for (const auto& c : cases) {
        char text[48];
        EXPECT_EQ(std::string(text, fixed_point_write(text, c.negative, c.units,
                                                      c.decimals)),
                  c.text);
    }
}

}  // namespace
}  // namespace lumdat
