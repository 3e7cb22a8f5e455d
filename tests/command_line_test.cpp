// Tests of the lumdat2std command line, in process and as a program.
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.hpp"
#include "temp_folder.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::temp_folder;

// One input line with a "\r\n" ending, as in the instrument's files.
const std::string example_line =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23\r\n";

struct cli_result {
    int status;
    std::string out;
    std::string err;
};

// Adds the program name as argv[0] and runs the command line in this process, capturing both
// output streams.
cli_result cli_run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"lumdat2std"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = command_line_run(static_cast<int>(argv.size()),
                                        argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// The expected lines show the defaults: star CASRZ, observer Abc, band Rc. A reference magnitude
// of 11.5 gives 10.37 and one of -5 gives -6.13; both are 1.13 below the reference. "= 1 1 . 5"
// gives the same result as 11.5, and empty values leave their fields empty.
TEST(CommandLine, OptionsSetTheTypedValues) {
    const struct {
        std::vector<std::string> options;
        const char* std_line;
        const char* vsnet_line;
    } cases[] = {
        {{}, "CASRZ 20040722261505 8.87Rc Abc",
         "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ"},
        {{"--check-star"}, "CASRZ 20040722261505 7.89Rc Abc",
         "CASRZ   20040722.71881    7.89Rc   Abc.VSOLJ"},
        {{"--ref-mag", "11.5", "--star", "RZCAS", "--observer", "Xyz",
          "--color", "V"},
         "RZCAS 20040722261505 10.37V Xyz",
         "RZCAS   20040722.71881   10.37V   Xyz.VSOLJ"},
        {{"--ref-mag= 1 1 . 5", "--star=RZ CAS", "--observer=Q", "--color=B"},
         "RZ CAS 20040722261505 10.37B Q",
         "RZ CAS   20040722.71881   10.37B   Q.VSOLJ"},
        {{"--star", "", "--color=", "--observer", ""},
         " 20040722261505 8.87 ", "   20040722.71881    8.87   .VSOLJ"},
        {{"--ref-mag", "-5"}, "CASRZ 20040722261505 -6.13Rc Abc",
         "CASRZ   20040722.71881    -6.13Rc   Abc.VSOLJ"},
    };
    for (const auto& c : cases) {
        temp_folder folder;
        const std::string input = folder.file_write("night.txt", example_line);
        std::vector<std::string> args = c.options;
        args.push_back("-q");
        args.push_back(input);
        const cli_result r = cli_run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file_read(folder / "night.std"), c.std_line + std::string("\r\n"));
        EXPECT_EQ(file_read(folder / "night.vst"),
                  c.vsnet_line + std::string("\r\n"));
    }
}

// --std and --vsnet name the report files for a single input, and night.std is then not written.
TEST(CommandLine, ReportPathsCanBeGivenForOneInput) {
    temp_folder folder;
    const std::string input = folder.file_write("night.txt", example_line);
    const cli_result r = cli_run({"--std", folder / "a.out", "--vsnet=" + (folder / "b.out"), input});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, input + ": 1 line -> " + (folder / "a.out") + ", " +
                         (folder / "b.out") + "\n");
    EXPECT_EQ(file_read(folder / "a.out"), "CASRZ 20040722261505 8.87Rc Abc\r\n");
    EXPECT_EQ(file_read(folder / "night.std"), "<missing>");
}

// Each failed input is reported on standard error, and the inputs after it are still converted in
// order.
TEST(CommandLine, FailedInputDoesNotStopTheOthers) {
    temp_folder folder;
    const std::string good1 = folder.file_write("a.txt", example_line);
    const std::string bad = folder.file_write(
        "b.txt", example_line + example_line + "00/00/04 12:00:00 000\r\n");
    const std::string good2 = folder.file_write("c.dat", example_line + example_line);
    const std::string missing = folder / "none.txt";

    const cli_result r = cli_run({good1, bad, missing, good2});

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good1 + ": 1 line -> " + (folder / "a.std") + ", " +
                         (folder / "a.vst") + "\n" + good2 + ": 2 lines -> " +
                         (folder / "c.std") + ", " + (folder / "c.vst") + "\n");
    EXPECT_EQ(r.err,
              "lumdat2std: " + bad +
                  ":3: month 00 is not a month (01 to 12)\n"
                  "lumdat2std: " + missing +
                  ": cannot open input: No such file or directory\n");
    // The bad input leaves no std report at all, not a report with its first two lines.
    EXPECT_EQ(file_read(folder / "b.std"), "<missing>");
    // Two vsnet lines: the default line is 44 characters plus "\r\n", so 2 × 46 bytes.
    EXPECT_EQ(file_read(folder / "c.vst").size(), 2 * 46u);
}

// Each usage error exits with 2 and prints the message plus a "--help" hint on standard error. The
// last two cases show that --std and --vsnet refuse two inputs, whichever of the two spellings is
// used.
TEST(CommandLine, UsageErrorsExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no input file given"},
        {{"--frobnicate", "x.txt"}, "unknown option '--frobnicate'"},
        {{"-x", "x.txt"}, "unknown option '-x'"},
        {{"x.txt", "--star"}, "option '--star' requires an argument"},
        {{"--std", "a.std", "x.txt", "y.txt"},
         "--std and --vsnet need exactly one input file"},
        {{"--vsnet=a.vst", "x.txt", "y.txt"},
         "--std and --vsnet need exactly one input file"},
    };
    for (const auto& c : cases) {
        const cli_result r = cli_run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "lumdat2std: " + std::string(c.message) +
                             "\nTry 'lumdat2std --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
}

// Only the first line of the help text is checked.
TEST(CommandLine, HelpAndVersion) {
    const cli_result help = cli_run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: lumdat2std [OPTIONS] INPUT...\n", 0), 0u);
    const cli_result version = cli_run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lumdat2std 1.10\n");
}

// After "--", "-q.txt" is read as an input, not as the quiet option, and its reports are named
// after it.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    temp_folder folder;
    folder.file_write("-q.txt", example_line);
    const std::string input = folder / "-q.txt";
    const cli_result r = cli_run({"--quiet", "--", input});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_read(folder / "-q.std"), "CASRZ 20040722261505 8.87Rc Abc\r\n");
}

// The real program on the sample night, against reports checked by hand.
TEST(CommandLineProgram, ConvertsTheSampleNight) {
    temp_folder folder;
    const std::string input = folder.file_write(
        "lumdat.txt", file_read(LUMDAT_SOURCE_DIR "/examples/lumdat.txt"));
    // Single quotes keep the shell from splitting the paths; the run's output and errors both go
    // to the "out" file.
    const std::string command = std::string(LUMDAT_PROGRAM) + " '" + input +
                                "' > '" + (folder / "out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << file_read(folder / "out");
    EXPECT_EQ(file_read(folder / "out"), input + ": 12 lines -> " +
                                             (folder / "lumdat.std") + ", " +
                                             (folder / "lumdat.vst") + "\n");
    EXPECT_EQ(file_read(folder / "lumdat.std"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.std"));
    EXPECT_EQ(file_read(folder / "lumdat.vst"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.vst"));
}

// A missing input, run as a real program, exits with 1 and gives the system's error text.
TEST(CommandLineProgram, ExitStatusOfAFailedInputIsOne) {
    temp_folder folder;
    const std::string command = std::string(LUMDAT_PROGRAM) + " '" +
                                (folder / "missing.txt") + "' 2> '" +
                                (folder / "err") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(file_read(folder / "err"),
              "lumdat2std: " + (folder / "missing.txt") +
                  ": cannot open input: No such file or directory\n");
}

}  // namespace
}  // namespace lumdat
