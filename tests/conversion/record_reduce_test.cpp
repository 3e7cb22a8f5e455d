// Tests of reducing one input line to an observation.
#include <string>

#include <gtest/gtest.h>

#include "conversion/conversion_error.hpp"
#include "conversion/month_days.hpp"
#include "conversion/record_reduce.hpp"
#include "support/line_make.hpp"

namespace lumdat {
namespace {

using test::line_make;

// One input line and the observation fields expected from it; year is the two-digit year, so 2004
// is 4 and 1999 is -1.
struct reduce_case {
    const char* name;
    std::string line;
    double year, month, day, hour, minute, second, ut_day;
};

// Traced on the first case: 02:14:50 is before hour 10, so the night date is the day before (22)
// and the hour becomes 26; the mid-exposure second is 50 + 30/2 = 65, carried to minute 15, second
// 5; ut_day is 22 + ((26 - 9) + (15 + 5/60)/60)/24 = 22.718808. Day 0 means the last day of the
// month before, and ut_day is not wrapped at a month's end (32.020833).
TEST(RecordReduce, NightDateAndMidExposureTime) {
    const reduce_case cases[] = {
        {"example line", "23/07/04 02:14:50 030", 4, 7, 22, 26, 15, 5,
         22.718808},
        {"leap February", "01/03/04 01:00:00 000", 4, 2, 29, 25, 0, 0,
         29.666667},
        {"common February", "01/03/01 01:00:00 000", 1, 2, 28, 25, 0, 0,
         28.666667},
        {"over New Year", "01/01/05 05:00:00 000", 4, 12, 31, 29, 0, 0,
         31.833333},
        {"before the year 2000", "01/01/00 05:00:00 000", -1, 12, 31, 29, 0,
         0, 31.833333},
        {"hour 10 stays", "15/06/04 10:00:00 000", 4, 6, 15, 10, 0, 0,
         15.041667},
        {"09:59 goes back a day", "15/06/04 09:59:00 000", 4, 6, 14, 33, 59, 0,
         15.040972},
        {"UT past the month's end", "01/08/04 09:30:00 000", 4, 7, 31, 33, 30,
         0, 32.020833},
        {"day read as 0", "00/05/04 12:00:00 000", 4, 4, 30, 12, 0, 0,
         30.125},
        {"day 0 in January", "00/01/04 12:00:00 000", 3, 12, 31, 12, 0, 0,
         31.125},
        {"seconds carry", "15/06/04 20:10:50 030", 4, 6, 15, 20, 11, 5,
         15.466030},
        {"half second stays", "15/06/04 20:10:45 029", 4, 6, 15, 20, 10, 59.5,
         15.465966},
        {"minutes carry into hour 34", "01/08/04 09:59:50 030", 4, 7, 31, 34, 0,
         5, 32.041725},
        {"long exposure carries nine times", "15/06/04 20:10:50 999", 4, 6, 15, 20,
         19, 9.5, 15.471638},
        {"blank line", "", 0, 0, -1, 24, 0, 0, -0.375},
    };
    for (const reduce_case& c : cases) {
        SCOPED_TRACE(c.name);
        // 10.0 is the reference magnitude; these cases check only the date and time fields.
        const obs_record r = record_reduce(c.line, true, 10.0);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.day, c.day);
        EXPECT_EQ(r.hour, c.hour);
        EXPECT_EQ(r.minute, c.minute);
        EXPECT_EQ(r.second, c.second);
        // The expected UT days are written to six decimals, so a tolerance of 5e-7 covers only
        // their rounding.
        EXPECT_NEAR(r.ut_day, c.ut_day, 5e-7);
    }
}

TEST(RecordReduce, UtDayFollowsItsFormulaToTheLastBit) {
    const obs_record r = record_reduce("23/07/04 02:14:50 030", true, 10.0);
    // Compared exactly rather than within a tolerance, so ut_day must come from these operations
    // in this order, with 9 hours taken from the night hour.
    EXPECT_EQ(r.ut_day, 22.0 + ((26.0 - 9) + (15.0 + 5.0 / 60) / 60) / 24);
}

struct magnitude_case {
    const char* name;
    std::string line;
    bool comparison;
    const char* reference_text;
    double magnitude;
    int decimals;
};

TEST(RecordReduce, MagnitudeAgainstTheChosenReference) {
    const std::string start = "23/07/04 02:14:50 030";
    std::string marked = line_make(start, "-8.12", "-9.10", "-10.23");
    // Index 34 is column 35; a mark there selects three decimals.
    marked[34] = 'x';
    const magnitude_case cases[] = {
        {"comparison star", line_make(start, "-8.12", "-9.10", "-10.23"), true,
         "10.0", 8.87, 2},
        {"check star", line_make(start, "-8.12", "-9.10", "-10.23"), false,
         "10.0", 7.89, 2},
        {"three decimals",
         line_make(start, "-8.123", "-9.100", "-10.234", true), true, "10.0",
         8.866, 3},
        {"three decimals, check star",
         line_make(start, "-8.123", "-9.100", "-10.234", true), false, "10.0",
         7.889, 3},
        {"reference typed with blanks",
         line_make(start, "-8.12", "-9.10", "-10.23"), true, " 1 2 . 5",
         11.37, 2},
        {"reference without a number",
         line_make(start, "-8.12", "-9.10", "-10.23"), true, "abc", -1.13, 2},
        {"short line: three decimals, missing fields 0", start, true, "10.0",
         10.0, 3},
        {"blank line", "", true, "10.0", 10.0, 3},
        {"mark in column 35 selects three decimals",
         marked, true, "10.0", 19.33, 3},
    };
    for (const magnitude_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference is passed as text here, so reading it is under test as well.
        const obs_record r =
            record_reduce(c.line, c.comparison, std::string(c.reference_text));
        EXPECT_NEAR(r.magnitude, c.magnitude, 1e-9);
        EXPECT_EQ(r.decimals, c.decimals);
    }
}

TEST(RecordReduce, MonthThatIsNoneFailsNamingTheLinesField) {
    struct month_case {
        const char* line;
        const char* message;
    };
    const month_case cases[] = {
        // Month 0 moves back to -1.
        {"00/00/04 12:00:00 000", "month 00 is not a month (01 to 12)"},
        // Month 13 after the move back from day 0.
        {"01/14/04 05:00:00 000", "month 14 is not a month (01 to 12)"},
        // -0.5 rounds away from zero to -1.
        {"00/.5/04 12:00:00 000", "month .5 is not a month (01 to 12)"},
        {"01/ 0/04 05:00:00 000", "month 0 is not a month (01 to 12)"},
        {"01", "the month is blank (01 to 12)"},
    };
    for (const month_case& c : cases) {
        try {
            record_reduce(c.line, true, 10.0);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const conversion_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.line;
            EXPECT_EQ(e.line(), 0u);
        }
    }
}

// Day 0 moves the date back into month 12, so month 13 is accepted here and ends as 31 December.
TEST(RecordReduce, MonthThirteenRollsBackIntoTheTable) {
    const obs_record r = record_reduce("00/13/04 12:00:00 000", true, 10.0);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 31);
}

}  // namespace
}  // namespace lumdat

namespace lumdat {
namespace {

// Slots 0 to 12 are valid and -1 means out of range; halves round away from zero, so 0.5 is slot
// 1, while -0.5 and 12.5 fall outside.
TEST(MonthSlotFind, RoundsHalvesAwayFromZeroAndChecksTheBounds) {
    const struct {
        double month;
        int slot;
    } cases[] = {{0, 0}, {1, 1}, {12, 12}, {0.5, 1}, {11.5, 12}, {0.49, 0},
                 {-0.4, 0}, {-0.5, -1}, {12.5, -1}, {13, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(month_slot_find(c.month), c.slot) << "month " << c.month;
}

// The year is the two-digit one: 4 and 0 (2000) are leap years, while 1 and -1 (1999) are not;
// months other than February keep their length.
TEST(MonthLengthGet, LeapRuleOnTheTwoDigitYear) {
    EXPECT_EQ(month_length_get(2, 4), 29);
    EXPECT_EQ(month_length_get(2, 0), 29);
    EXPECT_EQ(month_length_get(2, 1), 28);
    EXPECT_EQ(month_length_get(2, -1), 28);
    EXPECT_EQ(month_length_get(3, 4), 31);
    EXPECT_EQ(month_length_get(4, 4), 30);
}

}  // namespace
}  // namespace lumdat
