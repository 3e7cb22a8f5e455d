// Tests of how numbers are rounded and written.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

struct format_case {
    double value;
    number_pattern pattern;
    const char* text;
};

// `value` rounded to the pattern's decimals and written by it, as the
// reports write a value of the general way.
std::string written(double value, number_pattern pattern) {
    char text[64];
    return std::string(text, units_write(text, decimal_units(value, pattern.fraction_digits),
                                         pattern));
}

TEST(NumberFormat, WritesEachPattern) {
    const format_case cases[] = {
        {2004, four_digits, "2004"},
        {1999, four_digits, "1999"},
        {7, two_digits, "07"},
        {26, two_digits, "26"},
        {134, two_digits, "134"},
        {-1, two_digits, "-01"},
        {5, two_digits, "05"},
        {5.4, two_digits, "05"},
        {8.87, std_magnitude_2, "8.87"},
        {0.87, std_magnitude_2, ".87"},
        {12.3456, std_magnitude_2, "12.35"},
        {0, std_magnitude_2, ".00"},
        {-0.87, std_magnitude_2, "-.87"},
        {8.866, std_magnitude_3, "8.866"},
        {22.7188079, ut_day_pattern, "22.71881"},
        {5.5, ut_day_pattern, "05.50000"},
        {32.020833, ut_day_pattern, "32.02083"},
        {-0.375, ut_day_pattern, "-00.37500"},
        {0.87, vsnet_magnitude_2, "0.87"},
        {9.996, vsnet_magnitude_2, "10.00"},
        {-1.13, vsnet_magnitude_2, "-1.13"},
        {8.866, vsnet_magnitude_3, "8.866"},
        {1e11, vsnet_magnitude_2, "100000000000.00"},
        {1e-20, vsnet_magnitude_2, "0.00"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(written(c.value, c.pattern), c.text)
            << c.value << " with " << c.pattern.integer_digits << "."
            << c.pattern.fraction_digits;
}

TEST(NumberFormat, RoundsHalfAwayFromZeroAfterFifteenDigits) {
    const format_case cases[] = {
        {4.5, two_digits, "05"},   // an odd exposure's half second
        {59.5, two_digits, "60"},  // the pattern itself does not carry
        {0.5, two_digits, "01"},
        {-2.5, two_digits, "-03"},
        {8.865, std_magnitude_2, "8.87"},   // held as 8.86499999...
        {1.005, vsnet_magnitude_2, "1.01"},  // held as 1.00499999...
        {2.675, vsnet_magnitude_2, "2.68"},
        {0.125, vsnet_magnitude_2, "0.13"},  // an exact binary tie
        {-8.865, std_magnitude_2, "-8.87"},
        {9.995, vsnet_magnitude_2, "10.00"},
        {0.0005, vsnet_magnitude_3, "0.001"},
        {22.718805, ut_day_pattern, "22.71881"},
        {0.999995, ut_day_pattern, "01.00000"},
        {123456789012.3456789, four_digits, "123456789012"},
        {8.8649999999, std_magnitude_2, "8.86"},  // well below the tie
    };
    for (const format_case& c : cases)
        EXPECT_EQ(written(c.value, c.pattern), c.text)
            << c.value << " with " << c.pattern.integer_digits << "."
            << c.pattern.fraction_digits;
}

TEST(NumberFormat, NegativeValueThatRoundsToZeroHasNoSign) {
    const format_case cases[] = {
        {-0.001, std_magnitude_2, ".00"},  {-0.004, vsnet_magnitude_2, "0.00"},
        {-0.0, vsnet_magnitude_3, "0.000"}, {-0.4, two_digits, "00"},
        {-0.000001, ut_day_pattern, "00.00000"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(written(c.value, c.pattern), c.text)
            << c.value << " with " << c.pattern.integer_digits << "."
            << c.pattern.fraction_digits;
}

TEST(NumberFormat, CountsOfUnitsRoundLikeTheirText) {
    struct units_case {
        double value;
        int decimals;
        std::int64_t units;
    };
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
    }
}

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
        char text[64];
        EXPECT_EQ(std::string(text, units_write(text, c.units, c.pattern)),
                  c.text)
            << c.units;
    }
}

// A count laid out by `pattern` the slow way, from its decimal text.
std::string layout_expected(std::int64_t units, number_pattern pattern) {
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -static_cast<std::uint64_t>(units)
                                                 : static_cast<std::uint64_t>(units));
    const auto fraction = static_cast<std::size_t>(pattern.fraction_digits);
    if (digits.size() < fraction) digits.insert(0, fraction - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - fraction);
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
                        if (++differences <= 10)
                            ADD_FAILURE() << written << " but " << expected;
                    }
    EXPECT_EQ(differences, 0);
}

TEST(NumberFormat, FigureBeyondACountIsWrittenAsItReads) {
    // A figure whose units a count holds is rounded into them; one beyond
    // (2^63 units either way) or not a number is written as it reads back,
    // with no conversion a count cannot take.
    const struct {
        double value;
        int decimals;
        const char* text;
        bool counted;
    } cases[] = {
        {-2.25, 1, "-2.3", true},
        {9.2e18, 0, "9200000000000000000", true},
        {-9223372036854774784.0, 0, "-9223372036854774784", true},  // the last below 2^63
        {9223372036854775808.0, 0, "9223372036854775808", false},   // 2^63
        {1e18, 1, "1e+18", false},
        {1e300, 2, "1e+300", false},
        {INFINITY, 0, "inf", false},
        {-INFINITY, 4, "-inf", false},
        {NAN, 2, "nan", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimals_text(c.value, c.decimals), c.text);
        EXPECT_EQ(whole_round(c.value * std::pow(10.0, c.decimals)).has_value(), c.counted);
    }
}

}  // namespace
}  // namespace lumdat
