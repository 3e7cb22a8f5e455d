// Tests of the report lines' number patterns.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "number_format.hpp"

namespace lumdat {
namespace {

struct format_case {
    double value;
    const char* pattern;
    const char* text;
};

TEST(NumberFormat, WritesEachPattern) {
    const format_case cases[] = {
        {2004, "0000", "2004"},
        {1999, "0000", "1999"},
        {7, "00", "07"},
        {26, "00", "26"},
        {134, "00", "134"},
        {-1, "00", "-01"},
        {5, "00 ", "05 "},
        {5.4, "00 ", "05 "},
        {8.87, "#.00", "8.87"},
        {0.87, "#.00", ".87"},
        {12.3456, "#.00", "12.35"},
        {0, "#.00", ".00"},
        {-0.87, "#.00", "-.87"},
        {8.866, "#.000", "8.866"},
        {22.7188079, "00.00000", "22.71881"},
        {5.5, "00.00000", "05.50000"},
        {32.020833, "00.00000", "32.02083"},
        {-0.375, "00.00000", "-00.37500"},
        {0.87, "#0.00", "0.87"},
        {9.996, "#0.00", "10.00"},
        {-1.13, "#0.00", "-1.13"},
        {8.866, "#0.000", "8.866"},
        {1e20, "#0.00", "100000000000000000000.00"},
        {1e-20, "#0.00", "0.00"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(number_format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

TEST(NumberFormat, RoundsHalfAwayFromZeroAfterFifteenDigits) {
    const format_case cases[] = {
        {4.5, "00 ", "05 "},   // an odd exposure's half second
        {59.5, "00 ", "60 "},  // the pattern itself does not carry
        {0.5, "00", "01"},
        {-2.5, "00", "-03"},
        {8.865, "#.00", "8.87"},   // held as 8.86499999...
        {1.005, "#0.00", "1.01"},  // held as 1.00499999...
        {2.675, "#0.00", "2.68"},
        {0.125, "#0.00", "0.13"},  // an exact binary tie
        {-8.865, "#.00", "-8.87"},
        {9.995, "#0.00", "10.00"},
        {0.0005, "#0.000", "0.001"},
        {22.718805, "00.00000", "22.71881"},
        {0.999995, "00.00000", "01.00000"},
        {1234567890123456789.0, "0000", "1234567890123460000"},
        {8.8649999999, "#.00", "8.86"},  // well below the tie
    };
    for (const format_case& c : cases)
        EXPECT_EQ(number_format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

TEST(NumberFormat, NegativeValueThatRoundsToZeroHasNoSign) {
    const format_case cases[] = {
        {-0.001, "#.00", ".00"},  {-0.004, "#0.00", "0.00"},
        {-0.0, "#0.000", "0.000"}, {-0.4, "00 ", "00 "},
        {-0.000001, "00.00000", "00.00000"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(number_format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

TEST(NumberFormat, ValuesThatAreNotNumbersStillGiveText) {
    EXPECT_EQ(number_format(std::numeric_limits<double>::infinity(), "00 "),
              "inf ");
    EXPECT_EQ(number_format(-std::numeric_limits<double>::infinity(), "#.00"),
              "-inf");
    EXPECT_EQ(number_format(std::nan(""), "0000"), "nan");
}

TEST(NumberFormat, LargestAndSmallestDoublesKeepAllTheirPlaces) {
    const std::string largest =
        number_format(std::numeric_limits<double>::max(), "#0.00");
    EXPECT_EQ(largest.substr(0, 16), "1797693134862320");
    EXPECT_EQ(largest.size(), 309u + 3u);
    EXPECT_EQ(number_format(std::numeric_limits<double>::denorm_min(), "#.000"),
              ".000");
}

TEST(NumberFormat, CountAsANumberAgreesWithItsDigits) {
    struct units_case {
        double value;
        int fraction_digits;
        bool fits;             // the count has at most 19 digits
        std::uint64_t units;
    };
    const units_case cases[] = {
        {59.5, 0, true, 60},                  // a tie, exactly: away from zero
        {59.49999999, 0, true, 59},
        {2.675, 2, true, 268},                // a tie only at 15 digits
        {-0.125, 2, true, 13},
        {22.718807870370, 5, true, 2271881},
        {0, 5, true, 0},
        {1e13, 5, true, 1000000000000000000ull},  // 19 digits
        {1e14, 5, false, 0},                      // 20 digits
        {std::numeric_limits<double>::max(), 0, false, 0},
    };
    for (const units_case& c : cases) {
        std::uint64_t units = 0;
        EXPECT_EQ(decimal_units(c.value, c.fraction_digits, units), c.fits)
            << c.value;
        if (c.fits) {
            EXPECT_EQ(units, c.units) << c.value;
        }
    }
}

TEST(NumberFormat, LayoutOfACountMatchesTheLayoutOfItsDigits) {
    const char* patterns[] = {"0000",   "00",     "00 ",    "#.00",
                              "#.000",  "00.00000", "#0.00", "#0.000",
                              "#", "0.0000000000000000000000000"};
    const std::uint64_t counts[] = {0,        1,         9,          10,
                                    99,       100,       5000,       12345,
                                    99999999, 100000000, 1234567890123,
                                    std::numeric_limits<std::uint64_t>::max()};
    for (const char* text : patterns) {
        const number_pattern pattern = number_pattern_parse(text);
        for (const std::uint64_t count : counts) {
            for (const bool negative : {false, true}) {
                const std::string digits = std::to_string(count);
                char expected[number_width_max], got[number_width_max];
                char* expected_end = digits_layout_write(
                    expected, negative, digits.data(),
                    static_cast<int>(digits.size()), pattern);
                char* got_end =
                    units_layout_write(got, negative, count, pattern);
                EXPECT_EQ(std::string(got, got_end),
                          std::string(expected, expected_end))
                    << (negative ? "-" : "") << count << " with \"" << text
                    << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace lumdat
