// Tests of whole conversion runs: files, values, progress, failures.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/file_channels.hpp"
#include "conversion/reference_magnitude.hpp"
#include "support/line_list.hpp"
#include "support/run_fixture.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::old_std;
using test::old_vsnet;
using test::run_fixture;
using test::sample_line;
using test::sample_std_line;
using test::sample_vsnet_line;
using test::temp_folder;

// Even values of i in lines_make take this layout, with three decimals to each magnitude;
// WritesOneLineToEachReportPerInputLine expects its own std and vsnet lines for it.
const std::string three_decimal_line =
    "01/03/04 01:00:00 060        -8.123      -9.100      -10.234";

// `count` lines of both layouts in turn (three decimals first), each a
// little different.
std::string lines_make(int count) {
    std::string input;
    for (int i = 0; i < count; ++i) {
        // An odd i takes sample_line and an even i, 0 included, takes the three-decimal line, so a
        // count of 5 gives three of one layout and two of the other.
        std::string line = i % 2 ? sample_line : three_decimal_line;
        // The digit runs 0 to 9 and starts over, so neighbouring lines differ while every second
        // stays a valid value.
        line[16] = static_cast<char>('0' + i % 10);  // the second's last digit
        // Every line ends with CR LF, the line end the reports are expected to carry.
        input += line + "\r\n";
    }
    return input;
}

// The two reports lines_convert makes of `input` with `request`'s values.
std::pair<std::string, std::string> reports_make(const std::string& input,
                                                 const run_request& request = {}) {
    // The conversion is done in memory with no files, so a whole run's report files can be
    // compared with what lines_convert makes of the same bytes.
    std::stringbuf in(input), std_report, vsnet_report;
    lines_convert(in, std_report, vsnet_report, request);
    return {std_report.str(), vsnet_report.str()};
}

// Two input lines of different layouts give two report lines in each file, and the run is not
// marked stopped.
TEST(ConversionRun, WritesOneLineToEachReportPerInputLine) {
    run_fixture t(sample_line + "\r\n" + three_decimal_line + "\r\n");

    const run_result result = conversion_run(t.request);

    EXPECT_EQ(result.lines, 2u);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(file_read(t.request.std_path),
              sample_std_line + "\r\n" + "CASRZ 20040229250030 8.866Rc Abc\r\n");
    EXPECT_EQ(file_read(t.request.vsnet_path),
              sample_vsnet_line + "\r\n" +
                  "CASRZ   20040229.66701    8.866Rc   Abc.VSOLJ\r\n");
    // Exactly three names are left in the folder, so the run leaves no temporary or other file
    // beside the input and the two reports.
    EXPECT_EQ(t.folder.entries(),
              (std::vector<std::string>{"input.std", "input.txt", "input.vst"}));
}

TEST(ConversionRun, TypedValuesGoIntoEveryLine) {
    run_fixture t;
    // With false, the expected magnitude is taken against the check star (-8.12) and not the
    // comparison star (-9.10), as the worked sum below shows.
    t.request.reference_is_comparison = false;
    // The typed text has a leading space and a trailing tab, and it is still read as 11.07.
    t.request.reference = test::reference_of(" 11.07\t");
    t.request.star_name = "RZCAS";
    t.request.colour_code = "V";
    t.request.observer_code = "Xyz";

    conversion_run(t.request);

    // -10.23 - (-8.12) + 11.07
    EXPECT_EQ(file_read(t.request.std_path),
              "RZCAS 20040722261505 8.96V Xyz\r\n");
    EXPECT_EQ(file_read(t.request.vsnet_path),
              "RZCAS   20040722.71881    8.96V   Xyz.VSOLJ\r\n");
}

TEST(ConversionRun, EveryLineEndAndBlankLineGivesAReportLine) {
    // The first line end is a lone LF and is followed by a CR LF, which gives a blank line. A lone
    // CR also ends a line, and the last line has no end at all, which makes four lines.
    run_fixture t(sample_line + "\n\r\n" + sample_line + "\r" + sample_line);
    EXPECT_EQ(conversion_run(t.request).lines, 4u);
    // The blank line still yields a report line of its own, the second one expected here.
    EXPECT_EQ(file_read(t.request.std_path),
              sample_std_line + "\r\n" +
                  "CASRZ 200000-01240000 10.000Rc Abc\r\n" + sample_std_line +
                  "\r\n" + sample_std_line + "\r\n");
}

TEST(ConversionRun, EmptyInputEmptiesBothReports) {
    // With no input, the run counts zero lines, yet both reports are written and are empty.
    run_fixture t("");
    EXPECT_EQ(conversion_run(t.request).lines, 0u);
    EXPECT_EQ(file_read(t.request.std_path), "");
    EXPECT_EQ(file_read(t.request.vsnet_path), "");
}

TEST(ConversionRun, ReplacedReportsKeepTheirPermissions) {
    run_fixture t;
    // The two reports get different modes, so a report that took the other's mode, or a default
    // one, would be caught.
    ASSERT_EQ(::chmod(t.request.std_path.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(t.request.vsnet_path.c_str(), 0604), 0);
    conversion_run(t.request);
    struct stat std_status {}, vsnet_status {};
    ASSERT_EQ(::stat(t.request.std_path.c_str(), &std_status), 0);
    ASSERT_EQ(::stat(t.request.vsnet_path.c_str(), &vsnet_status), 0);
    // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits and
    // drops the file-type bits.
    EXPECT_EQ(std_status.st_mode & 07777, 0640u);
    EXPECT_EQ(vsnet_status.st_mode & 07777, 0604u);
    EXPECT_EQ(file_read(t.request.std_path), sample_std_line + "\r\n");
}

TEST(ConversionRun, ProgressIsToldEveryFewThousandLinesAndCanStopTheRun) {
    struct progress_case {
        int lines;
        std::uint64_t stop_at;  // 0: never stops
        std::vector<std::uint64_t> told;
        bool stopped;
    };
    // A count of 4095 never reaches 4096, so the hook is not called. A count of 8193 tells 4096
    // and 8192. Stopping at 4096 ends the run with 4096 lines, and 8192 lines told at 8192 still
    // stop even though every line was read.
    const progress_case cases[] = {
        {4095, 0, {}, false},
        {8193, 0, {4096, 8192}, false},
        {8193, 4096, {4096}, true},
        {8192, 8192, {4096, 8192}, true},
    };
    for (const progress_case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string input = lines_make(c.lines);
        run_fixture t(input);
        std::vector<std::uint64_t> told;
        const run_result result =
            conversion_run(t.request, [&](std::uint64_t lines) {
                told.push_back(lines);
                // The run stops when the hook returns false. A stop_at of 0 never matches a count
                // that is told, so those runs go to the end.
                return lines != c.stop_at;
            });
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(result.stopped, c.stopped);
        if (c.stopped) {
            EXPECT_EQ(result.lines, c.stop_at);
            // A stopped run must leave the input and both reports as they were before it.
            t.nothing_changed_expect(input);
        } else {
            EXPECT_EQ(result.lines, static_cast<std::uint64_t>(c.lines));
            // The input is long, so the expected text comes from reports_make rather than being
            // written out by hand.
            EXPECT_EQ(file_read(t.request.std_path), reports_make(input).first);
        }
    }
}

TEST(ConversionRun, ReferenceMagnitudeIsAPlainDecimalNumber) {
    struct reference_case {
        const char* typed;
        const char* magnitude;  // in the std line; null: refused
        const char* refusal;    // the message's end when refused
    };
    // With the default request, the std magnitude is the variable minus the comparison star plus
    // the reference: -10.23 + 9.10 + 10.0 = 8.87. ".5" gives -0.63, printed as "-.63". Spaces and
    // tabs inside the number are dropped, and the range is -1000000 to 1000000 inclusive. A
    // refused text longer than 24 characters is cut to 24 characters followed by "...".
    const reference_case cases[] = {
        {"10.0", "8.87", nullptr},
        {"+11.", "9.87", nullptr},
        {".5", "-.63", nullptr},
        {"-0", "-1.13", nullptr},
        {" 1 1 . 0\t7 ", "9.94", nullptr},
        {"1000000", "999998.87", nullptr},
        {"-1000000.0", "-1000001.13", nullptr},
        {"", nullptr, "\"\" is not a number"},
        {"  ", nullptr, "\"  \" is not a number"},
        {"11,07", nullptr, "\"11,07\" is not a number"},
        {"abc", nullptr, "\"abc\" is not a number"},
        {"1e1", nullptr, "\"1e1\" is not a number"},
        {"11.07x", nullptr, "\"11.07x\" is not a number"},
        {"+-1", nullptr, "\"+-1\" is not a number"},
        {".", nullptr, "\".\" is not a number"},
        {"1.2.3", nullptr, "\"1.2.3\" is not a number"},
        {"1000000.01", nullptr, "\"1000000.01\" is out of range"},
        {"-2000000", nullptr, "\"-2000000\" is out of range"},
        {"1000000000000000000000000000000", nullptr,
         "\"100000000000000000000000...\" is out of range"},
    };
    for (const reference_case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.magnitude) {
            run_fixture t;
            t.request.reference = test::reference_of(c.typed);
            conversion_run(t.request);
            EXPECT_EQ(file_read(t.request.std_path),
                      std::string("CASRZ 20040722261505 ") + c.magnitude +
                          "Rc Abc\r\n");
            continue;
        }
        // Refused texts are checked directly on reference_magnitude_read. It must return false and
        // add exactly one failure, tagged with the reference magnitude.
        std::vector<failure> refusals;
        EXPECT_FALSE(reference_magnitude_read(c.typed, refusals)) << "the magnitude was taken";
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0].value, run_value::reference_magnitude);
        EXPECT_EQ(failure_words(refusals[0]), std::string("reference magnitude ") + c.refusal);
    }
}

TEST(ConversionRun, FailuresNameTheirCauseAndReplaceNothing) {
    struct failure_case {
        const char* name;
        // Changes the fixture's files and request; returns the path at fault.
        std::function<std::string(run_fixture&)> setup;
        std::string message;  // after "PATH:LINE: ", or the whole of it
        int code;
        std::uint64_t line;
    };
    const std::string month_error_input =
        sample_line + "\r\n" + sample_line + "\r\n" + sample_line + "\r\n" +
        "01/14/04 05:00:00 000\r\n" + sample_line + "\r\n";
    // Each helper points one path into the fixture's folder and returns the new path, which the
    // case expects the error to name.
    const auto std_at = [](const char* name) {
        return [name](run_fixture& t) {
            return t.request.std_path = t.folder / name;
        };
    };
    const auto vsnet_at = [](const char* name) {
        return [name](run_fixture& t) {
            return t.request.vsnet_path = t.folder / name;
        };
    };
    const auto input_at = [](const char* name) {
        return [name](run_fixture& t) {
            return t.request.input_path = t.folder / name;
        };
    };
    // The first case clears both report names and also loses the input. The expected message
    // proves that the input is checked first. Cases with code 0 are refused before any file is
    // opened. "./sub/../input.txt" must be seen as the input file even though its text differs.
    const failure_case cases[] = {
        {"missing input comes before empty report names",
         [](run_fixture& t) {
             t.request.std_path.clear();
             t.request.vsnet_path.clear();
             return t.request.input_path = t.folder / "missing.txt";
         },
         "cannot open input: No such file or directory", ENOENT, 0},
        {"empty input path",
         [](run_fixture& t) {
             t.request.input_path.clear();
             return std::string();
         },
         "no input file given", ENOENT, 0},
        {"empty report names (OK before a file was picked)",
         [](run_fixture& t) {
             t.request.std_path.clear();
             t.request.vsnet_path.clear();
             return std::string();
         },
         "no file name given for the std report", ENOENT, 0},
        {"empty vsnet report name",
         [](run_fixture& t) {
             t.request.vsnet_path.clear();
             return std::string();
         },
         "no file name given for the vsnet report", ENOENT, 0},
        {"input is a folder", input_at("sub"),
         "cannot read input: Is a directory", EISDIR, 0},
        {"input path runs through a regular file", input_at("notes.txt/x"),
         "cannot open input: Not a directory", ENOTDIR, 0},
        {"std report folder missing", std_at("missing/input.std"),
         "cannot create std report: No such file or directory", ENOENT, 0},
        {"vsnet report folder missing (std temporary already made)",
         vsnet_at("missing/input.vst"),
         "cannot create vsnet report: No such file or directory", ENOENT, 0},
        {"std report is a folder", std_at("sub"),
         "cannot create std report: Is a directory", EISDIR, 0},
        {"vsnet report is a folder", vsnet_at("sub"),
         "cannot create vsnet report: Is a directory", EISDIR, 0},
        {"std report path runs through a regular file",
         std_at("notes.txt/x.std"),
         "cannot create std report: Not a directory", ENOTDIR, 0},
        {"vsnet report path runs through a regular file",
         vsnet_at("notes.txt/x.vst"),
         "cannot create vsnet report: Not a directory", ENOTDIR, 0},
        {"std report is the input",
         [](run_fixture& t) { return t.request.std_path = t.request.input_path; },
         "the std report would replace the input file", 0, 0},
        {"vsnet report is the input by another name",
         vsnet_at("./sub/../input.txt"),
         "the vsnet report would replace the input file", 0, 0},
        {"both reports one file",
         [](run_fixture& t) { return t.request.vsnet_path = t.request.std_path; },
         "the std report and the vsnet report are the same file", 0, 0},
        {"a month that is none on line 4",
         [&](run_fixture& t) {
             // The fixture's input is rewritten, so the run reaches the bad fourth line after
             // three good ones.
             t.folder.file_write("input.txt", month_error_input);
             return t.request.input_path;
         },
         "month 14 is not a month (01 to 12)", 0, 4},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_fixture t;
        // Every case gets a regular file and a folder beside the input, so paths can run through a
        // file or end at a folder.
        t.folder.file_write("notes.txt", "a regular file, not a folder\n");
        std::filesystem::create_directory(t.folder / "sub");
        const std::string path = c.setup(t);
        // The input is read after setup, so the rewritten input of the month case is what must
        // still be there afterwards.
        const std::string input_bytes = file_read(t.folder / "input.txt");
        try {
            conversion_run(t.request);
            ADD_FAILURE() << "the run did not fail";
        } catch (const conversion_error& e) {
            // The expected text is "PATH:LINE: message" when a line is known, "PATH: message" when
            // it is not, and the bare message when no path is at fault.
            std::string where = path;
            if (c.line != 0) where += ":" + std::to_string(c.line);
            EXPECT_EQ(std::string(e.what()),
                      where.empty() ? c.message : where + ": " + c.message);
            EXPECT_EQ(e.path(), path);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.line(), c.line);
        }
        // No failure may change the input or the reports, or touch an unrelated file in the same
        // folder.
        t.nothing_changed_expect(input_bytes);
        EXPECT_EQ(file_read(t.folder / "notes.txt"),
                  "a regular file, not a folder\n");
    }
}

TEST(ConversionRun, FurtherReportsLandTogetherWithTheTwo) {
    run_fixture t(sample_line + "\r\n" + sample_line + "\r\n");
    test::line_list counter(t.folder / "input.lines");
    // No progress hook is passed. The observer writes its own file, one line per input line
    // numbered from 1, which lands with the reports.
    conversion_run(t.request, {}, &counter);
    EXPECT_EQ(file_read(t.folder / "input.lines"), "1 -1023\n2 -1023\n");
    EXPECT_EQ(file_read(t.request.std_path),
              sample_std_line + "\r\n" + sample_std_line + "\r\n");

    // One that cannot be made fails the run before anything lands.
    run_fixture failing;
    // The observer's folder does not exist. The error names the observer's path, and the input and
    // reports stay as they were.
    test::line_list blocked(failing.folder / "missing/input.lines");
    try {
        conversion_run(failing.request, {}, &blocked);
        ADD_FAILURE() << "the run did not fail";
    } catch (const conversion_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  failing.folder / "missing/input.lines" +
                      ": cannot create SVG plot: No such file or directory");
    }
    failing.nothing_changed_expect(sample_line + "\r\n");
}

TEST(ConversionRun, ProgressIsAskedOnceMoreAfterTheObserversClose) {
    // With an observer, the hook is asked after its close with every line
    // converted: a stop there lands nothing, the further report neither.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped after the close" : "not stopped");
        const std::string input = lines_make(4097);
        run_fixture t(input);
        test::line_list counter(t.folder / "input.lines");
        std::vector<std::uint64_t> told;
        const run_result result = conversion_run(
            t.request,
            [&](std::uint64_t lines) {
                told.push_back(lines);
                // The second call is the one made after the observer closed. Stopping there must
                // leave no observer file and no changed report.
                return !(stop && told.size() == 2);
            },
            &counter);
        // 4097 lines give the 4096 call and then a final call with the whole count, which is not a
        // multiple of 4096.
        EXPECT_EQ(told, (std::vector<std::uint64_t>{4096, 4097}));
        EXPECT_EQ(result.stopped, stop);
        EXPECT_EQ(result.lines, 4097u);
        EXPECT_EQ(std::filesystem::exists(t.folder / "input.lines"), !stop);
        if (stop)
            t.nothing_changed_expect(input);
        else
            EXPECT_EQ(file_read(t.request.std_path), reports_make(input).first);
    }
}

// A stream buffer that takes `room` bytes and then refuses.
class full_buffer : public std::streambuf {
public:
    // room is the number of bytes still taken before writes are refused.
    explicit full_buffer(std::streamsize room) : room_(room) {}

protected:
    // A block write takes what room allows. Returning less than count tells the stream that the
    // write fell short.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        const std::streamsize taken = count < room_ ? count : room_;
        room_ -= taken;
        return taken;
    }
    // No put area is ever set, so each single character comes here. It is taken while room was
    // positive and refused once room has run out.
    int_type overflow(int_type c) override {
        return room_-- > 0 ? c : traits_type::eof();
    }

private:
    std::streamsize room_;
};

TEST(LinesConvert, FailedWriteStopsTheRunWithAnError) {
    // 5000 lines of report text are far more than the 1000 bytes the vsnet buffer takes, so a
    // write must fail partway through.
    std::stringbuf in(lines_make(5000)), std_report;
    full_buffer vsnet_report(1000);
    try {
        lines_convert(in, std_report, vsnet_report, {});
        FAIL() << "the run did not fail";
    } catch (const conversion_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write vsnet report");
        // The failed write carries EIO as its code, and the message names the report without a
        // path.
        EXPECT_EQ(e.code(), EIO);
    }
}

TEST(ConversionRun, InputThatCanBeReadOnlyOnceIsConverted) {
    const std::string input = lines_make(5000);
    temp_folder folder;
    run_request request;
    request.input_path = folder / "input.fifo";
    request.std_path = folder / "input.std";
    request.vsnet_path = folder / "input.vst";
    // A FIFO has no size and its bytes can be read only once, so the run must convert while
    // reading instead of reading twice.
    ASSERT_EQ(::mkfifo(request.input_path.c_str(), 0600), 0);
    // Opening the FIFO to write blocks until the run opens it to read. The temporary stream closes
    // at the end of the statement, which ends the run's input.
    std::thread writer([&] {
        std::ofstream(request.input_path, std::ios::binary) << input;
    });
    const run_result result = conversion_run(request);
    // join comes after the run, since the writer can finish only once the run has opened and read
    // the FIFO.
    writer.join();

    EXPECT_EQ(result.lines, 5000u);
    const auto [std_expected, vsnet_expected] = reports_make(input);
    EXPECT_EQ(file_read(request.std_path), std_expected);
    EXPECT_EQ(file_read(request.vsnet_path), vsnet_expected);
}

// A file that holds more than its size said when opened (one that grows
// while it is read; a file of /proc, whose size is 0) is read only up to
// the limit.
TEST(FileChannels, TextIsReadOnlyUpToTheLimitWhateverTheSizeSaid) {
    const std::string path = "/proc/self/status";
    // Without a limit argument, the whole file is read, and it is asserted to be longer than 100
    // bytes.
    const std::optional<std::string> whole = text_read(path, output_role::minima_table);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 100u);
    try {
        // A limit of 100 must make the read fail rather than stop short. The error names the
        // file's role as the table of minima.
        text_read(path, output_role::minima_table, 100);
        ADD_FAILURE() << "read past the limit";
    } catch (const conversion_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": the table of minima is larger than 100 bytes, the most that is read");
    }
}

}  // namespace
}  // namespace lumdat
