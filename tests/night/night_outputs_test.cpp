// Tests of the night's further outputs: the AAVSO report, the summary's
// figures and the SVG picture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "cli/command_words.hpp"
#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/reference_magnitude.hpp"
#include "night/aavso_report.hpp"
#include "night/night_outputs.hpp"
#include "night/night_plot.hpp"
#include "plot/plot_axis.hpp"
#include "plot/xml_text.hpp"
#include "sky/calendar.hpp"
#include "support/aavso_reader.hpp"
#include "support/line_make.hpp"
#include "support/random_lines.hpp"
#include "support/temp_folder.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

using test::line_at;
using test::line_make;
using test::random_lines;

// ---- The AAVSO report ---------------------------------------------------

TEST(FilterCode, ColourCodesTheReportTakes) {
    // Each colour code is paired with the filter that filter_code_get should return for it, and an
    // empty filter means the code has none. The match is exact: "rc", "v" and "Rc " with a
    // trailing blank get nothing. "R" and "I" alone get nothing, though "Rc" and "Ic" give R and
    // I.
    const struct {
        const char* colour;
        const char* filter;
    } cases[] = {
        {"Rc", "R"}, {"Ic", "I"}, {"V", "V"},  {"B", "B"}, {"U", "U"},
        {"CV", "CV"}, {"CR", "CR"}, {"TG", "TG"}, {"R", ""}, {"I", ""},
        {"rc", ""},  {"Vis", ""},  {"", ""},   {"Rc ", ""}, {"v", ""},
    };
    // The quotes around the code in the failure message make empty codes and trailing blanks
    // visible.
    for (const auto& c : cases)
        EXPECT_EQ(filter_code_get(c.colour), c.filter) << '"' << c.colour << '"';
}

// The AAVSO texts and the run's own values a night's AAVSO report is made
// with.
struct report_values {
    // Texts typed for the AAVSO report. settings_sample fills in only the star name and the
    // observer code, so every other text keeps the default that aavso_given gives it.
    aavso_given aavso;
    // The colour the run writes after each magnitude, and the one from which the AAVSO FILT column
    // is taken: "Rc" gives R.
    std::string colour_code = "Rc";
    // Whether the reference magnitude belongs to the comparison star. night_make copies it into
    // run_request. When false, the magnitudes are taken against the check star, as the third AAVSO
    // case shows.
    bool reference_is_comparison = true;
};

// Name and observer code match the "CASRZ ... Abc" std and vsnet lines used throughout, so the
// reports of every test agree with one another.
report_values settings_sample() {
    report_values s;
    s.aavso.star_name = "CASRZ";
    s.aavso.observer_code = "Abc";
    return s;
}

// Each case changes one value of the sample and gives the single refusal expected, or nothing when
// it is accepted. The limits tried are 30 characters for the star name and 20 for labels and the
// chart. Commas, line ends, '#', double quotes, non-printable or non-ASCII bytes, and blank or
// empty texts are refused; inner blanks are fine.
TEST(AavsoSettingsCheck, RefusesWhatAReaderWouldMisread) {
    const struct {
        const char* name;
        // A lambda with no capture turns into this plain function pointer, which is why every
        // change is written without captures.
        void (*change)(report_values&);
        // Compared with value_refusal_words of the first refusal. Line ends and bytes outside
        // ASCII are expected shown escaped (\n, \xC3) inside the quoted value.
        const char* message;  // empty: accepted
    } cases[] = {
        {"as they are", [](report_values&) {}, ""},
        {"a colour without filter", [](report_values& s) { s.colour_code = "Vis"; },
         "colour code \"Vis\" has no AAVSO filter (accepted: U, B, V, Rc, Ic, "
         "CV, CR, TG)"},
        {"a comma in the name", [](report_values& s) { s.aavso.star_name = "RZ,CAS"; },
         "--aavso-name: the AAVSO star name \"RZ,CAS\" contains the delimiter \",\""},
        {"a line end in the observer code, shown escaped",
         [](report_values& s) { s.aavso.observer_code = "A\nb"; },
         "--aavso-observer: the AAVSO observer code \"A\\nb\" contains a line end"},
        {"a carriage return in a label",
         [](report_values& s) { s.aavso.comparison_label = "12\r"; },
         "--comp-label: the comparison star label \"12\\r\" contains a line end"},
        {"a # first in a label", [](report_values& s) { s.aavso.check_label = "#117"; },
         "--check-label: the check star label \"#117\" contains \"#\""},
        {"a # later on", [](report_values& s) { s.aavso.chart = "X#12"; },
         "--chart: the chart id \"X#12\" contains \"#\""},
        {"a leading double quote", [](report_values& s) { s.aavso.star_name = "\"RZ"; },
         "--aavso-name: the AAVSO star name \"\"RZ\" contains a double quote"},
        {"a tab", [](report_values& s) { s.aavso.star_name = "RZ\tCAS"; },
         "--aavso-name: the AAVSO star name \"RZ\\tCAS\" contains \"\\t\": the "
         "format takes printable ASCII only"},
        {"a byte beyond ASCII", [](report_values& s) { s.aavso.check_label = "k\xc3\xa9"; },
         "--check-label: the check star label \"k\\xC3\\xA9\" contains \"\\xC3\": "
         "the format takes printable ASCII only"},
        {"a control byte", [](report_values& s) { s.aavso.chart = "X\x7f"; },
         "--chart: the chart id \"X\\x7F\" contains \"\\x7F\": the format takes "
         "printable ASCII only"},
        {"a blank name", [](report_values& s) { s.aavso.star_name = "   "; },
         "--aavso-name: the AAVSO star name \"   \" is blank (write na for none)"},
        {"an empty chart", [](report_values& s) { s.aavso.chart = ""; },
         "--chart: the chart id is empty (write na for none)"},
        {"a name of 30 characters", [](report_values& s) { s.aavso.star_name = std::string(30, 'R'); },
         ""},
        {"a name of 31 characters", [](report_values& s) { s.aavso.star_name = std::string(31, 'R'); },
         "--aavso-name: the AAVSO star name \"RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR\" is "
         "longer than 30 characters"},
        {"labels and chart of 20", [](report_values& s) {
             // A chained assignment gives the comparison label, the check label and the chart the
             // same 20 characters, the most each may have.
             s.aavso.comparison_label = s.aavso.check_label = s.aavso.chart = std::string(20, '1');
         }, ""},
        {"a label of 21", [](report_values& s) { s.aavso.comparison_label = std::string(21, '1'); },
         "--comp-label: the comparison star label \"111111111111111111111\" is "
         "longer than 20 characters"},
        {"a chart of 21", [](report_values& s) { s.aavso.chart = std::string(21, 'X'); },
         "--chart: the chart id \"XXXXXXXXXXXXXXXXXXXXX\" is longer than 20 characters"},
        {"blanks are fine", [](report_values& s) { s.aavso.star_name = "RZ CAS"; }, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh sample, so one case's change never carries into the next.
        report_values s = settings_sample();
        c.change(s);
        std::vector<failure> refusals;
        // Made means aavso_settings_make returned a value. Any refusal is appended to `refusals`
        // instead of being thrown.
        const bool made = aavso_settings_make(s.aavso, s.colour_code, false, refusals).has_value();
        // A made setting must come with no refusal, and a missing one with at least one, so the
        // two outcomes never disagree.
        EXPECT_EQ(made, refusals.empty()) << c.name;
        // Each case breaks at most one rule, so a second refusal would mean the same fault was
        // reported twice.
        EXPECT_LE(refusals.size(), 1u) << c.name;
        const std::string message = refusals.empty() ? "" : value_refusal_words(refusals[0]);
        EXPECT_EQ(message, c.message) << c.name;
    }
}

// The outputs of one night made in memory from the same lines.
struct night_made {
    std::string summary;
    std::string svg;
    std::string aavso;
    // Lines of the input that the run counted as not exposures, taken from
    // run_result::other_lines.
    std::uint64_t others = 0;
    std::string vsnet;
    std::string std_report;
};

// Converts `input` entirely in memory with the summary, the SVG picture and the AAVSO report all
// requested, then returns every text the run produced. It also checks that the given AAVSO texts
// raise no refusal.
night_made night_make(const std::string& input, const report_values& settings,
                      const std::string& reference_magnitude = "10.0") {
    run_request request;
    request.reference_is_comparison = settings.reference_is_comparison;
    // The reference magnitude is given as text and defaults to "10.0". A reported magnitude is
    // variable minus reference star plus this value: -10.23 - -9.10 + 10 = 8.87.
    request.reference = test::reference_of(reference_magnitude);
    request.colour_code = settings.colour_code;
    night_request night;
    // With both summary and plot asked for, plus the AAVSO settings, the test relies on
    // further_reports listing the SVG first and the AAVSO report second. at() throws if fewer come
    // back.
    night.summary = night.plot = true;
    std::vector<failure> refusals;
    night.aavso = aavso_settings_make(settings.aavso, settings.colour_code, false, refusals);
    EXPECT_EQ(refusals, std::vector<failure>{});
    night_outputs exposures(request, night);
    std::stringbuf in(input), std_report, vsnet_report, svg, aavso_text;
    const std::vector<further_report*> files = exposures.further_reports();
    files.at(0)->out = &svg;
    files.at(1)->out = &aavso_text;
    // The night outputs are passed to lines_convert, so the night's figures come from the same
    // lines that the std and vsnet reports are written from.
    const run_result result = lines_convert(in, std_report, vsnet_report, request, {}, &exposures);
    // run_close comes after the conversion and before any night text is read. The SVG and AAVSO
    // buffers are taken only after it.
    exposures.run_close();
    return {exposures.summary_text(result), svg.str(), aavso_text.str(),
            result.other_lines, vsnet_report.str(), std_report.str()};
}

// The header every AAVSO report starts with, CRLF-ended like the body rows. OneLinePerExposure
// swaps its "=Abc" for each case's observer code. LUMDAT_VERSION is a string macro pasted into the
// SOFTWARE line.
const std::string aavso_header =
    "#TYPE=EXTENDED\r\n#OBSCODE=Abc\r\n#SOFTWARE=lumdat2std " LUMDAT_VERSION "\r\n#DELIM=,\r\n"
    "#DATE=JD\r\n#OBSTYPE=CCD\r\n"
    "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,AMASS,GROUP,"
    "CHART,NOTES\r\n";

TEST(AavsoReport, OneLinePerExposure) {
    // Six lines, of which the blank one and the one with second 60 are left out, so four rows are
    // expected and others is 2. The last two lines differ only in exposure length, 29 against 30
    // s. That moves the mid-exposure by half a second, from 00:00:04.5 to 00:00:05, and the JD's
    // last digit from 5 to 6.
    const std::string input =
        line_at("23/07/04 02:14:50 030") + "\r\n" +
        "\r\n" +  // blank: left out
        line_make("01/03/04 01:00:00 060", "-8.123", "-9.100", "-10.234", true) + "\n" +
        line_at("23/07/04 02:14:60 030") + "\n" +  // second 60: left out
        line_make("31/12/04 23:59:50 029", "-8.12", "-9.10", "-20.23") + "\n" +
        line_make("31/12/04 23:59:50 030", "-8.12", "-9.10", "-19.10");
    // MAG keeps the decimals of its own line: 8.866 comes from the three-decimal line, -10.234 -
    // -9.100 + 10. CMAG and KMAG repeat the stars' raw columns, and a star with no label gets na
    // for both its name and its magnitude.
    const struct {
        const char* name;
        void (*change)(report_values&);
        // The observer code expected in the header's OBSCODE line for this case.
        std::string header_observer;
        std::string body;
    } cases[] = {
        {"comparison star as reference", [](report_values&) {}, "Abc",
         "CASRZ,2453209.21881,8.87,na,R,NO,STD,na,na,na,na,na,na,na,na\r\n"
         "CASRZ,2453065.16701,8.866,na,R,NO,STD,na,na,na,na,na,na,na,na\r\n"
         "CASRZ,2453371.12505,-1.13,na,R,NO,STD,na,na,na,na,na,na,na,na\r\n"
         "CASRZ,2453371.12506,0.00,na,R,NO,STD,na,na,na,na,na,na,na,na\r\n"},
        {"the comparison star labelled, the check star not",
         [](report_values& s) { s.aavso.comparison_label = "91"; }, "Abc",
         "CASRZ,2453209.21881,8.87,na,R,NO,STD,91,-9.10,na,na,na,na,na,na\r\n"
         "CASRZ,2453065.16701,8.866,na,R,NO,STD,91,-9.100,na,na,na,na,na,na\r\n"
         "CASRZ,2453371.12505,-1.13,na,R,NO,STD,91,-9.10,na,na,na,na,na,na\r\n"
         "CASRZ,2453371.12506,0.00,na,R,NO,STD,91,-9.10,na,na,na,na,na,na\r\n"},
        {"check star as reference, labels, chart, Ic",
         [](report_values& s) {
             // With the check star as reference, CNAME carries the check label 103 and its raw
             // -8.12, and KNAME carries the comparison's 91 and -9.10. The magnitude becomes
             // -10.23 - -8.12 + 10 = 7.89.
             s.reference_is_comparison = false;
             s.aavso.comparison_label = "91";
             s.aavso.check_label = "103";
             s.aavso.chart = "X27145AB";
             s.colour_code = "Ic";
             s.aavso.star_name = "RZ CAS";
             s.aavso.observer_code = "XYZ";
         },
         "XYZ",
         "RZ CAS,2453209.21881,7.89,na,I,NO,STD,103,-8.12,91,-9.10,na,na,X27145AB,na\r\n"
         "RZ CAS,2453065.16701,7.889,na,I,NO,STD,103,-8.123,91,-9.100,na,na,X27145AB,na\r\n"
         "RZ CAS,2453371.12505,-2.11,na,I,NO,STD,103,-8.12,91,-9.10,na,na,X27145AB,na\r\n"
         "RZ CAS,2453371.12506,-0.98,na,I,NO,STD,103,-8.12,91,-9.10,na,na,X27145AB,na\r\n"},
    };
    for (const auto& c : cases) {
        report_values s = settings_sample();
        c.change(s);
        const night_made made = night_make(input, s);
        std::string header = aavso_header;
        // Replaces the four characters "=Abc", found first in the OBSCODE line, with "=" and the
        // case's code.
        header.replace(header.find("=Abc"), 4, "=" + c.header_observer);
        EXPECT_EQ(made.aavso, header + c.body) << c.name;
        // The same two lines are left out whatever the AAVSO settings.
        EXPECT_EQ(made.others, 2u) << c.name;
    }
}

// With no exposure, both a file of blank and text lines and an empty input give the header with no
// rows.
TEST(AavsoReport, NoExposuresGiveTheHeaderAlone) {
    EXPECT_EQ(night_make("\r\nno numbers here\r\n", settings_sample()).aavso,
              aavso_header);
    EXPECT_EQ(night_make("", settings_sample()).aavso, aavso_header);
}

TEST(AavsoReport, AgreesWithTheVsnetReportOnRandomLines) {
    // The same magnitude as the vsnet report; the same instant as its UT day
    // (a real date once it is moved past the month's end), to the rounding
    // of the last decimal.
    const auto lines = random_lines(3000, 20040722);
    std::string input;
    for (const std::string& line : lines) input += line + "\r\n";
    const night_made made = night_make(input, settings_sample());
    EXPECT_EQ(made.others, 0u);

    // aavso_file_read parses the report's rows. An empty fault means the whole text parsed as the
    // format.
    const test::aavso_file aavso = test::aavso_file_read(made.aavso);
    EXPECT_EQ(aavso.fault, "");
    std::istringstream vsnet_lines(made.vsnet);
    std::string v;
    std::size_t count = 0;
    int off_by_one = 0;
    // Walks the vsnet lines alongside the AAVSO rows and stops at whichever runs out first. The
    // count is then checked against the number of input lines.
    while (count < aavso.rows.size() && std::getline(vsnet_lines, v)) {
        const std::vector<std::string>& row = aavso.rows[count];
        ++count;
        // CASRZ   YYYYMMDD.ddddd   [ ]MAGRc   Abc.VSOLJ
        const std::chrono::year_month_day date{
            std::chrono::year{std::stoi(v.substr(8, 4))},
            std::chrono::month{static_cast<unsigned>(std::stoi(v.substr(12, 2)))},
            std::chrono::day{static_cast<unsigned>(std::stoi(v.substr(14, 2)))}};
        // The vsnet instant in units of 1e-5 day, with julian_date_epoch added in those units to
        // line it up with the JD. sys_days also takes a day past the month's end: for a valid year
        // and month, 32 July counts as 1 August.
        const std::int64_t vsnet_units =
            julian_date_epoch +
            std::chrono::sys_days{date}.time_since_epoch().count() * 100000 +
            std::stoll(v.substr(17, 5));
        // The magnitude text starts after column 22. Leading blanks are stripped and it stops
        // before "Rc", giving e.g. "8.87".
        std::string vsnet_magnitude = v.substr(22);
        vsnet_magnitude = vsnet_magnitude.substr(vsnet_magnitude.find_first_not_of(' '));
        vsnet_magnitude = vsnet_magnitude.substr(0, vsnet_magnitude.find("Rc"));

        const std::string& jd = row[1];
        // The JD is split at its point, and the integer part times 100000 plus the decimals
        // assumes five decimals, as in "2453209.21881".
        const std::int64_t aavso_units =
            std::stoll(jd.substr(0, jd.find('.'))) * 100000 +
            std::stoll(jd.substr(jd.find('.') + 1));
        EXPECT_EQ(row[2], vsnet_magnitude) << lines[count - 1];
        // The two instants may differ by at most one unit of 1e-5 day, under a second.
        EXPECT_LE(std::llabs(aavso_units - vsnet_units), 1) << lines[count - 1];
        off_by_one += aavso_units != vsnet_units;
    }
    EXPECT_EQ(count, lines.size());
    // Out of 3000 rows, fewer than 30 may disagree in the last digit.
    EXPECT_LT(off_by_one, 30);  // only where the vsnet's rounding of a double differs
}

// ---- The summary ---------------------------------------------------------

std::string file_of(const std::string& path) { return test::file_read(path); }

// exact_decimal {509, 3} stands for 0.509. The mean comes in thousandths, rounded half away from
// zero: 0.5095 gives 510 and -0.0005 gives -1. A single value has a mean but no deviation. For
// nine values of ±0.003 and zeros, the sum of squares is 18e-6, / 8 gives 2.25e-6, and the root is
// 0.0015, which becomes 2 thousandths and 0 hundredths.
TEST(DifferenceSpread, MeanAndDeviationRoundExactlyHalfAwayFromZero) {
    // Expected values worked out in exact fractions: the mean, and the
    // largest k with k - 1/2 at most the deviation.
    const struct {
        const char* name;
        std::vector<exact_decimal> differences;
        std::int64_t mean;                      // thousandths
        std::optional<std::int64_t> deviation;  // thousandths
        std::optional<std::int64_t> deviation_2;  // hundredths
    } cases[] = {
        {"a mean of 0.5095 rounds up", {{509, 3}, {510, 3}}, 510, 1, 0},
        // -11.672 - -13.261 and -8.64 - -8.07: in doubles, shifted by the
        // first, the mean came out just below 0.5095.
        {"a mean of 0.5095 from decimals that differ", {{1589, 3}, {-57, 2}}, 510, 1527, 153},
        {"a mean of -0.0005 rounds down", {{-1, 3}, {0, 3}}, -1, 1, 0},
        {"four decimals", {{9755, 4}}, 976, std::nullopt, std::nullopt},
        {"a deviation of exactly 0.0015",
         {{3, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {-3, 3}}, 0, 2, 0},
        {"decimals that differ", {{1, 2}, {-12345, 6}, {3, 0}}, 999, 1733, 173},
    };
    for (const auto& c : cases) {
        difference_spread spread;
        // Values are added one by one and the spread keeps only what it needs for mean and
        // deviation.
        for (const exact_decimal& d : c.differences) spread.add(d);
        EXPECT_EQ(spread.mean_units(3), c.mean) << c.name;
        EXPECT_EQ(spread.deviation_units(3), c.deviation) << c.name;
        EXPECT_EQ(spread.deviation_units(2), c.deviation_2) << c.name;
    }
    // An empty spread has no mean to give, not zero.
    EXPECT_EQ(difference_spread().mean_units(3), std::nullopt);
}

TEST(DifferenceSpread, SumsTooLargeToBeExactGoOnInDoubles) {
    // 800 differences of +-5e8 with nine decimals: their squares overflow
    // the exact sums (no line's fields come near: seven characters each).
    difference_spread spread;
    // 500'000'000'000'000'000 units at nine decimals is 5e8. Alternating signs make the mean
    // exactly 0.
    for (int i = 0; i < 800; ++i) spread.add({i % 2 == 0 ? 500'000'000'000'000'000 : -500'000'000'000'000'000, 9});
    EXPECT_EQ(spread.mean_units(3), 0);
    ASSERT_TRUE(spread.deviation_units(3));
    // The sample deviation is 5e8 * sqrt(800 / 799), about 500312793.274, which is 500312793274
    // thousandths. A margin of 2 allows for doubles.
    EXPECT_NEAR(static_cast<double>(*spread.deviation_units(3)), 500312793274.0, 2);
}

TEST(NightSummary, FiguresOfTheSampleNight) {
    // By hand from examples/lumdat.txt, comparison star at 10.0:
    // - night date: 15/11/04 21:02 is the evening of the 15th; 16/11/04
    //   05:30 belongs to it too, at 29:30.
    // - first: 21:02:10 + 30 s / 2 = 21:02:25 local, 12:02:25 UT;
    //   last: 05:30:58 + 60 s = 05:31:58, so 29:31:58 local, 20:31:58 UT.
    // - magnitudes, variable - comparison + 10: 8.89 8.86 8.79 8.72 8.65
    //   8.59 8.538 8.505 8.531 8.597 8.684 8.774; brightest 8.505 (line 8),
    //   faintest 8.89 (line 1), amplitude 0.385; every magnitude figure with
    //   the night's most decimals, three.
    // - check - comp: 0.98 1.00 0.96 0.98 1.02 0.99 0.985 0.977 0.985 0.975
    //   0.981 0.985; sum 11.818, mean 0.984833 -> 0.985; sum of squares
    //   11.64109, less 12 * mean^2 = 11.6387603: 0.0023297; / 11 = 0.00021179;
    //   root 0.014553 -> 0.015.
    // - consecutive jumps: 0.03 0.07 0.07 0.07 0.06 0.052 0.033 0.026 0.066
    //   0.087 0.090; the largest 0.090, lines 11 to 12.
    const night_made made = night_make(
        file_of(LUMDAT_SOURCE_DIR "/examples/lumdat.txt"), settings_sample());
    EXPECT_EQ(made.summary,
              "  night date      2004-11-15\n"
              "  exposures       12\n"
              "  other lines     0\n"
              "  first exposure  21:02:25 local, 2004-11-15 12:02:25 UT\n"
              "  last exposure   29:31:58 local, 2004-11-15 20:31:58 UT\n"
              "  magnitude       8.505 to 8.890 Rc, amplitude 0.385\n"
              "  check - comp    mean 0.985, standard deviation 0.015\n"
              "  largest jump    0.090, lines 11 to 12\n");
}

// A colour code typed with control bytes stays on its line, the bytes
// escaped; one in another script shows as typed.
TEST(NightSummary, TypedTextsStayOnTheirLine) {
    const std::string input = file_of(LUMDAT_SOURCE_DIR "/examples/lumdat.txt");
    const struct {
        std::string colour;
        std::string shown;
    } cases[] = {
        {std::string("R\n\x01\0c", 5), "R\\n\\x01\\x00c"},
        {"R\tc\x7f", "R\\tc\\x7F"},
        {"赤", "赤"},
    };
    // Only the summary is requested, so there are no further reports to point at buffers.
    for (const auto& c : cases) {
        run_request request;
        request.reference = test::reference_of("10.0");
        request.colour_code = c.colour;
        night_request night;
        night.summary = true;
        night_outputs outputs(request, night);
        std::stringbuf in(input), std_report, vsnet_report;
        const run_result result =
            lines_convert(in, std_report, vsnet_report, request, {}, &outputs);
        outputs.run_close();
        const std::string summary = outputs.summary_text(result);
        // A line end, \x01 and NUL must show as \n and \x with two uppercase hex digits, and DEL
        // as \x7F. UTF-8 text appears as typed.
        EXPECT_NE(summary.find("  magnitude       8.505 to 8.890 " + c.shown +
                               ", amplitude 0.385\n"),
                  std::string::npos)
            << summary;
        // Eight newlines mean the summary kept its eight lines, so no typed line end broke one.
        EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 8) << summary;
    }
}

TEST(NightSummary, FiguresOfOtherNights) {
    const struct {
        const char* name;
        std::string input;
        std::string summary;
        // A default member initializer, so only the case that names another magnitude, "11.072",
        // overrides "10.0".
        const char* reference_magnitude = "10.0";
    } cases[] = {
        {"no lines at all", "", "  exposures       0\n  other lines     0\n"},
        {"no exposures", "\r\n\r\nheading\r\n",
         "  exposures       0\n  other lines     3\n"},
        {"one exposure: no spread, no jump",
         "\r\n" + line_at("23/07/04 02:14:50 030") + "\r\n",
         "  night date      2004-07-22\n"
         "  exposures       1\n"
         "  other lines     1\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  magnitude       8.87 to 8.87 Rc, amplitude 0.00\n"
         "  check - comp    mean 0.980\n"},
        // Magnitudes 8.87, 7.00, 8.00: jumps skip the line between, and
        // 8.87 -> 7.00 (lines 1 to 3) is the larger; check - comp 0.98,
        // 0.50, 1.00: mean 0.8267, squares 0.0235 + 0.1067 + 0.0300 =
        // 0.1603, / 2, root 0.283. The last mid-exposure, 09:59:59.5 on the
        // 24th, is 33:59:59.5 of the 23rd, written 34:00:00 as in the std
        // report: 01:00:00 UT on the 24th.
        {"lines between exposures; UT past midnight; a second night date",
         line_at("23/07/04 02:14:50 030") + "\n" + "23/07/04 xx\n" +
             line_make("23/07/04 09:29:45 029", "-8.60", "-9.10", "-12.10") +
             "\n" + line_make("24/07/04 09:59:59 001", "-8.10", "-9.10", "-11.10"),
         "  night date      2004-07-22 to 2004-07-23\n"
         "  exposures       3\n"
         "  other lines     1\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   34:00:00 local, 2004-07-24 01:00:00 UT\n"
         "  magnitude       7.00 to 8.87 Rc, amplitude 1.87\n"
         "  check - comp    mean 0.827, standard deviation 0.283\n"
         "  largest jump    1.87, lines 1 to 3\n"},
        // 8.87, 8.80, 8.87: two jumps of 0.07, the first is told; check -
        // comp 0.98, 0.98, 0.98 has no spread.
        {"equal jumps",
         line_at("23/07/04 02:14:50 030") + "\n" +
             line_make("23/07/04 02:20:00 030", "-8.12", "-9.10", "-10.30") + "\n" +
             line_at("23/07/04 02:25:00 030") + "\n",
         "  night date      2004-07-22\n"
         "  exposures       3\n"
         "  other lines     0\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:25:15 local, 2004-07-22 17:25:15 UT\n"
         "  magnitude       8.80 to 8.87 Rc, amplitude 0.07\n"
         "  check - comp    mean 0.980, standard deviation 0.000\n"
         "  largest jump    0.07, lines 1 to 2\n"},
        // R 11.072: 11.072 - 10.23 + 9.10 = 9.942, written 9.94 by its
        // two-decimal line, and 11.072 - 10.234 + 9.100 = 9.938. The
        // amplitude and the jump are those of the magnitudes as written:
        // 0.002, not 0.004. Check - comp 0.98 and 0.976: mean 0.978,
        // standard deviation 0.004 / sqrt(2) = 0.0028.
        // 8.87 and 8.870: one count of decimals for the night, three, in
        // every magnitude figure.
        {"equal magnitudes of two and three decimals",
         line_at("23/07/04 02:14:50 030") + "\n" +
             line_make("23/07/04 02:20:00 030", "-8.120", "-9.100", "-10.230", true) +
             "\n",
         "  night date      2004-07-22\n"
         "  exposures       2\n"
         "  other lines     0\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:20:15 local, 2004-07-22 17:20:15 UT\n"
         "  magnitude       8.870 to 8.870 Rc, amplitude 0.000\n"
         "  check - comp    mean 0.980, standard deviation 0.000\n"
         "  largest jump    0.000, lines 1 to 2\n"},
        {"magnitudes as the reports write them",
         line_at("23/07/04 02:14:50 030") + "\n" +
             line_make("23/07/04 02:20:00 030", "-8.124", "-9.100", "-10.234", true) +
             "\n",
         "  night date      2004-07-22\n"
         "  exposures       2\n"
         "  other lines     0\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:20:15 local, 2004-07-22 17:20:15 UT\n"
         "  magnitude       9.938 to 9.940 Rc, amplitude 0.002\n"
         "  check - comp    mean 0.978, standard deviation 0.003\n"
         "  largest jump    0.002, lines 1 to 2\n",
         "11.072"},
        // Magnitudes -10.230 - -13.261 + 10 = 13.031 and -10.23 - -8.07 +
        // 10 = 7.84; check - comp 1.589 and -0.57: the mean is exactly
        // 0.5095, written 0.510 (in doubles it once came out 0.509).
        {"a mean that is a tie",
         line_make("23/07/04 02:14:50 030", "-11.672", "-13.261", "-10.230", true) + "\n" +
             line_make("23/07/04 02:20:00 030", "-8.64", "-8.07", "-10.23") + "\n",
         "  night date      2004-07-22\n"
         "  exposures       2\n"
         "  other lines     0\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:20:15 local, 2004-07-22 17:20:15 UT\n"
         "  magnitude       7.840 to 13.031 Rc, amplitude 5.191\n"
         "  check - comp    mean 0.510, standard deviation 1.527\n"
         "  largest jump    5.191, lines 1 to 2\n"},
    };
    // Each case runs alone through night_make, with the same sample AAVSO settings.
    for (const auto& c : cases)
        EXPECT_EQ(night_make(c.input, settings_sample(), c.reference_magnitude).summary,
                  c.summary)
            << c.name;
}

TEST(NightSummary, NightDateAndLocalTimeAsTheStdReportWritesThem) {
    // Read from the line itself, they agree with the std report's, which
    // come from the core's record, on any valid line.
    for (const std::string& line : random_lines(500, 1115)) {
        // Each random line is given alone and without a line end, so the run must still take it as
        // one exposure.
        const night_made made = night_make(line, settings_sample());
        // Std report layout: name in columns 0 to 4, a blank, then YYYYMMDD from 6 and hhmmss from
        // 14. The night date and local time are cut from there.
        const std::string& std_line = made.std_report;  // CASRZ YYYYMMDDhhmmss ...
        const std::string expected =
            "  night date      " + std_line.substr(6, 4) + "-" + std_line.substr(10, 2) +
            "-" + std_line.substr(12, 2) + "\n" + "  exposures       1\n" +
            "  other lines     0\n" + "  first exposure  " + std_line.substr(14, 2) +
            ":" + std_line.substr(16, 2) + ":" + std_line.substr(18, 2) + " local, ";
        // Only the part up to "local, " is compared, since the UT that follows is not in the std
        // line.
        EXPECT_EQ(made.summary.substr(0, expected.size()), expected) << line;
    }
}

// ---- The SVG picture -------------------------------------------------------

struct circle {
    double x;
    double y;
};

// The circles of each point group (<g fill=...>) of `svg`, in order.
std::vector<std::vector<circle>> circle_groups(const std::string& svg) {
    std::vector<std::vector<circle>> groups;
    // Matches either a group opening or a circle written with r, cx and cy in that order.
    // Submatches 1 and 2 exist only for circles, holding cx and cy.
    const std::regex element(R"re(<g fill="[^"]*">|<circle r="[0-9.]+" cx="([0-9.]+)" cy="([0-9.]+)"/>)re");
    for (auto i = std::sregex_iterator(svg.begin(), svg.end(), element);
         i != std::sregex_iterator(); ++i) {
        // rfind with position 0 tests whether the match starts with "<g", which tells an opening
        // group from a circle.
        if ((*i)[0].str().rfind("<g", 0) == 0) {
            groups.emplace_back();
        } else {
            // A circle before any group fails the test and is dropped rather than pushed onto a
            // missing group.
            if (groups.empty()) ADD_FAILURE() << "a circle outside a group";
            else groups.back().push_back({std::stod((*i)[1]), std::stod((*i)[2])});
        }
    }
    return groups;
}

TEST(NightPlot, OnePointPerExposureInEachPanel) {
    const std::string sample = file_of(LUMDAT_SOURCE_DIR "/examples/lumdat.txt");
    const struct {
        const char* name;
        std::string input;
        std::size_t points;
    } cases[] = {
        {"the sample night", sample, 12},
        {"lines that are not exposures left out",
         "\r\nheading\r\n" + sample + "\r\n32/11/04 21:02:10\r\n", 12},
        {"a line twice: drawn once", sample + sample.substr(0, sample.find('\n') + 1), 12},
    };
    // A night of no exposure says so, with no axes of nothing.
    const std::string nothing = night_make("\r\nheading\r\n", settings_sample()).svg;
    // A night with no exposure must draw its notice with no line or circle at all.
    EXPECT_NE(nothing.find(">no exposure</text>"), std::string::npos) << nothing;
    EXPECT_EQ(nothing.find("<line"), std::string::npos) << nothing;
    EXPECT_EQ(nothing.find("<circle"), std::string::npos) << nothing;
    for (const auto& c : cases) {
        const std::string svg = night_make(c.input, settings_sample()).svg;
        const auto groups = circle_groups(svg);
        // Two point groups are expected, the upper one magnitudes and the lower one check - comp,
        // as TimeRunsRightAndBrighterIsUp shows.
        ASSERT_EQ(groups.size(), 2u) << c.name;
        EXPECT_EQ(groups[0].size(), c.points) << c.name;
        EXPECT_EQ(groups[1].size(), c.points) << c.name;
        // Every circle element is one the pattern above matched.
        std::size_t elements = 0;
        // Counts every "<circle" in the text, so a circle written in a form the pattern misses
        // would make the totals disagree.
        for (std::size_t at = svg.find("<circle"); at != std::string::npos;
             at = svg.find("<circle", at + 1))
            ++elements;
        EXPECT_EQ(elements, 2 * c.points) << c.name;
    }
}

TEST(NightPlot, TimeRunsRightAndBrighterIsUp) {
    // The sample night in time order: UT grows from line to line; the
    // magnitudes (8.89 ... 8.505 at line 8 ... 8.774) and check - comp
    // (0.96 at line 3 the smallest, 1.02 at line 5 the largest).
    const auto groups = circle_groups(
        night_make(file_of(LUMDAT_SOURCE_DIR "/examples/lumdat.txt"),
                   settings_sample())
            .svg);
    ASSERT_EQ(groups.size(), 2u);
    const auto& upper = groups[0];
    const auto& lower = groups[1];
    ASSERT_EQ(upper.size(), 12u);
    ASSERT_EQ(lower.size(), 12u);
    // x must grow strictly, and the same exposure must sit at the same x in both panels.
    for (std::size_t i = 1; i < upper.size(); ++i) {
        EXPECT_GT(upper[i].x, upper[i - 1].x) << i;
        EXPECT_EQ(upper[i].x, lower[i].x) << i;
    }
    // SVG y grows downward, so the point drawn highest has the smallest y, and the brightest
    // magnitude should be drawn there.
    const auto highest = [](const std::vector<circle>& points) {
        return std::min_element(points.begin(), points.end(),
                                [](circle a, circle b) { return a.y < b.y; }) -
               points.begin();
    };
    const auto lowest = [](const std::vector<circle>& points) {
        return std::max_element(points.begin(), points.end(),
                                [](circle a, circle b) { return a.y < b.y; }) -
               points.begin();
    };
    EXPECT_EQ(highest(upper), 7);  // line 8, the brightest
    EXPECT_EQ(lowest(upper), 0);   // line 1, the faintest
    EXPECT_EQ(highest(lower), 2);  // line 3, 0.96
    EXPECT_EQ(lowest(lower), 4);   // line 5, 1.02
    // Within the 800 x 500 picture, the upper panel above the lower one.
    for (const circle& c : upper) {
        // The points must lie inside the plotting margins of the 800-wide picture, and the upper
        // panel must end above where the lower begins.
        EXPECT_GT(c.x, 78);
        EXPECT_LT(c.x, 782);
        EXPECT_GT(c.y, 48);
        EXPECT_LT(c.y, 304);
    }
    for (const circle& c : lower) {
        EXPECT_GT(c.y, 336);
        EXPECT_LT(c.y, 434);
    }
}

TEST(NightPlot, TitleAndAxesName) {
    const std::string svg =
        night_make(file_of(LUMDAT_SOURCE_DIR "/examples/lumdat.txt"),
                   settings_sample())
            .svg;
    EXPECT_NE(svg.find(">CASRZ  \xC2\xB7  night of 2004-11-15  \xC2\xB7  Rc  "
                       "\xC2\xB7  observer Abc</text>"),
              std::string::npos);
    // The time axis is named by the night date and counts UT hours.
    EXPECT_NE(svg.find(">UT on 2004-11-15 (hours)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">magnitude (Rc)</text>"), std::string::npos);
    // Hourly ticks from 12 to 20 h UT, magnitudes every 0.1.
    for (const char* label : {">12</text>", ">16</text>", ">20</text>",
                              ">8.5</text>", ">8.9</text>", ">1.00</text>"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    // UT runs from 12:02 to 20:31, so no tick may fall at 11 or 21.
    EXPECT_EQ(svg.find(">11</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">21</text>"), std::string::npos);
}

TEST(XmlText, EscapesAndLeavesOutWhatXmlCannotHold) {
    const struct {
        const char* name;
        std::string text;
        std::string xml;
    } cases[] = {
        {"plain", "RZ Cas", "RZ Cas"},
        {"the special characters", "A&B<C>\"D'", "A&amp;B&lt;C&gt;&quot;D'"},
        {"UTF-8 kept", "caf\xC3\xA9 \xE2\x88\x92 \xF0\x9F\x94\xAD",
         "caf\xC3\xA9 \xE2\x88\x92 \xF0\x9F\x94\xAD"},
        {"Latin-1 bytes left out", "\xE9t\xE9", "t"},
        {"controls left out, tab kept", std::string("a\x01\tb\x1F\x7F", 6), "a\tb\x7F"},
        {"a NUL left out", std::string("a\0b", 3), "ab"},
        {"overlong form", "a\xC0\xAF" "b", "ab"},
        {"surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"U+FFFE", "a\xEF\xBF\xBE" "b", "ab"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80" "b", "ab"},
        {"cut short at the end", "a\xE2\x88", "a"},
        {"a lead byte before ASCII", "\xE2<", "&lt;"},
    };
    for (const auto& c : cases) {
        // out starts as "x", so a result that replaced it instead of appending would fail.
        std::string out = "x";
        xml_text_append(out, c.text);
        // Only &, <, > and " are escaped, and ' is kept. Bytes that are not valid UTF-8, and
        // controls other than tab, are dropped. A lead byte cut off by ASCII drops only itself,
        // while the ASCII that follows it is kept and escaped.
        EXPECT_EQ(out, "x" + c.xml) << c.name;
    }
}

TEST(PlotAxis, TicksAtRoundValues) {
    const struct {
        double low, high;
        int wanted;
        std::vector<std::string> labels;
    } cases[] = {
        {11.7, 20.9, 10, {"12", "13", "14", "15", "16", "17", "18", "19", "20"}},
        {8.47, 8.92, 6, {"8.5", "8.6", "8.7", "8.8", "8.9"}},
        {0.95, 1.03, 3, {"0.95", "1.00"}},
        {0.96, 1.04, 3, {"0.96", "0.98", "1.00", "1.02", "1.04"}},  // 0.05: one
        {-0.12, 0.07, 4, {"-0.10", "-0.05", "0.00", "0.05"}},
        {0, 1000, 4, {"0", "500", "1000"}},
        {3.01, 3.02, 3, {"3.010", "3.015", "3.020"}},
        {0.99, 1.01, 1, {"0.99", "1.00", "1.01"}},  // 0.02: one tick
    };
    for (const auto& c : cases) {
        // The ticks run from index first to last inclusive, and axis_label_make writes each with
        // the decimals its step needs: step 0.005 gives "3.010".
        const axis_ticks ticks = axis_ticks_make({c.low, c.high}, c.wanted);
        std::vector<std::string> labels;
        for (std::int64_t i = ticks.first; i <= ticks.last; ++i)
            labels.push_back(axis_label_make(ticks, i));
        // From 0.96 to 1.04 a step of 0.05 has only 1.00 inside, so step 0.02 is expected. From
        // 0.99 to 1.01 a step of 0.02 would give one tick, so step 0.01 and three ticks are
        // expected.
        EXPECT_EQ(labels, c.labels) << c.low << " to " << c.high;
    }
    // Both cases fit padding by 0.1 of the span on each side, 1 to 3 giving 0.8 to 3.2, and by 0.5
    // on each side when the span is zero, 2 giving 1.5 to 2.5.
    const axis_range padded = axis_range_pad(2, 2, 0.1, 0.5);
    EXPECT_EQ(padded.low, 1.5);
    EXPECT_EQ(padded.high, 2.5);
    const axis_range widened = axis_range_pad(1, 3, 0.1, 0.5);
    // 1 - 0.2 is not exact in doubles, hence the near-equality. The zero-span case compares
    // exactly.
    EXPECT_DOUBLE_EQ(widened.low, 0.8);
    EXPECT_DOUBLE_EQ(widened.high, 3.2);
}

}  // namespace
}  // namespace lumdat
