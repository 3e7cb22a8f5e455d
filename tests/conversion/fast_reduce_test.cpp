// Tests of the whole-number way for ordinary lines against the general way.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/fast_reduce.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/record_reduce.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/report_lines.hpp"
#include "support/line_make.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

// The whole-number way's numbers for `line`, from its fields, local time
// `offset` minutes ahead of UT.
bool numbers_fast(const std::string& line, bool comparison,
                  std::int64_t reference_thousandths, report_numbers& numbers,
                  int offset = 9 * 60) {
    // The result of line_fields_read is not checked. report_numbers_fast alone decides, from the
    // fields, whether the line is taken.
    line_fields fields;
    line_fields_read(line, fields);
    // The reference comes in thousandths, so 10.0 is 10000 and 11.07 is 11070.
    return report_numbers_fast(fields, comparison, reference_thousandths, offset, numbers);
}

// The general way's numbers for `line`.
report_numbers numbers_general(const std::string& line, bool comparison,
                               double reference, int offset = 9 * 60) {
    // The general way takes the offset in hours: 9 * 60 minutes gives 9.0, and 5 * 60 + 45 gives
    // 5.75.
    return report_numbers_make(record_reduce(line, comparison, reference, offset / 60.0));
}

std::string date_time(int day, int month, int year, int hour, int minute,
                      int second, int exposure) {
    // The formatted text takes 21 characters plus the terminator when every value has its field's
    // width, as the loops below keep them.
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d %03d", day,
                  month, year, hour, minute, second, exposure);
    return text;
}

TEST(FastReduce, AgreesWithTheGeneralWayOverTheCalendarAndTheClock) {
    // Every hour, the ends of minutes and months, leap and common years,
    // the year 2000's New Year, and exposures that carry or end in a half;
    // in local times from UT - 12 h to UT + 14 h, which move the UT day
    // over those ends either way.
    const int days[] = {1, 2, 28, 29, 30, 31};
    const int years[] = {0, 1, 3, 4, 99};
    const int minutes[] = {0, 59};
    const int seconds[] = {0, 30, 59};
    const int exposures[] = {0, 1, 29, 30, 118, 999};
    const int offsets[] = {-12 * 60, -5 * 60, 0, 5 * 60 + 45, 9 * 60, 14 * 60};
    int failures = 0;
    // 6 offsets, 6 days, 12 months, 5 years, 24 hours, 2 minutes, 3 seconds and 6 exposures give
    // 1866240 lines. Every one must be taken, day 31 in a 30-day month among them, and must match
    // the general way.
    for (const int offset : offsets)
    for (const int day : days)
        for (int month = 1; month <= 12; ++month)
            for (const int year : years)
                for (int hour = 0; hour < 24; ++hour)
                    for (const int minute : minutes)
                        for (const int second : seconds)
                            for (const int exposure : exposures) {
                                const std::string line = test::line_make(
                                    date_time(day, month, year, hour, minute,
                                              second, exposure),
                                    "-8.12", "-9.10", "-10.23");
                                report_numbers fast;
                                const bool taken =
                                    numbers_fast(line, true, 10000, fast, offset);
                                if (taken &&
                                    fast == numbers_general(line, true, 10.0, offset))
                                    continue;
                                // Only the first ten lines that differ are reported, to keep the
                                // output short. The total count is checked at the end.
                                if (++failures <= 10)
                                    ADD_FAILURE() << line << " offset " << offset
                                                  << (taken ? "" : ": declined");
                            }
    EXPECT_EQ(failures, 0);
}

TEST(FastReduce, AgreesOnMagnitudesAndDeclinesWhereOnlyDoublesCanTell) {
    struct magnitude_case {
        const char* check;
        const char* comparison;
        const char* variable;
        bool three_decimals;
        bool comparison_reference;
        const char* reference;  // as typed
        bool taken;  // the whole-number way takes the line
    };
    // "10.005" gives -10.23 + 9.10 + 10.005 = 8.875, a tie between 8.87 and 8.88, and is declined.
    // -9.10 against -9.10 gives exactly 10.00 and is declined, while -9.11 gives 9.99 and is
    // taken. "10.0001" has no thousandths, so it is declined before the fast way runs.
    const magnitude_case cases[] = {
        {"-8.12", "-9.10", "-10.23", false, true, "10.0", true},
        {"-8.12", "-9.10", "-10.23", false, false, "10.0", true},
        {"-8.123", "-9.100", "-10.234", true, true, "10.0", true},
        {"8.10", "9.00", "-0.50", false, true, "11.07", true},
        {"8.1", "9.00", "-0.50", false, false, "11.07", false},  // not its shape
        {"-8.12", "-9.10", "-10.23", false, true, "-999999.999", true},
        {"-8.12", "-9.10", "-18.23", false, true, "10.0", true},   // below 1
        {"-8.12", "-9.10", "-20.23", false, true, "10.0", true},   // negative
        {"-8.12", "-9.10", "-9.11", false, true, "10.0", true},    // 9.99
        {"-8.12", "-9.10", "-9.104", false, true, "10.0", false},  // 3 decimals
        {"-8.12", "-0.00", "-10.23", false, true, "10.0", false},  // minus zero
        {"-8.12", "-9.1 ", "-10.23", false, true, "10.0", false},  // one decimal
        {"-8.12", "-9.10", "-10.23", false, true, "-0.0", true},
        {"-8.12", "-9.10", "-9.10", false, true, "10.0", false},   // exactly 10
        {"-8.12", "-9.10", "-10.23", false, true, "10.005", false},  // a tie
        {"-8.12", "-9.10", "-10.23", false, true, "10.0001", false},
        {"-8.12", "-9.10", "-10.2x", false, true, "10.0", false},
        {"-8.12", "+9.10", "-10.23", false, true, "10.0", false},
        {"-8.12", "- 9.1", "-10.23", false, true, "10.0", false},
    };
    const std::string start = "23/07/04 02:14:50 030";
    for (const magnitude_case& c : cases) {
        const std::string line = test::line_make(
            start, c.check, c.comparison, c.variable, c.three_decimals);
        SCOPED_TRACE(line + " R " + c.reference);
        const reference_magnitude reference = test::reference_of(c.reference);
        report_numbers fast;
        // Without thousandths, numbers_fast is not called and the line counts as not taken.
        const bool taken =
            reference.thousandths && numbers_fast(line, c.comparison_reference,
                                                  *reference.thousandths, fast);
        EXPECT_EQ(taken, c.taken);
        if (taken) {
            EXPECT_TRUE(fast == numbers_general(line, c.comparison_reference,
                                                reference.value));
        }
    }
}

TEST(FastReduce, TakesTheLinesOfTheSampleNightAndOfThePhotometryProgram) {
    // LUMDAT_SOURCE_DIR is joined to the path at compile time. The file is opened in binary mode,
    // so each CR is kept in the line and stripped by hand.
    std::ifstream sample(LUMDAT_SOURCE_DIR "/examples/lumdat.txt",
                         std::ios::binary);
    ASSERT_TRUE(sample);
    std::vector<std::string> lines;
    for (std::string line; std::getline(sample, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    // The photometry program leaves the three-decimal comparison star's
    // magnitude one column short of its field's end.
    lines.push_back(
        "01/03/04 01:00:00 060        -8.123      -9.100      -10.234");
    for (const std::string& line : lines) {
        // Each line must be taken with the reference applied to either star, and must match the
        // general way.
        for (const bool comparison : {true, false}) {
            report_numbers fast;
            ASSERT_TRUE(numbers_fast(line, comparison, 11070, fast))
                << line;
            EXPECT_TRUE(fast == numbers_general(line, comparison, 11.07)) << line;
        }
    }
}

TEST(FastReduce, DeclinesLinesOutOfTheOrdinary) {
    // These lines are declined: an empty line, a line with no magnitudes, a variable with one
    // decimal, day 00, month 13, hour 24, minute 60, a day padded with a space, a point in the
    // seconds and an exposure padded with a space.
    const char* lines[] = {
        "",
        "23/07/04 02:14:50 030",
        "23/07/04 02:14:50 030        -8.12       -9.10     -10.2",
        "00/07/04 02:14:50 030        -8.12       -9.10     -10.23",
        "23/13/04 02:14:50 030        -8.12       -9.10     -10.23",
        "23/07/04 24:14:50 030        -8.12       -9.10     -10.23",
        "23/07/04 02:60:50 030        -8.12       -9.10     -10.23",
        " 3/07/04 02:14:50 030        -8.12       -9.10     -10.23",
        "23/07/04 02:14:5. 030        -8.12       -9.10     -10.23",
        "23/07/04 02:14:50  30        -8.12       -9.10     -10.23",
    };
    for (const char* line : lines) {
        report_numbers numbers;
        EXPECT_FALSE(numbers_fast(line, true, 10000, numbers)) << line;
    }
}

TEST(FastReduce, ReferenceMagnitudeAsThousandths) {
    const struct {
        const char* text;
        std::optional<std::int64_t> thousandths;
    } cases[] = {
        {"10.0", 10000},        {"11.07", 11070},     {"-0.005", -5},
        {"1000000", 1000000000}, {"10.0000", 10000},  {"10.0005", std::nullopt},
        {"0.1", 100},           {" 1 2 . 5 ", 12500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::reference_of(c.text).thousandths, c.thousandths) << c.text;
}

}  // namespace
}  // namespace lumdat
