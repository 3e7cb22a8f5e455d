// Tests of the reading of an input line's fields.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "conversion/line_fields.hpp"
#include "conversion/number_format.hpp"
#include "support/fields_by_columns.hpp"
#include "support/line_make.hpp"

namespace lumdat {
namespace {

using test::line_at;
using test::line_make;

// `field` written with its own decimals.
std::string written(const decimal_field& field) {
    // units_write returns the count of characters it wrote into text, so only those become the
    // string. Units -910 with 2 decimals give "-9.10", as the later tests expect.
    char text[32];
    return std::string(text, units_write(text, field.units, {1, field.decimals}));
}

// is_clean means every field reads as a number. is_plain additionally demands the exact layout the
// quick route handles. The cases show that blanks inside one-digit fields, hour 24, a minus zero,
// one decimal, a plus sign or a missing leading digit keep a line clean but not plain. A blank
// after the minus, a letter or a cut line make it not clean.
TEST(LineFields, PlainLinesAndTheirNearMisses) {
    const std::string date = "23/07/04 02:14:50 030";
    const struct {
        const char* name;
        std::string line;
        bool is_clean;
        bool is_plain;
    } cases[] = {
        {"the photometry program's two-decimal line", line_at(date), true, true},
        {"its three-decimal line",
         line_make(date, "-8.123", "-9.100", "-10.234", true), true, true},
        {"a blank line", "", false, false},
        {"one-digit fields with blanks", line_at(" 3/ 7/ 4  2: 4: 5  30"), true, false},
        {"hour 24: clean but out of the clock", line_at("23/07/04 24:14:50 030"), true, false},
        {"a minus zero", line_make(date, "-0.00", "-9.10", "-10.23"), true, false},
        {"a magnitude with one decimal", line_make(date, "-8.1", "-9.10", "-10.23"), true,
         false},
        {"three digits before the point", line_make(date, "123.45", "-99.99", "0.01"), true,
         true},
        {"a magnitude followed by a blank", line_make(date, "-8.12 ", "9.10 ", "-1.23"), true,
         true},
        {"a blank after the minus", line_make(date, "-8.12", "- 9.10", "-10.23"), false,
         false},
        {"two minus signs", line_make(date, "--8.12", "-9.10", "-10.23"), false, false},
        {"a plus sign", line_make(date, "+8.12", "-9.10", "-10.23"), true, false},
        {"a plus sign before two digits", line_make(date, "+12.34", "-9.10", "-10.23"), true,
         false},
        {"no digit before the point", line_make(date, "-.12", "-9.10", "-10.23"), true,
         false},
        {"a letter", line_at("23/07/04 O2:14:50 030"), false, false},
        {"line cut before the variable", line_at(date).substr(0, 51), false, false},
    };
    for (const auto& c : cases) {
        line_fields f;
        line_fields_read(c.line, f);
        EXPECT_EQ(f.is_clean, c.is_clean) << c.name;
        EXPECT_EQ(f.is_plain, c.is_plain) << c.name;
    }
}

TEST(LineFields, ReportsReadOnlyTheStarsTheyNeed) {
    // A reading for the reports leaves out the star that is not the
    // reference: junk in its field does not stop the line being plain.
    const std::string start = "23/07/04 02:14:50 030";
    const std::string check_junk = line_make(start, "abc", "-9.10", "-10.23");
    const std::string comparison_junk = line_make(start, "-8.12", "abc", "-10.23");
    const std::string variable_junk = line_make(start, "-8.12", "-9.10", "abc");
    const struct {
        const char* name;
        const std::string& line;
        star_fields wanted;
        bool is_plain;
    } cases[] = {
        {"junk check, comparison the reference", check_junk,
         star_fields::comparison_reference, true},
        {"junk check, check the reference", check_junk, star_fields::check_reference,
         false},
        {"junk check, every field", check_junk, star_fields::every, false},
        {"junk comparison, check the reference", comparison_junk,
         star_fields::check_reference, true},
        {"junk comparison, comparison the reference", comparison_junk,
         star_fields::comparison_reference, false},
        {"junk variable", variable_junk, star_fields::comparison_reference, false},
    };
    // For each line the named stars are read, is_plain is checked, and on a plain line the
    // reference and variable values are compared with what was written.
    for (const auto& c : cases) {
        line_fields f;
        line_fields_read(c.line, f, c.wanted);
        EXPECT_EQ(f.is_plain, c.is_plain) << c.name;
        // The values are compared only for plain lines; a line that is not plain is judged by its
        // flag alone.
        if (!f.is_plain) continue;
        // For check_reference the reference is the check star, otherwise the comparison star, and
        // each is expected as written in the line.
        const decimal_field& reference =
            c.wanted == star_fields::check_reference ? f.check : f.comparison;
        EXPECT_EQ(written(reference),
                  c.wanted == star_fields::check_reference ? "-8.12" : "-9.10")
            << c.name;
        EXPECT_EQ(written(f.variable), "-10.23") << c.name;
    }
}

// The values keep their written decimal count but not their form. "+8.1" writes back as "8.1",
// "-.5" as "-0.5", "-0.00" as "0.00", and "007." as "7" with no decimals.
TEST(LineFields, KeepMagnitudesAsWritten) {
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
    for (const auto& c : cases) {
        line_fields f;
        line_fields_read(c.line, f);
        ASSERT_TRUE(f.is_clean) << c.line;
        EXPECT_EQ(written(f.check), c.check);
        EXPECT_EQ(written(f.comparison), c.comparison);
        EXPECT_EQ(written(f.variable), c.variable);
    }
}

TEST(LineFields, EveryFieldReadsAsDecimalReadReadsItsColumns) {
    // The photometry program's lines, and lines that are almost its own,
    // over the calendar's and the clock's ends: the quick route for plain
    // lines must find what decimal_read finds in each field's columns.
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
    // 9 days, 7 months, 5 years, 9 times, 6 exposures and 9 magnitude sets make 153090 lines,
    // every one of them checked.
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
                            line_fields read;
                            line_fields_read(line, read);
                            if (test::fields_agree(line, read)) continue;
                            // Only the first ten disagreeing lines are printed to keep the output
                            // short; the total is checked once the loops end.
                            if (++differences <= 10) ADD_FAILURE() << line;
                        }
    EXPECT_EQ(differences, 0);
}

// Unlike field_read, decimal_read rejects empty or lone-sign text, inner blanks, exponents,
// commas, a second point and a tenth digit. Units count in the last decimal: " -9.10" gives -910
// with 2 decimals, "+.5" gives 5 with 1, and "7." gives 7 with 0.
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
    for (const auto& c : cases) {
        decimal_field field;
        // ASSERT stops the test at the first wrong acceptance, before that field's units and
        // decimals are compared.
        ASSERT_EQ(decimal_read(c.text, field), c.is_number) << '"' << c.text << '"';
        if (!c.is_number) continue;
        EXPECT_EQ(field.units, c.units) << c.text;
        EXPECT_EQ(field.decimals, c.decimals) << c.text;
    }
}

}  // namespace
}  // namespace lumdat
