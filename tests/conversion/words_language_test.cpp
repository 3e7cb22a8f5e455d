// Tests of the core's texts in Japanese beside English: every kind of text
// worded in both, and a night's summary, minimum, refusal and pictures in
// Japanese.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_words.hpp"
#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/failure.hpp"
#include "conversion/figure_lines.hpp"
#include "conversion/other_lines.hpp"
#include "eclipse/eclipse_minimum.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/oc_plot.hpp"
#include "night/night_outputs.hpp"
#include "sky/observer_site.hpp"
#include "sky/sky_dates.hpp"
#include "support/temp_folder.hpp"
#include "support/text_checks.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

using test::is_utf8;

// Whether `text` holds a character beyond ASCII, as Japanese words do.
bool has_non_ascii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// A kind of text, its enumerators from 0 up: the texts of enumerator `i` in
// each language, English empty past the last.
struct text_kind {
    const char* name;
    std::function<std::string(int, words_language)> text;
    int last_known;  // the last enumerator now, which the walk must reach
    int carried = -1;  // an enumerator whose words are carried as they were made
};

failure failure_of(int kind) {
    failure why = failure_make(static_cast<failure_kind>(kind), "x");
    why.value = run_value::reference_magnitude;
    why.needed_by = run_value::light_elements;
    why.role = output_role::std_report;
    why.other_role = output_role::vsnet_report;
    why.part = "y";
    why.limit = 2;
    why.leftovers.push_back({output_role::std_report, true, "a.std"});
    return why;
}

const text_kind text_kinds[] = {
    {"failure_kind",
     [](int i, words_language l) { return failure_words(failure_of(i), {}, l); },
     static_cast<int>(failure_kind::fit_too_few)},
    {"run_value",
     [](int i, words_language l) {
         return std::string(run_value_name(static_cast<run_value>(i), l));
     },
     static_cast<int>(run_value::language)},
    {"output_role",
     [](int i, words_language l) {
         return std::string(output_role_name(static_cast<output_role>(i), l));
     },
     static_cast<int>(output_role::oc_plot)},
    {"system_action",
     [](int i, words_language l) {
         failure why = failure_make(failure_kind::system);
         why.action = static_cast<system_action>(i);
         why.role = output_role::plot;
         why.code = 5;
         const std::string words = failure_words(why, {}, l);
         // Past the last action there are no words before the system's.
         return words.starts_with(":") ? std::string() : words;
     },
     static_cast<int>(system_action::read_output)},
    {"minimum_refusal_reason",
     [](int i, words_language l) {
         minimum_refusal why;
         why.reason = static_cast<minimum_refusal_reason>(i);
         why.measured = 3;
         why.least = 5;
         why.branch = minimum_branch::ingress;
         return minimum_refusal_text(why, l);
     },
     static_cast<int>(minimum_refusal_reason::time_repeated)},
    {"figure_kind",
     [](int i, words_language l) {
         const figure_line line{static_cast<figure_kind>(i),
                                std::vector<std::string>(9, "1")};
         if (figure_words(line).empty()) return std::string();
         return figures_text({&line, 1}, l);
     },
     static_cast<int>(figure_kind::minima_left_out)},
    {"command_text",
     [](int i, words_language l) {
         return command_words(static_cast<command_text>(i), l, "x", "y");
     },
     static_cast<int>(command_text::aavso_name_is)},
};

TEST(WordsLanguage, EveryKindOfTextIsWordedInBothLanguages) {
    for (const text_kind& kind : text_kinds) {
        int i = 0;
        for (; i < 256; ++i) {
            const std::string english = kind.text(i, words_language::english);
            if (english.empty()) break;
            if (i == kind.carried) continue;
            const std::string japanese = kind.text(i, words_language::japanese);
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(i) + ": " + english);
            EXPECT_TRUE(is_utf8(english));
            EXPECT_TRUE(is_utf8(japanese));
            EXPECT_TRUE(has_non_ascii(japanese)) << japanese;
            EXPECT_NE(english, japanese);
        }
        EXPECT_GT(i, kind.last_known) << kind.name << " stops before its last enumerator";
    }
}

TEST(WordsLanguage, OtherLinesInJapanese) {
    run_result result;
    result.lines = 12;
    result.other_lines = 3;
    result.first_other_lines = {1, 4, 9};
    EXPECT_EQ(other_lines_words(result, words_language::japanese),
              "露出でない行が 3 行あります: 1、4、9 行目");
    EXPECT_EQ(other_lines_words(result), "3 lines are not exposures: lines 1, 4 and 9");
    result.other_lines = 12;
    EXPECT_EQ(other_lines_words(result, words_language::japanese),
              "露出の行がありません (12 行)");
}

TEST(WordsLanguage, ErrorAtItsFileAndLine) {
    const struct {
        const char* path;
        std::uint64_t line;
        const char* english;
        const char* japanese;
    } cases[] = {
        {"night1.txt", 4, "night1.txt, line 4: month 14 is not a month (01 to 12)",
         "night1.txt、4 行目: 月 14 は月ではありません (01 から 12)"},
        {"", 4, "line 4: month 14 is not a month (01 to 12)",
         "4 行目: 月 14 は月ではありません (01 から 12)"},
        {"night1.txt", 0, "night1.txt: month 14 is not a month (01 to 12)",
         "night1.txt: 月 14 は月ではありません (01 から 12)"},
    };
    for (const auto& c : cases) {
        const conversion_error error(c.path, c.line,
                                     failure_make(failure_kind::month_not_a_month, "14"));
        EXPECT_EQ(located_text(error), c.english);
        EXPECT_EQ(located_text(error, {}, words_language::japanese), c.japanese);
    }
    // A column where the failure names one: the command line's what() as a
    // compiler writes it, the page's and the window's in words.
    const conversion_error column("minima.txt", 4,
                                  failure_make(failure_kind::month_not_a_month, "14"), 54);
    EXPECT_EQ(std::string(column.what()), "minima.txt:4:54: month 14 is not a month (01 to 12)");
    EXPECT_EQ(located_text(column),
              "minima.txt, line 4, column 54: month 14 is not a month (01 to 12)");
    EXPECT_EQ(located_text(column, {}, words_language::japanese),
              "minima.txt、4 行目 54 桁目: 月 14 は月ではありません (01 から 12)");
    EXPECT_EQ(located_text(column.located("other.txt", 9)), located_text(column));
}

TEST(WordsLanguage, QuotedTextsShowEveryControlByteEscaped) {
    // Whatever a failure quotes, given or found, its control bytes are
    // escaped: a NUL does not cut the message short, a CR or a line end does
    // not break it.
    const std::string given = std::string("R\0Z", 3) + "\r\n\t\x01\x7F";
    const std::string escaped = "R\\x00Z\\r\\n\\t\\x01\\x7F";
    for (int i = 0; i <= static_cast<int>(failure_kind::fit_too_few); ++i) {
        failure why = failure_of(i);
        why.text = given;
        why.part = given;
        for (const words_language language : {words_language::english, words_language::japanese}) {
            const std::string words = failure_words(why, {}, language);
            SCOPED_TRACE(std::to_string(i) + ": " + words);
            EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            }));
        }
    }
    // Where they are quoted, as text_escape writes them.
    failure star = failure_make(failure_kind::table_other_star, "RZCAS");
    star.part = given;
    EXPECT_EQ(failure_words(star),
              "the table holds minima of \"" + escaped + "\", not of \"RZCAS\"");
    failure ra = failure_make(failure_kind::angle_malformed, "02:48\n55");
    ra.value = run_value::right_ascension;
    EXPECT_EQ(failure_words(ra),
              "right ascension \"02:48\\n55\" is not hours:minutes:seconds or decimal degrees");
}

// What a night gives in one language: the summary, the minimum's lines,
// the refusals and the picture.
struct night_words {
    std::string summary;
    std::string minimum;
    std::vector<std::string> refusals;
    std::string svg;
};

// The example eclipse night of RZ Cas, with its position, a site and light
// elements, its minimum's points from `from` to `to` local minutes.
night_words eclipse_words(words_language language, std::optional<int> from = {},
                          std::optional<int> to = {}) {
    std::ifstream file(LUMDAT_SOURCE_DIR "/examples/eclipse.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    run_request request;
    request.reference = test::reference_of("10.0");
    night_request night;
    night.summary = night.plot = true;
    night.minimum.wanted = true;
    night.minimum.from.local_minutes = from;
    night.minimum.to.local_minutes = to;
    std::vector<failure> refusals;
    night.star = sky_position_read("02:48:55.5", "+69:38:07", refusals);
    night.site = observer_site_read("35.6,139.7,40", refusals);
    night.elements = light_elements_read("2443200.30641,1.19524781", refusals);
    EXPECT_EQ(refusals, std::vector<failure>{});
    night.language = language;
    night_outputs exposures(request, night);
    std::stringbuf in(bytes.str()), std_report, vsnet_report, svg;
    exposures.further_reports().at(0)->out = &svg;
    const run_result result = lines_convert(in, std_report, vsnet_report, request, {}, &exposures);
    exposures.run_close();
    // The picture the run wrote is a report, in English; drawn again in
    // the language asked.
    EXPECT_EQ(svg.str().find("CJK"), std::string::npos);
    std::stringbuf shown;
    exposures.picture_write(shown, language);
    return {exposures.summary_text(result), exposures.minimum_text(),
            exposures.minimum_refusals(), shown.str()};
}

// Whether xmllint reads `svg` as well-formed XML; skips without xmllint.
bool is_well_formed(const std::string& svg) {
    const test::temp_folder folder;
    const std::string path = folder.file_write("picture.svg", svg);
    const std::string command = "xmllint --noout " + path + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(WordsLanguage, JapaneseNightOfAnEclipse) {
    const night_words words = eclipse_words(words_language::japanese);
    ASSERT_TRUE(words.refusals.empty());
    // Each line "  LABEL: text", its label free of English words.
    const std::regex line("  ([^:\n]+): [^\n]+\n");
    const std::regex english_word("[a-z]{2,}");
    for (const std::string* text : {&words.summary, &words.minimum}) {
        EXPECT_TRUE(is_utf8(*text));
        std::size_t lines = 0;
        for (auto at = std::sregex_iterator(text->begin(), text->end(), line);
             at != std::sregex_iterator(); ++at, ++lines) {
            const std::string label = (*at)[1];
            EXPECT_FALSE(std::regex_search(label, english_word)) << label;
        }
        EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), static_cast<long>(lines))
            << *text;
    }
    for (const char* expected :
         {"  観測夜: 2023-01-15\n", "  エアマス: 1.244 〜 1.982\n",
          "  チェック星 − 比較星: 平均 0.979、標準偏差 0.006\n",
          "  極小時刻: 2459960.086887 BJD_TDB、2459960.086099 HJD (UTC)\n",
          "  極小の周期数: E 14022.0、主極小; C 2459960.071202 BJD_TDB、O-C +0.015685 d\n"})
        EXPECT_NE((words.summary + words.minimum).find(expected), std::string::npos) << expected;
    // The same figures as in English, only worded anew.
    const night_words english = eclipse_words(words_language::english);
    EXPECT_NE(english.minimum.find("  minimum         2459960.086887 BJD_TDB, "),
              std::string::npos);
    EXPECT_EQ(std::count(english.summary.begin(), english.summary.end(), '\n'),
              std::count(words.summary.begin(), words.summary.end(), '\n'));
}

// The columns a terminal shows a text in: two for a wide character.
TEST(WordsLanguage, DisplayWidth) {
    const struct {
        const char* text;
        std::size_t width;
    } cases[] = {
        {"", 0},           {"night date", 10},     {"観測夜", 6},
        {"KvW 法", 6},     {"〜", 2},              {"\xE2\x88\x92", 1},  // the minus sign
        {"ＡＢ", 4},       {"\xF0\xA0\x80\x80", 2},  // beyond the first plane
    };
    for (const auto& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

// In a terminal the Japanese labels stand in a column, each text starting
// at the same display column; the minima list line is the English one.
TEST(WordsLanguage, JapaneseFiguresInATerminal) {
    const std::vector<figure_line> lines = {
        {figure_kind::exposures, {"150"}},
        {figure_kind::check_less_comparison, {"0.979", "0.006"}},
        {figure_kind::minimum_kvw, {"1", "2", "3", "", "5", "6", "7", "estimated", ""}},
        {figure_kind::minima_list, {"RZ", "2459960.1", "BJD_TDB", "0.00005", "Rc", "68", "fit"}},
    };
    const std::string shown = figures_text(lines, words_language::japanese, figures_reader::terminal);
    std::istringstream rows(shown);
    std::vector<std::size_t> columns;
    std::vector<std::string> texts;
    for (std::string row; std::getline(rows, row);) {
        // The text starts after the first run of two blanks or more past the
        // label.
        const std::size_t gap = row.find("  ", 2);
        const std::size_t start = row.find_first_not_of(' ', gap);
        columns.push_back(display_width(row.substr(0, start)));
        texts.push_back(row);
    }
    ASSERT_EQ(columns.size(), 4u) << shown;
    EXPECT_EQ(columns[0], columns[1]) << shown;
    EXPECT_EQ(columns[0], columns[2]) << shown;
    EXPECT_TRUE(has_non_ascii(texts[0] + texts[1] + texts[2])) << shown;
    EXPECT_EQ(texts[3] + "\n",
              figures_text({&lines[3], 1}, words_language::english, figures_reader::page));
    // In English a terminal and the page read the same lines.
    EXPECT_EQ(figures_text(lines, words_language::english, figures_reader::terminal),
              figures_text(lines, words_language::english, figures_reader::page));
}

TEST(WordsLanguage, JapaneseRefusalOfAMinimum) {
    const night_words words = eclipse_words(words_language::japanese, 21 * 60, 22 * 60 + 20);
    ASSERT_EQ(words.refusals.size(), 1u);
    EXPECT_EQ(words.refusals[0],
              "、地方時 22:16:30 (13:16:30 UT) 付近: 極小が点の範囲の中にありません: "
              "範囲を広げてください");
    EXPECT_EQ(eclipse_words(words_language::english, 21 * 60, 22 * 60 + 20).refusals,
              std::vector<std::string>{" near 22:16:30 local (13:16:30 UT): the minimum is "
                                       "not inside the points: widen the range"});
}

TEST(WordsLanguage, JapanesePicturesAreWellFormed) {
    const std::string svg = eclipse_words(words_language::japanese).svg;
    EXPECT_TRUE(is_utf8(svg));
    for (const char* words : {">2023-01-15 の UT (時)</text>", ">等級 (Rc)</text>",
                              "チェック星 \xE2\x88\x92 比較星</text>", ">極小 ",
                              ">極小で折り返した点</text>", ">エアマス 1.24 〜 1.98</text>",
                              "Noto Sans CJK JP"})
        EXPECT_NE(svg.find(words), std::string::npos) << words;
    EXPECT_EQ(eclipse_words(words_language::english).svg.find("CJK"), std::string::npos);

    std::ifstream file(LUMDAT_SOURCE_DIR "/tests/data/minima_table.txt", std::ios::binary);
    std::stringstream table;
    table << file.rdbuf();
    std::vector<failure> refusals;
    const auto elements = light_elements_read("2443200.30641,1.19524781", refusals);
    ASSERT_TRUE(elements);
    const auto diagram = oc_diagram_make(table.str(), *elements,
                                         sky_position_read("02:48:55.5", "+69:38:07", refusals),
                                         words_language::japanese);
    ASSERT_TRUE(std::holds_alternative<oc_diagram>(diagram));
    const std::string& oc_svg = std::get<oc_diagram>(diagram).svg;
    for (const char* words : {">周期数 E</text>", ">主極小</text>", ">当てはめ: M0 = "})
        EXPECT_NE(oc_svg.find(words), std::string::npos) << words;

    if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
    EXPECT_TRUE(is_well_formed(svg));
    EXPECT_TRUE(is_well_formed(oc_svg));
}

}  // namespace
}  // namespace lumdat
