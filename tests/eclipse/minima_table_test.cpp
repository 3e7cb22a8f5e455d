// Tests of the table of minima: its layout, reading, refusals, and nights
// added to it with their lines replaced by cycle or by time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "eclipse/minima_table.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

constexpr double degree = std::numbers::pi / 180;
const sky_position rz_cas{42.23125 * degree, 69.63528 * degree};

// A night's minimum of RZ Cas at `days` (BJD_TDB unless said).
table_minimum minimum_at(double days, time_scale scale = time_scale::bjd_tdb) {
    table_minimum m;
    m.star = "RZCAS";
    m.time = {std::floor(days), days - std::floor(days)};
    m.scale = scale;
    m.error = 0.000057;
    m.method = "symmetric fit";
    m.points = 150;
    m.filter = "Rc";
    m.observer = "Abc";
    return m;
}

light_elements elements_of(std::string_view text) {
    return test::value_of(light_elements_read, text);
}

// The text minima_table_add gives; fails the test where it refuses.
std::string added(std::optional<std::string_view> table, std::vector<table_minimum> minima,
                  std::optional<light_elements> elements = {}) {
    auto result = minima_table_add(table, minima, elements, rz_cas);
    if (auto* refused = std::get_if<conversion_error>(&result)) {
        ADD_FAILURE() << refused->what();
        return {};
    }
    return std::get<minima_table_added>(result).text;
}

// What minima_table_add left out, in English; fails the test where it
// refuses.
std::vector<std::string> left_out(std::optional<std::string_view> table,
                                  std::vector<table_minimum> minima,
                                  std::optional<light_elements> elements = {}) {
    auto result = minima_table_add(table, minima, elements, rz_cas);
    std::vector<std::string> words;
    if (auto* refused = std::get_if<conversion_error>(&result)) {
        ADD_FAILURE() << refused->what();
        return words;
    }
    for (const figure_line& line : std::get<minima_table_added>(result).left_out)
        words.push_back(figure_words(line));
    return words;
}

// A refusal as "line N: words", or "line N, column C: words".
std::string located(const conversion_error& e) {
    return "line " + std::to_string(e.line()) +
           (e.column() != 0 ? ", column " + std::to_string(e.column()) : "") + ": " + e.detail();
}

// The refusal minima_table_add gives, as located() writes it.
std::string refusal(std::optional<std::string_view> table, std::vector<table_minimum> minima,
                    std::optional<light_elements> elements = {},
                    std::optional<sky_position> star = rz_cas) {
    auto result = minima_table_add(table, minima, elements, star);
    if (!std::holds_alternative<conversion_error>(result)) return "accepted";
    return located(std::get<conversion_error>(result));
}

std::vector<std::string> rows_of(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    return rows;
}

std::string fixture_read(const char* name) {
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MinimaTable, IsLaidOutInTheDocumentedColumns) {
    // tests/data/minima_table.txt is the table of doc/eclipse_timing.md's
    // example: three nights against RZ Cas's elements, one a secondary.
    const light_elements elements = elements_of("2443200.3063,1.1952478,BJD_TDB");
    table_minimum secondary = minimum_at(2459961.86267);
    secondary.error = 0.0001234;  // written as the minima list writes it
    secondary.filter = "V";
    secondary.points = 1204;
    secondary.observer = "Xyz (remote)";
    table_minimum late = minimum_at(2459975.611391);
    late.method = "KvW, Deeg 2021, 5 foldings";
    const std::string text = added({}, {minimum_at(2459960.071664), late, secondary}, elements);
    EXPECT_EQ(text, fixture_read("minima_table.txt"));
    // Each column where the documentation puts it (columns from 1).
    const struct {
        const char* name;
        std::size_t first, last;
        const char* value;
    } columns[] = {
        {"star", 1, 30, "RZCAS                         "},
        {"time", 32, 45, "2459960.071664"},
        {"scale", 47, 53, "BJD_TDB"},
        {"error", 55, 62, "0.000057"},
        {"type", 64, 67, "p   "},
        {"E", 69, 80, "     14022.0"},
        {"O-C", 82, 94, "    +0.000712"},
        {"filter", 96, 101, "Rc    "},
        {"points", 103, 111, "      150"},
        {"method", 113, 140, "symmetric fit               "},
        {"observer", 142, 144, "Abc"},
    };
    const std::vector<std::string> rows = rows_of(text);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& c : columns)
        EXPECT_EQ(rows[0].substr(c.first - 1, c.last - c.first + 1), c.value) << c.name;
    EXPECT_EQ(rows[0].size(), 144u);
    EXPECT_EQ(rows[1].substr(63, 1), "s");
    EXPECT_EQ(rows[1].substr(68, 26), "     14023.5     -0.001153");
    EXPECT_EQ(rows[2].substr(68, 26), "     14035.0     +0.002218");
    EXPECT_EQ(rows[1].substr(54, 8), "0.000123");
    EXPECT_EQ(rows[1].substr(141), "Xyz (remote)");
    EXPECT_EQ(rows[2].substr(112, 28), "KvW, Deeg 2021, 5 foldings  ");
    // Read back, it is the same table.
    auto read = minima_table_read(text);
    ASSERT_TRUE(std::holds_alternative<minima_table>(read));
    EXPECT_EQ(minima_table_write(std::get<minima_table>(read)), text);
}

TEST(MinimaTable, ThreeNightsWithOneAddedTwiceGiveThreeLines) {
    const light_elements elements = elements_of("2443200.3063,1.1952478");
    for (const bool with_elements : {true, false}) {
        const auto e = with_elements ? std::optional(elements) : std::nullopt;
        std::string table = added({}, {minimum_at(2459960.086888)}, e);
        table = added(table, {minimum_at(2459975.43217)}, e);
        // The first night again, its minimum found a little apart.
        table = added(table, {minimum_at(2459960.08702)}, e);
        table = added(table, {minimum_at(2459990.95432)}, e);
        const std::vector<std::string> rows = rows_of(table);
        ASSERT_EQ(rows.size(), 3u) << table;
        EXPECT_EQ(rows[0].substr(31, 14), "2459960.087020") << with_elements;
        EXPECT_EQ(rows[1].substr(31, 14), "2459975.432170") << with_elements;
    }
}

TEST(MinimaTable, TwoMinimaOfOneNightAddTwoLines) {
    // A star of short period: primary and secondary 0.14 day apart; and
    // several inputs of one command, given together.
    const light_elements elements = elements_of("2455000.12345,0.28734612");
    const double primary = 2455000.12345 + 0.28734612 * 20000;
    const std::string one_night = added(
        {}, {minimum_at(primary), minimum_at(primary + 0.28734612 / 2)}, elements);
    const std::vector<std::string> rows = rows_of(one_night);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(63, 1), "p");
    EXPECT_EQ(rows[0].substr(68, 12), "     20000.0");
    EXPECT_EQ(rows[1].substr(63, 1), "s");
    EXPECT_EQ(rows[1].substr(68, 12), "     20000.5");
    // Run again with the next night as well: the two stay, one is added.
    EXPECT_EQ(rows_of(added(one_night, {minimum_at(primary), minimum_at(primary + 0.14367306),
                                        minimum_at(primary + 3 * 0.28734612)},
                            elements))
                  .size(),
              3u);
}

TEST(MinimaTable, ElementsGivenLaterPlaceEveryLine) {
    // A table kept without elements gains them: every line its E and O - C,
    // the header the elements; a later night without elements takes the
    // table's.
    std::string table = added({}, {minimum_at(2459960.086888), minimum_at(2459975.43217)});
    for (const std::string& row : rows_of(table)) EXPECT_EQ(row.substr(68, 26), "           -             -");
    table = added(table, {minimum_at(2459990.95432)}, elements_of("2443200.3063,1.1952478"));
    EXPECT_NE(table.find("# elements 2443200.3063,1.1952478,BJD_TDB\n"), std::string::npos);
    table = added(table, {minimum_at(2460001.7115)});
    const std::vector<std::string> rows = rows_of(table);
    ASSERT_EQ(rows.size(), 4u);
    for (const std::string& row : rows) EXPECT_NE(row.substr(79, 1), "-") << row;
    // Against HJD elements, on another scale: the BJD_TDB lines' O - C move
    // by the BJD - HJD of about 69 s, the same for each.
    const std::string in_hjd = added(table, {}, elements_of("2443200.3063,1.1952478,HJD"));
    EXPECT_NE(in_hjd.find("# elements 2443200.3063,1.1952478,HJD\n"), std::string::npos);
    const std::vector<std::string> hjd_rows = rows_of(in_hjd);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double moved = std::stod(hjd_rows[i].substr(81, 13)) -
                             std::stod(rows[i].substr(81, 13));
        EXPECT_NEAR(moved * 86400, -69.2, 1.5) << hjd_rows[i];
    }
}

TEST(MinimaTable, RefusesWhatItCannotHold) {
    const light_elements hjd = elements_of("2443200.3063,1.1952478,HJD");
    const std::string table = added({}, {minimum_at(2459960.086888)});
    table_minimum other = minimum_at(2459975.43217);
    other.star = "XYCYG";
    table_minimum long_name = minimum_at(2459975.43217);
    long_name.star = std::string(31, 'A');
    table_minimum blank_observer = minimum_at(2459975.43217);
    blank_observer.observer = "";
    table_minimum wide_filter = minimum_at(2459975.43217);
    wide_filter.filter = "Halpha7";
    table_minimum no_error = minimum_at(2459975.43217);
    no_error.error = 0;
    table_minimum hash_name = minimum_at(2459975.43217);
    hash_name.star = "#RZ";
    table_minimum too_many_points = minimum_at(2459975.43217);
    too_many_points.points = 1'000'000'000;  // wider than the points column
    EXPECT_EQ(refusal(table, {other}), "line 0: the table holds minima of \"RZCAS\", not of \"XYCYG\"");
    EXPECT_EQ(refusal({}, {minimum_at(2459960.086888), other}),
              "line 0: the table holds minima of \"RZCAS\", not of \"XYCYG\"");
    EXPECT_EQ(refusal(table, {minimum_at(2459975.43217, time_scale::jd_utc)}),
              "line 0: the star's position is needed for the table of minima");
    EXPECT_EQ(refusal(table, {minimum_at(2459975.43217)}, hjd, std::nullopt),
              "line 0: the star's position is needed for light elements");
    EXPECT_EQ(refusal(table, {minimum_at(2426101.321, time_scale::hjd_utc)},
                      elements_of("2443200.3063,1.1952478")),
              "line 0: the time 2426101.321000 HJD is before 1960, which UTC does not reach");
    EXPECT_EQ(refusal(table, {long_name}),
              "line 0: star name \"" + std::string(31, 'A') + "\" is longer than 30 characters");
    EXPECT_EQ(refusal(table, {blank_observer}), "line 0: observer code is empty");
    EXPECT_EQ(refusal(table, {wide_filter}),
              "line 0: colour code \"Halpha7\" is longer than 6 characters");
    EXPECT_EQ(refusal(table, {no_error}),
              "line 0: the error \"0.000000\" is not a number of days above 0 and below 10");
    EXPECT_EQ(refusal(table, {too_many_points}),
              "line 0: the points \"1000000000\" is not a whole number below 1000000000");
    // A star's name quoted with its control bytes escaped: a NUL does not
    // cut the message short.
    EXPECT_EQ(refusal(std::string("# minima of RZ\0CAS\n", 19), {minimum_at(2459975.43217)}),
              "line 0: the table holds minima of \"RZ\\x00CAS\", not of \"RZCAS\"");
    // A line that starts with "#" is a comment: its minimum would be lost.
    EXPECT_EQ(refusal({}, {hash_name}), "line 0: star name \"#RZ\" contains \"#\"");
    // A new table is of its minima's star: without one, nothing names it.
    EXPECT_EQ(refusal({}, {}), "line 0: star name is needed for the table of minima");
    // The table is refused as a whole, not added to, for another star.
    const std::string xy = added({}, {other});
    EXPECT_EQ(refusal(xy, {minimum_at(2459960.086888)}),
              "line 0: the table holds minima of \"XYCYG\", not of \"RZCAS\"");
}

TEST(MinimaTable, StartsANewTableOnlyForANameItCanHold) {
    const struct {
        std::string star;
        const char* text;  // the table, or the refusal after "line 0: "
    } cases[] = {
        {"RZCAS", "# minima of RZCAS\n"},
        {"  RZ Cas ", "# minima of RZ Cas\n"},
        {"", "star name is empty"},
        {"   ", "star name \"   \" is blank"},
        {std::string(31, 'A'),
         "star name \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" is longer than 30 characters"},
        // Its lines would read as comments, and be lost.
        {" #RZ", "star name \" #RZ\" contains \"#\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.star);
        const auto started = minima_table_start(c.star, {});
        if (const auto* why = std::get_if<conversion_error>(&started)) {
            EXPECT_EQ(why->line(), 0u);
            EXPECT_EQ(why->detail(), c.text);
            continue;
        }
        const std::string& text = std::get<std::string>(started);
        EXPECT_TRUE(text.starts_with(c.text)) << text;
        // What it writes, it reads.
        const auto read = minima_table_read(text);
        ASSERT_TRUE(std::holds_alternative<minima_table>(read)) << text;
        EXPECT_EQ(std::get<minima_table>(read).rows.size(), 0u);
    }
}

TEST(MinimaTable, ReadsItsLinesWhateverEndsThem) {
    const std::string table = fixture_read("minima_table.txt");
    const struct {
        const char* name;
        const char* line_end;
    } cases[] = {
        {"LF", "\n"},
        {"CR LF", "\r\n"},
        // A file whose line ends were converted twice (found by values_fuzz:
        // the star and the observer code kept a CR, lost one at each writing).
        {"CR CR LF", "\r\r\n"},
        {"blanks and a CR", " \t \r\n"},
        {"blanks between CRs", "\r  \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        std::istringstream lines(table);
        for (std::string line; std::getline(lines, line);) text += line + c.line_end;
        const auto read = minima_table_read(text);
        ASSERT_TRUE(std::holds_alternative<minima_table>(read));
        const minima_table& t = std::get<minima_table>(read);
        EXPECT_EQ(t.star, "RZCAS");
        ASSERT_EQ(t.rows.size(), 3u);
        EXPECT_EQ(t.rows[1].observer, "Xyz (remote)");
        EXPECT_EQ(minima_table_write(t), table);
    }
}

TEST(MinimaTable, RefusesAMalformedTableNamingItsLine) {
    const std::string good = fixture_read("minima_table.txt");
    const std::vector<std::string> rows = rows_of(good);
    const std::string head = "# minima of RZCAS\n# elements 2443200.3063,1.1952478,BJD_TDB\n";
    // The first line of the fixture altered at `at` (from 1) to `with`.
    const auto altered = [&](std::size_t at, std::string_view with) {
        std::string row = rows[0];
        row.replace(at - 1, with.size(), with);
        return head + rows[1] + "\n" + row + "\n";
    };
    const struct {
        std::string table;
        const char* words;
    } cases[] = {
        {"", "line 1: the first line is not the table's header \"# minima of STAR\""},
        {"RZCAS 2459960.086888\n",
         "line 1: the first line is not the table's header \"# minima of STAR\""},
        {"# minima of   \n", "line 1: the first line is not the table's header \"# minima of STAR\""},
        {"# minima of RZCAS\n# elements 2443200.3063\n",
         "line 2: light elements \"2443200.3063\" are not M0,P or M0,P,SCALE"},
        {head + rows[0].substr(0, 100) + "\n", "line 3: the line ends before its points"},
        {head + rows[0].substr(0, 141) + "\n", "line 3: the line ends before its observer code"},
        {altered(32, "2459960.08688x"), "line 4: the time \"2459960.08688x\" is not a Julian "
                                        "Date from 2400000 to below 2600000"},
        {altered(32, "    59960.0868"), "line 4: the time \"59960.0868\" is not a Julian Date "
                                        "from 2400000 to below 2600000"},
        {altered(47, "JD_UTC "), "line 4: the scale \"JD_UTC\" is not BJD_TDB or HJD"},
        {altered(55, "-0.00005"), "line 4: the error \"-0.00005\" is not a number of days "
                                  "above 0 and below 10"},
        {altered(55, "0.000000"), "line 4: the error \"0.000000\" is not a number of days "
                                  "above 0 and below 10"},
        {altered(55, "12.00000"), "line 4: the error \"12.00000\" is not a number of days "
                                  "above 0 and below 10"},
        {altered(64, "q"), "line 4: the type \"q\" is not p, s or -"},
        {altered(69, "     14028.2"), "line 4: the E \"14028.2\" is not a whole or half cycle, or -"},
        {altered(82, "         0.2x"), "line 4: the O-C \"0.2x\" is not a number of days "
                                         "between -100000 and 100000, or -"},
        // Read, it would be written wider than its column.
        {altered(82, "     102020.8"), "line 4: the O-C \"102020.8\" is not a number of days "
                                         "between -100000 and 100000, or -"},
        {altered(103, "     15.0"), "line 4: the points \"15.0\" is not a whole number below "
                                          "1000000000"},
        {altered(1, "XYCYG"), "line 4: the table holds minima of \"RZCAS\", not of \"XYCYG\""},
        {altered(96, "      "), "line 4: the line ends before its filter"},
    };
    for (const auto& c : cases) {
        auto read = minima_table_read(c.table);
        ASSERT_TRUE(std::holds_alternative<conversion_error>(read)) << c.table;
        EXPECT_EQ(located(std::get<conversion_error>(read)), c.words) << c.table;
        // Adding to it is refused alike.
        EXPECT_EQ(refusal(c.table, {minimum_at(2459990.95432)}), c.words);
    }
}

TEST(MinimaTable, RefusesALineShiftedOffItsColumns) {
    // Each field read within its own columns, the blank column before it
    // checked: a line shifted by one column is refused at that column, not
    // read with its digits moved.
    const std::string good = fixture_read("minima_table.txt");
    const std::string head = good.substr(0, good.find("\nRZCAS") + 1);
    const std::string row = rows_of(good)[0];
    const auto table = [&](const std::string& line) { return head + line + "\n"; };
    // A line with `with` at column `at` (from 1), or `with` put in before it.
    const auto put = [&](std::size_t at, std::string_view with) {
        std::string line = row;
        return table(line.replace(at - 1, with.size(), with));
    };
    const auto inserted = [&](std::size_t at, std::string_view with) {
        std::string line = row;
        return table(line.insert(at - 1, with));
    };
    const struct {
        const char* name;
        std::string table;
        const char* words;
    } cases[] = {
        {"an X in each blank column", put(31, "X"),
         "line 4, column 31: a blank is expected between the star and the time"},
        {"", put(46, "X"), "line 4, column 46: a blank is expected between the time and the scale"},
        {"", put(54, "X"),
         "line 4, column 54: a blank is expected between the scale and the error"},
        {"", put(63, "X"), "line 4, column 63: a blank is expected between the error and the type"},
        {"", put(68, "X"), "line 4, column 68: a blank is expected between the type and the E"},
        {"", put(81, "X"), "line 4, column 81: a blank is expected between the E and the O-C"},
        {"", put(95, "X"), "line 4, column 95: a blank is expected between the O-C and the filter"},
        {"", put(102, "X"),
         "line 4, column 102: a blank is expected between the filter and the points"},
        {"", put(112, "X"),
         "line 4, column 112: a blank is expected between the points and the method"},
        {"", put(141, "X"),
         "line 4, column 141: a blank is expected between the method and the observer code"},
        {"a tab for a blank", put(54, "\t"),
         "line 4, column 54: a blank is expected between the scale and the error"},
        // Read by their columns alone, these gave 0.000430 and 6 points, a
        // star's name of 31 characters cut, 150 points and "bc".
        {"one more blank before the error", inserted(55, " "),
         "line 4, column 63: a blank is expected between the error and the type"},
        {"a star's name into the time's blank", put(1, "RZCASRZCASRZCASRZCASRZCASRZCAS1"),
         "line 4, column 31: a blank is expected between the star and the time"},
        {"points ending a column late", put(109, "1500"),
         "line 4, column 112: a blank is expected between the points and the method"},
        {"an observer code a column early", table(row.substr(0, 140) + "Abc"),
         "line 4, column 141: a blank is expected between the method and the observer code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "\n" + c.table);
        auto read = minima_table_read(c.table);
        ASSERT_TRUE(std::holds_alternative<conversion_error>(read));
        EXPECT_EQ(located(std::get<conversion_error>(read)), c.words);
        EXPECT_EQ(refusal(c.table, {minimum_at(2459990.95432)}), c.words);
    }
}

TEST(MinimaTable, ReadsLinesEndedByCrLfOrLoneCrAsByLf) {
    // The table split as the input is, at LF, CR LF or a lone CR: a table
    // saved on another system reads alike, and is written back with LF.
    const std::string lf = fixture_read("minima_table.txt");
    const auto ended = [&](std::string_view end) {
        std::string text;
        for (const char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
        return text;
    };
    const std::string added_lf = added(lf, {minimum_at(2459990.95432)});
    for (const std::string_view end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end == "\r" ? "CR" : "CR LF");
        const std::string text = ended(end);
        auto read = minima_table_read(text);
        ASSERT_TRUE(std::holds_alternative<minima_table>(read));
        EXPECT_EQ(minima_table_write(std::get<minima_table>(read)), lf);
        EXPECT_EQ(added(text, {minimum_at(2459990.95432)}), added_lf);
        // Without its last line end, and refused at the same line.
        EXPECT_EQ(added(text.substr(0, text.size() - end.size()), {minimum_at(2459990.95432)}),
                  added_lf);
        std::string bad = text;
        bad.replace(bad.rfind("BJD_TDB"), 7, "JD_UTC ");
        EXPECT_EQ(refusal(bad, {minimum_at(2459990.95432)}),
                  "line 6: the scale \"JD_UTC\" is not BJD_TDB or HJD");
    }
}

TEST(MinimaTable, MinimaOfOneKeyInANightKeepTheSmallestError) {
    // A line's key is its cycle E (without elements, its time within a
    // tenth of a day): of the night's minima of one key the table keeps the
    // one of the smallest error, the first found of equals, and tells what
    // it left out.
    const std::optional<light_elements> short_period = elements_of("2455000.12345,0.28734612");
    const double primary = 2455000.12345 + 0.28734612 * 20000;  // 2460747.04585
    const auto at = [](double days, double error) {
        table_minimum m = minimum_at(days);
        m.error = error;
        return m;
    };
    const struct {
        const char* name;
        std::optional<light_elements> elements;
        std::vector<table_minimum> minima;
        std::vector<std::string> times;  // the lines' times
        std::vector<std::string> told;
    } cases[] = {
        {"three of one cycle, a secondary apart",
         short_period,
         {at(primary - 0.02, 0.0003), at(primary + 0.01, 0.0001), at(primary + 0.03, 0.0002),
          at(primary + 0.1437, 0.0005)},
         {"2460747.055850", "2460747.189550"},
         {"the table of minima keeps one line a cycle: 2460747.055850 BJD_TDB of cycle E "
          "20000.0, error 0.000100 d, the smallest; 2 more minima of that cycle left out, "
          "2460747.025850 to 2460747.075850"}},
        {"within a tenth of a day, without elements",
         {},
         {at(2459960.08, 0.0002), at(2459961.0, 0.0003), at(2459960.13, 0.0001)},
         {"2459960.130000", "2459961.000000"},
         {"the table of minima keeps one line a minimum: 2459960.130000 BJD_TDB, error "
          "0.000100 d, the smallest; 1 more minimum within a tenth of a day of it left out, "
          "2459960.080000"}},
        {"equal errors: the first found",
         {},
         {at(2459960.13, 0.0001), at(2459960.08, 0.0001)},
         {"2459960.130000"},
         {"the table of minima keeps one line a minimum: 2459960.130000 BJD_TDB, error "
          "0.000100 d, the smallest; 1 more minimum within a tenth of a day of it left out, "
          "2459960.080000"}},
        {"every key once: nothing left out",
         short_period,
         {at(primary, 0.0001), at(primary + 0.1437, 0.0001)},
         {"2460747.045850", "2460747.189550"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = added({}, c.minima, c.elements);
        std::vector<std::string> times;
        for (const std::string& row : rows_of(table)) times.push_back(row.substr(31, 14));
        EXPECT_EQ(times, c.times) << table;
        EXPECT_EQ(left_out({}, c.minima, c.elements), c.told);
    }
    // A table's line of the key is replaced by the night's kept minimum.
    const std::string before = added({}, {at(primary, 0.0001)}, short_period);
    const std::string after =
        added(before, {at(primary + 0.02, 0.0004), at(primary - 0.01, 0.0002)}, short_period);
    ASSERT_EQ(rows_of(after).size(), 1u);
    EXPECT_EQ(rows_of(after)[0].substr(31, 14), "2460747.035850");
}

TEST(MinimaTable, ManyMinimaOfANightGiveOneLineAKey) {
    // 1,952 minima found over half a day of a star of 0.29 day: a line for
    // each half cycle they fall at, each the one of the smallest error.
    const light_elements elements = elements_of("2455000.12345,0.28734612");
    const double primary = 2455000.12345 + 0.28734612 * 20000;
    std::mt19937_64 random(7);
    std::vector<int> order(1952);
    for (int i = 0; i < 1952; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<table_minimum> minima;
    std::map<double, std::pair<double, std::string>> best;  // E: the least error, its time
    for (int i = 0; i < 1952; ++i) {
        table_minimum m = minimum_at(primary - 0.25 + i * 0.000256);
        m.error = 0.00001 + order[i] * 0.000001;  // each apart in the table's digits
        const double cycle =
            std::round(2 * (m.time.days() - 2455000.12345) / 0.28734612) / 2;
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", m.time.days());
        if (!best.contains(cycle) || m.error < best[cycle].first) best[cycle] = {m.error, time};
        minima.push_back(m);
    }
    auto result = minima_table_add({}, minima, elements, rz_cas);
    ASSERT_TRUE(std::holds_alternative<minima_table_added>(result));
    const minima_table_added& table = std::get<minima_table_added>(result);
    const std::vector<std::string> rows = rows_of(table.text);
    ASSERT_EQ(rows.size(), best.size());
    std::size_t kept = 0;
    for (const std::string& row : rows) {
        const double cycle = std::stod(row.substr(68, 12));
        ASSERT_TRUE(best.contains(cycle)) << row;
        EXPECT_EQ(row.substr(31, 14), best[cycle].second) << row;
        ++kept;
    }
    std::size_t left = 0;
    for (const figure_line& line : table.left_out) left += std::stoul(line.values[0]);
    EXPECT_EQ(kept + left, 1952u);
    EXPECT_EQ(table.left_out.size(), best.size());
}

TEST(MinimaTable, TimeBeforeUtcIsRefusedAtItsLine) {
    // A line in HJD before 1960 cannot be taken to elements in BJD_TDB: UTC
    // does not reach it. Refused at its line, naming its time.
    const std::string table =
        added({}, {minimum_at(2459960.086888), minimum_at(2430000.5, time_scale::hjd_utc)});
    const std::string words =
        "line 3: the time 2430000.500000 HJD is before 1960, which UTC does not reach";
    EXPECT_EQ(refusal(table, {minimum_at(2459975.43217)}, elements_of("2443200.3063,1.1952478")),
              words);
    // Against HJD elements it needs no UTC, the other line does.
    EXPECT_EQ(rows_of(added(table, {}, elements_of("2443200.3063,1.1952478,HJD"))).size(), 2u);
}

}  // namespace
}  // namespace lumdat
