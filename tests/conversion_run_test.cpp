// Tests of whole conversion runs: files, values read per record, failures.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "scripted_values.hpp"
#include "temp_folder.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::scripted_values;
using test::temp_folder;

// The two record layouts the tests feed in, two decimals here and three in the next; lines_make
// alternates them and line_offset adds up their lengths, so changing either string moves every
// offset computed from them.
const std::string two_decimal_line =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
const std::string three_decimal_line =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";
// The bytes an earlier run left behind; tests that expect a run to change nothing compare the
// reports against exactly these afterwards.
const std::string old_std = "old std report\r\n";
const std::string old_vsnet = "old vsnet report\r\n";

// A folder with an input file and the values that point at it.
struct run_fixture {
    // Points the values at input.txt and its two reports in the folder.
    void paths_set(const std::string& input_bytes) {
        // file_write's result becomes the input path, while the two report paths are only set, so
        // no report file exists until old_reports_write or a run creates one.
        values.input = folder.file_write("input.txt", input_bytes);
        values.std_report = folder / "input.std";
        values.vsnet_report = folder / "input.vst";
    }
    // Puts reports of an earlier run in place.
    void old_reports_write() {
        // Writes under the same names paths_set gives the reports, so a run that fails or stops
        // can be checked for leaving them byte for byte.
        folder.file_write("input.std", old_std);
        folder.file_write("input.vst", old_vsnet);
    }

    temp_folder folder;
    // Holds both what a run reads (paths, star, comparison and the rest) and what it records
    // (reads, notices, yields), so tests script a run and inspect it through this one object.
    scripted_values values;
};

// Protected inheritance lets each TEST_F body call paths_set and reach folder and values directly.
class ConversionRun : public ::testing::Test, protected run_fixture {};

TEST_F(ConversionRun, WritesOneLineToEachReportPerInputLine) {
    paths_set(two_decimal_line + "\r\n" + three_decimal_line + "\r\n");
    old_reports_write();

    const run_summary summary = conversion_run(values);

    // Two CRLF-ended lines give exactly two records and two report lines.
    EXPECT_EQ(summary.lines, 2u);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(file_read(values.std_report),
              "CASRZ 20040722261505 8.87Rc Abc\r\n"
              "CASRZ 20040229250030 8.866Rc Abc\r\n");
    EXPECT_EQ(file_read(values.vsnet_report),
              "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ\r\n"
              "CASRZ   20040229.66701    8.866Rc   Abc.VSOLJ\r\n");
    // The closing notice comes once, and only from a run that completes.
    EXPECT_EQ(values.notices, std::vector<std::string>{"end of procedure"});
    // Each value is read once per run, in this order, which the failure cases rely on to show
    // which check fired.
    EXPECT_EQ(values.reads,
              (std::vector<std::string>{"input", "std", "vsnet"}));
    // One yield per record: two lines, two yields.
    EXPECT_EQ(values.yields, 2);
    // Only these three names remain, so a run that succeeds leaves no temporary file beside the
    // reports.
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"input.std", "input.txt", "input.vst"}));
}

TEST_F(ConversionRun, EveryLineEndAndBlankLineGivesAReportLine) {
    // Line ends in turn are \n, \r\n, \r and none: the \r\n right after the first \n ends an empty
    // line, so there are four records, and a last line without an end still counts.
    paths_set(two_decimal_line + "\n\r\n" + two_decimal_line + "\r" +
              two_decimal_line);
    EXPECT_EQ(conversion_run(values).lines, 4u);
    // The blank second record produces its own report line rather than being skipped.
    EXPECT_EQ(file_read(values.std_report),
              "CASRZ 20040722261505 8.87Rc Abc\r\n"
              "CASRZ 200000-01240000 10.000Rc Abc\r\n"
              "CASRZ 20040722261505 8.87Rc Abc\r\n"
              "CASRZ 20040722261505 8.87Rc Abc\r\n");
}

TEST_F(ConversionRun, ValueChangedDuringARunAppliesFromTheNextRecord) {
    std::string input;
    for (int i = 0; i < 5; ++i) input += two_decimal_line + "\r\n";
    paths_set(input);
    // at_yield gets the count of records done; changing star and comparison when it is 2 must
    // leave records 0 and 1 as they were and alter records 2 to 4, in both reports alike.
    values.at_yield = [this](int done) {
        if (done == 2) {
            values.star = "RZCAS";
            values.comparison = false;
        }
        return true;
    };

    conversion_run(values);

    std::string std_expected, vsnet_expected;
    for (int i = 0; i < 5; ++i) {
        // i >= 2 mirrors done == 2 above: the change applies from the third record on.
        const bool changed = i >= 2;
        const std::string star = changed ? "RZCAS" : "CASRZ";
        const std::string magnitude = changed ? "7.89" : "8.87";
        std_expected += star + " 20040722261505 " + magnitude + "Rc Abc\r\n";
        vsnet_expected += star + "   20040722.71881    " + magnitude +
                          "Rc   Abc.VSOLJ\r\n";
    }
    EXPECT_EQ(file_read(values.std_report), std_expected);
    EXPECT_EQ(file_read(values.vsnet_report), vsnet_expected);
}

TEST_F(ConversionRun, EmptyInputEmptiesBothReportsAndStillNotifies) {
    // An empty input still replaces the old reports, with empty files, and the run counts as
    // completed.
    paths_set("");
    old_reports_write();
    EXPECT_EQ(conversion_run(values).lines, 0u);
    EXPECT_EQ(file_read(values.std_report), "");
    EXPECT_EQ(file_read(values.vsnet_report), "");
    EXPECT_EQ(values.notices, std::vector<std::string>{"end of procedure"});
}

TEST_F(ConversionRun, StopAskedAtAYieldKeepsTheEarlierReports) {
    paths_set(two_decimal_line + "\r\n" + two_decimal_line + "\r\n");
    old_reports_write();
    // Returning false asks the run to stop; here that happens at the first yield with done of 1 or
    // more, and a stopped run keeps the earlier reports and gives no notice.
    values.at_yield = [](int done) { return done < 1; };

    const run_summary summary = conversion_run(values);

    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(file_read(values.std_report), old_std);
    EXPECT_EQ(file_read(values.vsnet_report), old_vsnet);
    EXPECT_TRUE(values.notices.empty());
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"input.std", "input.txt", "input.vst"}));
}

TEST_F(ConversionRun, FailuresNameTheirCauseAndLoseNothing) {
    // Each case breaks one thing, gives the exact message expected and lists the values read
    // before the failure, which pins down the order in which the run checks its inputs.
    struct failure_case {
        const char* name;
        std::function<void(run_fixture&)> setup;
        std::function<std::string(const temp_folder&)> message;
        std::vector<std::string> reads;  // values read before the failure
    };
    // Three good lines come first so the error must carry line number 4; the fourth line's date
    // gives the month -1 named in the expected message.
    const std::string month_error_input =
        two_decimal_line + "\r\n" + two_decimal_line + "\r\n" +
        two_decimal_line + "\r\n" + "00/00/04 12:00:00 000\r\n" +
        two_decimal_line + "\r\n";
    const failure_case cases[] = {
        {"missing input comes before empty report names",
         [](run_fixture& t) {
             // The input is missing and both report names are empty, yet only the input is named
             // and only input is read, so opening the input is checked before the report names.
             t.values.input = t.folder / "missing.txt";
             t.values.std_report.clear();
             t.values.vsnet_report.clear();
         },
         [](const temp_folder& f) {
             return f / "missing.txt" +
                    ": cannot open input: No such file or directory";
         },
         {"input"}},
        {"empty input path",
         [](run_fixture& t) { t.values.input.clear(); },
         [](const temp_folder&) { return std::string("no input file given"); },
         {"input"}},
        {"empty std report name (OK before a file was picked)",
         [](run_fixture& t) {
             // Clearing the vsnet name as well shows the std name is checked first: reads stop
             // after std.
             t.values.std_report.clear();
             t.values.vsnet_report.clear();
         },
         [](const temp_folder&) {
             return std::string("no file name given for the std report");
         },
         {"input", "std"}},
        {"empty vsnet report name",
         [](run_fixture& t) { t.values.vsnet_report.clear(); },
         [](const temp_folder&) {
             return std::string("no file name given for the vsnet report");
         },
         {"input", "std", "vsnet"}},
        {"report folder missing",
         [](run_fixture& t) { t.values.vsnet_report = t.folder / "no/x.vst"; },
         [](const temp_folder& f) {
             // The folder no does not exist, so creating the report fails and the system's text
             // for ENOENT follows the path.
             return f / "no/x.vst" +
                    ": cannot create vsnet report: No such file or directory";
         },
         {"input", "std", "vsnet"}},
        {"std report is the input",
         [](run_fixture& t) { t.values.std_report = t.values.input; },
         [](const temp_folder& f) {
             // The check stops after reading std, so it runs before the vsnet report's value is
             // even read.
             return f / "input.txt" +
                    ": the std report would replace the input file";
         },
         {"input", "std"}},
        {"vsnet report is the input by another name",
         [](run_fixture& t) {
             // sub must exist for the path through it to resolve, so the run compares the file
             // reached rather than the spelling, while the message quotes the path as given.
             t.values.vsnet_report = t.folder / "./sub/../input.txt";
             std::filesystem::create_directory(t.folder / "sub");
         },
         [](const temp_folder& f) {
             return f / "./sub/../input.txt" +
                    ": the vsnet report would replace the input file";
         },
         {"input", "std", "vsnet"}},
        {"both reports one file",
         [](run_fixture& t) { t.values.vsnet_report = t.values.std_report; },
         [](const temp_folder& f) {
             // Both reports point at input.std; the message names that one path.
             return f / "input.std" +
                    ": the std and vsnet reports are the same file";
         },
         {"input", "std", "vsnet"}},
        {"month outside the table on line 4",
         [&](run_fixture& t) {
             // Captures by reference to reach month_error_input, and rewrites the input after
             // paths_set wrote its one good line.
             t.values.input = t.folder.file_write("input.txt", month_error_input);
         },
         [](const temp_folder& f) {
             return f / "input.txt" +
                    ":4: month -1 lies outside the month table (0 to 12)";
         },
         {"input", "std", "vsnet"}},
        {"reference magnitude beyond a double",
         [](run_fixture& t) {
             // A 1 followed by 400 zeros exceeds any double; the expected message quotes only the
             // leading digits, followed by an ellipsis.
             t.values.reference_magnitude = "1" + std::string(400, '0');
         },
         [](const temp_folder& f) {
             return f / "input.txt" +
                    ": reference magnitude \"100000000000000000000000...\""
                    " is too large to be a number";
         },
         {"input", "std", "vsnet"}},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so each starts from its own folder with one good line and the
        // old reports.
        run_fixture t;
        t.paths_set(two_decimal_line + "\r\n");
        t.old_reports_write();
        c.setup(t);
        // Read after setup, since the month case rewrites the input, and compared after the run to
        // show the input was not touched.
        const std::string input_bytes = file_read(t.folder / "input.txt");
        try {
            conversion_run(t.values);
            // ADD_FAILURE rather than FAIL so the checks below and the remaining cases still run.
            ADD_FAILURE() << "the run did not fail";
        } catch (const conversion_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message(t.folder));
        }
        EXPECT_EQ(t.values.reads, c.reads);
        EXPECT_TRUE(t.values.notices.empty());
        // Fixed names rather than values paths, since setups clear or redirect the report values.
        EXPECT_EQ(file_read(t.folder / "input.std"), old_std);
        EXPECT_EQ(file_read(t.folder / "input.vst"), old_vsnet);
        EXPECT_EQ(file_read(t.folder / "input.txt"), input_bytes);
        // Any name containing .tmp- counts as a temporary left behind by the failed run.
        for (const std::string& name : t.folder.entries())
            EXPECT_EQ(name.find(".tmp-"), std::string::npos)
                << "temporary left: " << name;
    }
}

TEST_F(ConversionRun, ErrorCarriesTheSystemsCodeAndTheLine) {
    values.input = folder / "missing.txt";
    try {
        conversion_run(values);
        FAIL() << "the run did not fail";
    } catch (const conversion_error& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_EQ(e.path(), folder / "missing.txt");
        EXPECT_EQ(e.line(), 0u);
    }
    paths_set("\r\n00/00/04 12:00:00 000\r\n");
    try {
        conversion_run(values);
        FAIL() << "the run did not fail";
    } catch (const conversion_error& e) {
        EXPECT_EQ(e.line(), 2u);
        EXPECT_EQ(e.path(), values.input);
    }
}

// A stream buffer that takes `room` bytes and then refuses.
class full_buffer : public std::streambuf {
public:
    // room is the total number of bytes accepted across all writes, shared by both overrides
    // below.
    explicit full_buffer(std::streamsize room) : room_(room) {}

protected:
    // Takes what still fits and returns that count; a count short of the request makes the ostream
    // mark the write as failed.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const std::streamsize taken = count < room_ ? count : room_;
        room_ -= taken;
        return taken;
    }
    int_type overflow(int_type c) override {
        // Single characters are taken while room is left; afterwards eof tells the stream the
        // write failed.
        return room_-- > 0 ? c : traits_type::eof();
    }

private:
    std::streamsize room_;
};

TEST(LinesConvert, FailedWriteStopsTheRunWithAnError) {
    std::string input;
    // 5000 lines give far more than 1000 bytes of vsnet text, so the buffer fills partway through
    // the run.
    for (int i = 0; i < 5000; ++i) input += two_decimal_line + "\r\n";
    std::istringstream in(input);
    std::ostringstream std_report;
    full_buffer full(1000);
    std::ostream vsnet_report(&full);
    scripted_values values;
    try {
        lines_convert(in, std_report, vsnet_report, values);
        FAIL() << "the run did not fail";
    } catch (const conversion_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write vsnet report");
        // The error's code is EIO for a write the stream refused.
        EXPECT_EQ(e.code(), EIO);
    }
}

// `count` lines of both layouts in turn (three decimals first), each a
// little different.
std::string lines_make(int count) {
    std::string input;
    for (int i = 0; i < count; ++i) {
        // Odd i takes the two-decimal line, so index 0 is three-decimal, as line_offset assumes.
        std::string line = i % 2 ? two_decimal_line : three_decimal_line;
        // Varying this digit by i % 10 makes neighbouring records differ, so a record converted
        // out of place changes the output.
        line[16] = static_cast<char>('0' + i % 10);  // the second's last digit
        input += line + "\r\n";
    }
    return input;
}

// Where line `index` (from 0) of lines_make's input starts.
std::size_t line_offset(std::size_t index) {
    // Each line is its text plus two CRLF bytes, and a pair is one line of each layout; index 5,
    // for example, is two whole pairs plus one three-decimal line.
    const std::size_t pair = three_decimal_line.size() + 2 +
                             two_decimal_line.size() + 2;
    return index / 2 * pair +
           (index % 2 ? three_decimal_line.size() + 2 : 0);
}

TEST(LinesConvert, SecondReadingGivesTheSameReports) {
    // Around the points where the vsnet thread is handed the next records,
    // with values changed at the records about them.
    struct change_case {
        int lines;
        std::vector<int> changes;  // the yields after which values change
    };
    // Counts around multiples of 4096, the batch size named in the rejected-input test below, with
    // changes at the yields at and next to those edges, plus the empty and one-line inputs.
    const change_case cases[] = {
        {0, {}},           {1, {}},         {4095, {4094, 4095}},
        {4096, {4096}},    {4097, {4095, 4096, 4097}},
        {8193, {1, 4096, 8192}},
    };
    for (const change_case& c : cases) {
        const std::string input = lines_make(c.lines);
        // Converts once with a single reading and once with a second stream of the same bytes; the
        // line count and both reports must match.
        auto convert = [&](bool twice) {
            scripted_values values;
            values.at_yield = [&](int done) {
                if (std::find(c.changes.begin(), c.changes.end(), done) !=
                    c.changes.end()) {
                    // Every change alters all the values the records use, so a record converted
                    // with stale or early values shows in the output.
                    values.star += "x";
                    values.observer = std::to_string(done);
                    values.comparison = !values.comparison;
                    values.reference_magnitude = std::to_string(done % 7);
                }
                return true;
            };
            std::istringstream in(input), in_again(input);
            std::ostringstream std_report, vsnet_report;
            const run_summary summary =
                lines_convert(in, std_report, vsnet_report, values,
                              twice ? &in_again : nullptr);
            // The count goes in as text so the three results compare as one vector.
            return std::vector<std::string>{std::to_string(summary.lines),
                                            std_report.str(),
                                            vsnet_report.str()};
        };
        const std::vector<std::string> once = convert(false);
        EXPECT_EQ(once[0], std::to_string(c.lines));
        EXPECT_EQ(convert(true), once) << c.lines << " lines";
    }
}

TEST(LinesConvert, SecondReadingThatDiffersFailsTheRun) {
    const std::string input = lines_make(9000);
    std::string digit_changed = input;
    // Line 5000 has three decimals: its column 57 is the variable star's.
    digit_changed[line_offset(5000) + 56] = '7';
    std::string beyond_kept = input;
    beyond_kept.insert(line_offset(7000) + 60, "x");
    struct again_case {
        const char* name;
        std::string again;
        bool fails;
    };
    // Only the bytes the first reading held are compared: extra lines at the end pass, while
    // missing lines fail.
    const again_case cases[] = {
        {"a digit changed", digit_changed, true},
        {"lines missing", input.substr(0, line_offset(8000)), true},
        {"a line added at the end", input + two_decimal_line + "\r\n", false},
        {"a byte past the columns read", beyond_kept, false},
    };
    // A run with no second reading gives the reports that passing cases must match exactly.
    std::string std_expected, vsnet_expected;
    {
        std::istringstream in(input);
        std::ostringstream std_report, vsnet_report;
        scripted_values values;
        lines_convert(in, std_report, vsnet_report, values);
        std_expected = std_report.str();
        vsnet_expected = vsnet_report.str();
    }
    for (const again_case& c : cases) {
        std::istringstream in(input), in_again(c.again);
        std::ostringstream std_report, vsnet_report;
        scripted_values values;
        try {
            lines_convert(in, std_report, vsnet_report, values, &in_again);
            EXPECT_FALSE(c.fails) << c.name << ": the run passed";
            EXPECT_EQ(std_report.str(), std_expected) << c.name;
            EXPECT_EQ(vsnet_report.str(), vsnet_expected) << c.name;
        } catch (const conversion_error& e) {
            EXPECT_TRUE(c.fails) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "the input changed while it was being converted")
                << c.name;
        }
    }
}

TEST_F(ConversionRun, InputRewrittenDuringTheRunFailsItAndReplacesNothing) {
    paths_set(lines_make(9000));
    old_reports_write();
    // At record 6000 the run has read line 5500, and the vsnet report's
    // reading, which gets its records 4096 at a time, cannot have.
    values.at_yield = [this](int done) {
        if (done == 6000) {
            std::fstream file(values.input, std::ios::in | std::ios::out |
                                                std::ios::binary);
            file.seekp(static_cast<std::streamoff>(line_offset(5500) + 56));
            file.put('7');
        }
        return true;
    };
    try {
        conversion_run(values);
        FAIL() << "the run passed";
    } catch (const conversion_error& e) {
        // Here the message is prefixed with the input path, unlike the bare message lines_convert
        // throws.
        EXPECT_EQ(std::string(e.what()),
                  values.input +
                      ": the input changed while it was being converted");
    }
    EXPECT_EQ(file_read(values.std_report), old_std);
    EXPECT_EQ(file_read(values.vsnet_report), old_vsnet);
    EXPECT_TRUE(values.notices.empty());
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"input.std", "input.txt", "input.vst"}));
}

TEST_F(ConversionRun, InputThatCanBeReadOnlyOnceIsConvertedToo) {
    const std::string input = lines_make(5000);
    values.input = folder / "input.fifo";
    values.std_report = folder / "input.std";
    values.vsnet_report = folder / "input.vst";
    // A FIFO can be read only once, yet the run must still convert it, matching lines_convert on
    // the same bytes.
    ASSERT_EQ(::mkfifo(values.input.c_str(), 0600), 0);
    // The writer gets its own thread because opening a FIFO for writing blocks until a reader
    // opens it.
    std::thread writer([&] {
        std::ofstream(values.input, std::ios::binary) << input;
    });
    const run_summary summary = conversion_run(values);
    // Joined only after the run has read everything, so the writer is never left blocked.
    writer.join();

    std::istringstream in(input);
    std::ostringstream std_expected, vsnet_expected;
    scripted_values plain;
    lines_convert(in, std_expected, vsnet_expected, plain);
    EXPECT_EQ(summary.lines, 5000u);
    EXPECT_EQ(file_read(values.std_report), std_expected.str());
    EXPECT_EQ(file_read(values.vsnet_report), vsnet_expected.str());
}

}  // namespace
}  // namespace lumdat
