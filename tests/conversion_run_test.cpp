// Tests of whole conversion runs: files, values read per record, failures.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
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

const std::string two_decimal_line =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
const std::string three_decimal_line =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";
const std::string old_std = "old std report\r\n";
const std::string old_vsnet = "old vsnet report\r\n";

// A folder with an input file and the values that point at it.
struct run_fixture {
    // Points the values at input.txt and its two reports in the folder.
    void paths_set(const std::string& input_bytes) {
        values.input = folder.file_write("input.txt", input_bytes);
        values.std_report = folder / "input.std";
        values.vsnet_report = folder / "input.vst";
    }
    // Puts reports of an earlier run in place.
    void old_reports_write() {
        folder.file_write("input.std", old_std);
        folder.file_write("input.vst", old_vsnet);
    }

    temp_folder folder;
    scripted_values values;
};

class ConversionRun : public ::testing::Test, protected run_fixture {};

TEST_F(ConversionRun, WritesOneLineToEachReportPerInputLine) {
    paths_set(two_decimal_line + "\r\n" + three_decimal_line + "\r\n");
    old_reports_write();

    const run_summary summary = conversion_run(values);

    EXPECT_EQ(summary.lines, 2u);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(file_read(values.std_report),
              "CASRZ 20040722261505 8.87Rc Abc\r\n"
              "CASRZ 20040229250030 8.866Rc Abc\r\n");
    EXPECT_EQ(file_read(values.vsnet_report),
              "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ\r\n"
              "CASRZ   20040229.66701    8.866Rc   Abc.VSOLJ\r\n");
    EXPECT_EQ(values.notices, std::vector<std::string>{"end of procedure"});
    EXPECT_EQ(values.reads,
              (std::vector<std::string>{"input", "std", "vsnet"}));
    EXPECT_EQ(values.yields, 2);
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"input.std", "input.txt", "input.vst"}));
}

TEST_F(ConversionRun, EveryLineEndAndBlankLineGivesAReportLine) {
    paths_set(two_decimal_line + "\n\r\n" + two_decimal_line + "\r" +
              two_decimal_line);
    EXPECT_EQ(conversion_run(values).lines, 4u);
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
    struct failure_case {
        const char* name;
        std::function<void(run_fixture&)> setup;
        std::function<std::string(const temp_folder&)> message;
        std::vector<std::string> reads;  // values read before the failure
    };
    const std::string month_error_input =
        two_decimal_line + "\r\n" + two_decimal_line + "\r\n" +
        two_decimal_line + "\r\n" + "00/00/04 12:00:00 000\r\n" +
        two_decimal_line + "\r\n";
    const failure_case cases[] = {
        {"missing input comes before empty report names",
         [](run_fixture& t) {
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
             return f / "no/x.vst" +
                    ": cannot create vsnet report: No such file or directory";
         },
         {"input", "std", "vsnet"}},
        {"std report is the input",
         [](run_fixture& t) { t.values.std_report = t.values.input; },
         [](const temp_folder& f) {
             return f / "input.txt" +
                    ": the std report would replace the input file";
         },
         {"input", "std"}},
        {"vsnet report is the input by another name",
         [](run_fixture& t) {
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
             return f / "input.std" +
                    ": the std and vsnet reports are the same file";
         },
         {"input", "std", "vsnet"}},
        {"month outside the table on line 4",
         [&](run_fixture& t) {
             t.values.input = t.folder.file_write("input.txt", month_error_input);
         },
         [](const temp_folder& f) {
             return f / "input.txt" +
                    ":4: month -1 lies outside the month table (0 to 12)";
         },
         {"input", "std", "vsnet"}},
        {"reference magnitude beyond a double",
         [](run_fixture& t) {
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
        run_fixture t;
        t.paths_set(two_decimal_line + "\r\n");
        t.old_reports_write();
        c.setup(t);
        const std::string input_bytes = file_read(t.folder / "input.txt");
        try {
            conversion_run(t.values);
            ADD_FAILURE() << "the run did not fail";
        } catch (const conversion_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message(t.folder));
        }
        EXPECT_EQ(t.values.reads, c.reads);
        EXPECT_TRUE(t.values.notices.empty());
        EXPECT_EQ(file_read(t.folder / "input.std"), old_std);
        EXPECT_EQ(file_read(t.folder / "input.vst"), old_vsnet);
        EXPECT_EQ(file_read(t.folder / "input.txt"), input_bytes);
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
    explicit full_buffer(std::streamsize room) : room_(room) {}

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const std::streamsize taken = count < room_ ? count : room_;
        room_ -= taken;
        return taken;
    }
    int_type overflow(int_type c) override {
        return room_-- > 0 ? c : traits_type::eof();
    }

private:
    std::streamsize room_;
};

TEST(LinesConvert, FailedWriteStopsTheRunWithAnError) {
    std::string input;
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
        EXPECT_EQ(e.code(), EIO);
    }
}

}  // namespace
}  // namespace lumdat
