// Tests of the std and vsnet report lines.
#include <string>

#include <gtest/gtest.h>

#include "conversion/record_reduce.hpp"
#include "conversion/report_lines.hpp"
#include "support/line_make.hpp"

namespace lumdat {
namespace {

using test::line_make;

// One input line, which star it is measured against, and the exact std and vsnet lines expected
// for the star name CASRZ, band Rc and code Abc.
struct lines_case {
    const char* name;
    std::string line;
    bool comparison;
    const char* std_line;
    const char* vsnet_line;
};

// The std line writes 20, the two-digit year (year -1 gives 1999), month, night day, then hour,
// minute and second, with the hour past 24. The vsnet line turns the UT day into a calendar date
// with five decimals, moving past the end of a month or year.
TEST(ReportLines, WriteBothFormatsToTheCharacter) {
    const std::string example = "23/07/04 02:14:50 030";
    // vsnet puts four blanks before a magnitude below 10 and three from 10 up, chosen before
    // rounding, so 9.996 keeps four blanks although it is written 10.00; std writes .87 with no
    // leading zero, vsnet writes 0.87.
    const lines_case cases[] = {
        {"two-decimal example", line_make(example, "-8.12", "-9.10", "-10.23"),
         true, "CASRZ 20040722261505 8.87Rc Abc",
         "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ"},
        {"three-decimal example",
         line_make("01/03/04 01:00:00 060", "-8.123", "-9.100", "-10.234",
                   true),
         true, "CASRZ 20040229250030 8.866Rc Abc",
         "CASRZ   20040229.66701    8.866Rc   Abc.VSOLJ"},
        {"check star", line_make(example, "-8.12", "-9.10", "-10.23"), false,
         "CASRZ 20040722261505 7.89Rc Abc",
         "CASRZ   20040722.71881    7.89Rc   Abc.VSOLJ"},
        {"below 10 but written 10.00",
         line_make(example, "-8.12", "-9.10", "-9.104"), true,
         "CASRZ 20040722261505 10.00Rc Abc",
         "CASRZ   20040722.71881    10.00Rc   Abc.VSOLJ"},
        {"10 and above: no extra blank",
         line_make(example, "-8.12", "-9.10", "-8.10"), true,
         "CASRZ 20040722261505 11.00Rc Abc",
         "CASRZ   20040722.71881   11.00Rc   Abc.VSOLJ"},
        {"below 1", line_make(example, "-8.12", "-9.10", "-18.23"), true,
         "CASRZ 20040722261505 .87Rc Abc",
         "CASRZ   20040722.71881    0.87Rc   Abc.VSOLJ"},
        {"negative", line_make(example, "-8.12", "-9.10", "-20.23"), true,
         "CASRZ 20040722261505 -1.13Rc Abc",
         "CASRZ   20040722.71881    -1.13Rc   Abc.VSOLJ"},
        {"odd exposure: half a second rounds up",
         line_make("15/06/04 20:10:50 029", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040615201105 8.87Rc Abc",
         "CASRZ   20040615.46602    8.87Rc   Abc.VSOLJ"},
        {"second 59.5 carries into the minute",
         line_make("23/07/04 02:14:45 029", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040722261500 8.87Rc Abc",
         "CASRZ   20040722.71874    8.87Rc   Abc.VSOLJ"},
        {"second 59.5 at 33:59 carries into hour 34",
         line_make("01/08/04 09:59:45 029", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040731340000 8.87Rc Abc",
         "CASRZ   20040801.04166    8.87Rc   Abc.VSOLJ"},
        {"UT past the end of July moves into August",
         line_make("01/08/04 09:30:00 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040731333000 8.87Rc Abc",
         "CASRZ   20040801.02083    8.87Rc   Abc.VSOLJ"},
        {"UT past the end of December moves into the next year",
         line_make("01/01/05 09:30:00 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20041231333000 8.87Rc Abc",
         "CASRZ   20050101.02083    8.87Rc   Abc.VSOLJ"},
        {"UT past a leap February",
         line_make("01/03/04 09:30:00 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040229333000 8.87Rc Abc",
         "CASRZ   20040301.02083    8.87Rc   Abc.VSOLJ"},
        {"UT past a common February",
         line_make("01/03/01 09:30:00 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20010228333000 8.87Rc Abc",
         "CASRZ   20010301.02083    8.87Rc   Abc.VSOLJ"},
        {"UT on the last day stays in the month",
         line_make("01/08/04 08:59:59 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040731325959 8.87Rc Abc",
         "CASRZ   20040731.99999    8.87Rc   Abc.VSOLJ"},
        {"UT that only rounds to the next day moves; so does the second",
         line_make("01/08/04 08:59:.9 118", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20040731330000 8.87Rc Abc",
         "CASRZ   20040801.00000    8.87Rc   Abc.VSOLJ"},
        {"year before 2000", line_make("01/01/00 05:00:00 000", "-8.12",
                                        "-9.10", "-10.23"),
         true, "CASRZ 19991231290000 8.87Rc Abc",
         "CASRZ   19991231.83333    8.87Rc   Abc.VSOLJ"},
        {"blank line", "", true, "CASRZ 200000-01240000 10.000Rc Abc",
         "CASRZ   200000-00.37500   10.000Rc   Abc.VSOLJ"},
        {"month 13 is written as it stands",
         line_make("15/13/04 12:00:00 000", "-8.12", "-9.10", "-10.23"), true,
         "CASRZ 20041315120000 8.87Rc Abc",
         "CASRZ   20041315.12500    8.87Rc   Abc.VSOLJ"},
    };
    // A half second rounds up when written, so 59.5 s carries into the minute, and at 33:59 into
    // hour 34; a UT day that only rounds to the next day (31.999999 written as 32.00000) moves to
    // 1 August.
    for (const lines_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the reference 10.0, passed as text.
        const obs_record r = record_reduce(c.line, c.comparison, "10.0");
        EXPECT_EQ(std_line_make(r, "CASRZ", "Rc", "Abc"), c.std_line);
        EXPECT_EQ(vsnet_line_make(r, "CASRZ", "Rc", "Abc"), c.vsnet_line);
    }
}

// Empty texts still leave the blanks around them and the .VSOLJ suffix; NUL, 8-bit bytes and
// blanks in a text are copied as they are.
TEST(ReportLines, TypedTextsAreCopiedUnchanged) {
    const obs_record r = record_reduce(
        test::line_make("23/07/04 02:14:50 030", "-8.12", "-9.10", "-10.23"),
        true, "10.0");
    EXPECT_EQ(std_line_make(r, "", "", ""), " 20040722261505 8.87 ");
    EXPECT_EQ(vsnet_line_make(r, "", "", ""),
              "   20040722.71881    8.87   .VSOLJ");
    // Five bytes including the NUL; the length is given so the string does not stop at it.
    const std::string bytes("R\xE9 \0X", 5);
    EXPECT_EQ(std_line_make(r, bytes, " V ", "a b"),
              bytes + " 20040722261505 8.87 V  a b");
}

}  // namespace
}  // namespace lumdat
