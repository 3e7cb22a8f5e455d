// Tests of the report lines' number patterns.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "number_format.hpp"

namespace lumdat {
namespace {

// One row of a table: a value, the pattern it is written with, and the text that must come out.
struct format_case {
    double value;
    const char* pattern;
    const char* text;
};

// The rows show the pattern rules. Each '0' is a digit always written, so 7 with "00" gives "07".
// A wider integer is never cut, so 134 with "00" gives "134". A sign goes before the zero padding,
// so -1 gives "-01". A leading '#' drops a lone zero before the point, so 0.87 with "#.00" gives
// ".87", but "#0.00" gives "0.87". Text after the digits, such as the trailing space in "00 ", is
// copied as it stands.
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
        {1e11, "#0.00", "100000000000.00"},
        {1e-20, "#0.00", "0.00"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(number_format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

// Ties round away from zero even when the double lies just under the tie. For example, 8.865 is
// held as 8.86499999..., yet it still gives 8.87. But 8.8649999999 has too few nines to reach the
// tie, so it gives 8.86.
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
        {123456789012.3456789, "0000", "123456789012"},
        {8.8649999999, "#.00", "8.86"},  // well below the tie
    };
    for (const format_case& c : cases)
        EXPECT_EQ(number_format(c.value, c.pattern), c.text)
            << c.value << " with \"" << c.pattern << "\"";
}

// A negative value that rounds to zero loses its sign, so -0.001 gives ".00", not "-.00". The same
// holds for -0.0.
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

// A count of units is the value times ten to the power of `decimals`, rounded as number_format
// would round its text. For example, 2.675 with 2 decimals gives 268. Both decimal_units and
// decimal_units_exact must agree on every row.
TEST(NumberFormat, CountsOfUnitsRoundLikeTheirText) {
    struct units_case {
        double value;
        int decimals;
        std::int64_t units;
    };
    // The row for 999999999999.99999 rounds up to 10^17, which is the largest count these rows
    // reach.
    const units_case cases[] = {
        {59.5, 0, 60},  // a tie, exactly: away from zero
        {59.49999999, 0, 59},
        {2.675, 2, 268},  // a tie only at 15 digits
        {-0.125, 2, -13},
        {-0.004, 2, 0},  // rounds to zero: no sign left
        {22.718807870370, 5, 2271881},
        {0, 5, 0},
        {999999999999.99999, 5, 100000000000000000},  // at the limit
        {-123456.789, 3, -123456789},
    };
    for (const units_case& c : cases) {
        EXPECT_EQ(decimal_units(c.value, c.decimals), c.units) << c.value;
        EXPECT_EQ(decimal_units_exact(c.value, c.decimals), c.units) << c.value;
    }
}

// units_write lays out a whole count of units using a number_pattern's leading and fraction
// digits. Its result, together with `text`, bounds the characters written. For example, 887 with
// std_magnitude_2 gives "8.87".
TEST(NumberFormat, LayoutOfACount) {
    struct layout_case {
        std::int64_t units;
        number_pattern pattern;
        const char* text;
    };
    const layout_case cases[] = {
        {0, four_digits, "0000"},          {2004, four_digits, "2004"},
        {12345, four_digits, "12345"},     {-1, two_digits, "-01"},
        {0, std_magnitude_2, ".00"},       {887, std_magnitude_2, "8.87"},
        {-87, std_magnitude_2, "-.87"},    {123456789, std_magnitude_3, "123456.789"},
        {0, vsnet_magnitude_2, "0.00"},    {-5, vsnet_magnitude_3, "-0.005"},
        {550000, ut_day_pattern, "05.50000"},
        {-37500, ut_day_pattern, "-00.37500"},
        {12345678901234, ut_day_pattern, "123456789.01234"},
    };
    for (const layout_case& c : cases) {
        // Sixty-four characters hold any int64 count: up to nineteen digits, plus the sign, the
        // point and the zero padding.
        char text[64];
        EXPECT_EQ(std::string(text, units_write(text, c.units, c.pattern)),
                  c.text)
            << c.units;
    }
}

// A count laid out by `pattern` the slow way, from its decimal text.
std::string layout_expected(std::int64_t units, number_pattern pattern) {
    // The magnitude is negated in unsigned arithmetic.
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -static_cast<std::uint64_t>(units)
                                                 : static_cast<std::uint64_t>(units));
    const auto fraction = static_cast<std::size_t>(pattern.fraction_digits);
    // The digits are padded out to the fraction's width, so 5 with three decimals becomes "005".
    // That leaves an empty integer part and a fraction of "005".
    if (digits.size() < fraction) digits.insert(0, fraction - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - fraction);
    // An integer part of "0" is cleared and then padded back to integer_digits. With no leading
    // digits, 87 at two decimals gives ".87"; with one leading digit it gives "0.87".
    if (integer == "0" || integer.empty()) integer.clear();
    const auto least = static_cast<std::size_t>(pattern.integer_digits);
    if (integer.size() < least) integer.insert(0, least - integer.size(), '0');
    return (negative ? "-" : "") + integer +
           (fraction == 0 ? "" : "." + digits.substr(digits.size() - fraction));
}

TEST(NumberFormat, LayoutAroundEveryPowerOfTen) {
    // Every count of decimals and of leading digits the patterns and the
    // night's outputs use, and more: each way units_write takes must lay a
    // count out as its decimal text says.
    int differences = 0;
    // The loops run through each width, each power of ten and its neighbours, and both signs, so
    // every digit-count boundary is crossed.
    for (int decimals = 0; decimals <= 9; ++decimals)
        for (int leading = 0; leading <= 4; ++leading)
            for (std::uint64_t power = 1; power <= 1000000000000000000u; power *= 10)
                for (const std::uint64_t count : {power - 1, power, power + 1,
                                                  power * 7 + 3, power * 9 + power / 2})
                    for (const int sign : {1, -1}) {
                        const std::int64_t units = sign * static_cast<std::int64_t>(count);
                        const number_pattern pattern{leading, decimals};
                        char text[64];
                        const std::string written(text, units_write(text, units, pattern));
                        const std::string expected = layout_expected(units, pattern);
                        if (written == expected) continue;
                        // Every difference is counted, but only the first ten are printed, which
                        // keeps a wide failure readable.
                        if (++differences <= 10)
                            ADD_FAILURE() << written << " but " << expected;
                    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace lumdat
