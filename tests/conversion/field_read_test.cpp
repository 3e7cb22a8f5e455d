// Tests of reading a text field as a number.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "conversion/field_read.hpp"

namespace lumdat {
namespace {

struct field_case {
    std::string text;
    double value;
};

// The cases show the reading rules. Blanks and tabs inside a number are skipped, so "6 0" gives 60
// and " - 8 .1 2" gives -8.12. Reading stops at the first byte that cannot continue the number:
// "8x" gives 8, "1.2.3" gives 1.2, "1e3" gives 1, "3,5" gives 3, and "4", NUL, "2" gives 4. A sign
// only counts before any digit, so "0-5" and "--5" give 0. Text with no digits gives 0.
TEST(FieldRead, ReadsPlainDecimalsAndStopsWhereTheNumberEnds) {
    const field_case cases[] = {
        {"", 0},
        {"   ", 0},
        {"12", 12},
        {"05", 5},
        {"060", 60},
        {"999", 999},
        {"6 0", 60},
        {"1.5", 1.5},
        {"-12", -12},
        {"0-5", 0},
        {"-8.12", -8.12},
        {" -10.234", -10.234},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"abc", 0},
        {"8x", 8},
        {"1.2.3", 1.2},
        {"--5", 0},
        {"5-3", 5},
        {"1e3", 1},
        {"&H10", 0},
        {"0x1A", 0},
        {"\t7\t", 7},
        {" - 8 .1 2", -8.12},
        {"1 0 . 0", 10.0},
        {"-.5", -0.5},
        {"3,5", 3},
        {std::string("4\0" "2", 3), 4},
    };
    for (const field_case& c : cases)
        EXPECT_EQ(field_read(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(FieldRead, RoundsLikeTheCLibraryOnEveryDigitCount) {
    // The short-number path and the long one must both round correctly.
    const char* texts[] = {
        "0.1", "9.996", "8.865", "1.005", "22.7188079", "123456789012345",
        "1234567890123456789", "3.14159265358979323846264338327950288",
        "0.000000000000000000000000001", "99999999999999999999.5",
        "179769313486231570000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000",
    };
    // Each result must equal strtod's exactly, to the last bit. So field_read has to return the
    // nearest double, rounded the same way, from a two-digit text up to a 309-digit one.
    for (const char* text : texts)
        EXPECT_EQ(field_read(text), std::strtod(text, nullptr)) << text;
}

// One followed by 400 zeros lies past the largest double, so it must read as HUGE_VAL or -HUGE_VAL
// rather than fail. A value 401 places below the point underflows to 0.0.
TEST(FieldRead, NumberBeyondDoubleReadsAsInfinity) {
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(field_read(huge), HUGE_VAL);
    EXPECT_EQ(field_read("-" + huge), -HUGE_VAL);
    EXPECT_EQ(field_read("0." + std::string(400, '0') + "1"), 0.0);
}

}  // namespace
}  // namespace lumdat
