// Tests of the lumdat2std command line, in process and as a program.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/utc_offset.hpp"
#include "sky/exposure_read.hpp"
#include "sky/sky_dates.hpp"
#include "sky/sky_dates_grid.hpp"
#include "support/aavso_reader.hpp"
#include "support/cli_run.hpp"
#include "support/random_lines.hpp"
#include "support/sample_line.hpp"
#include "support/synthetic_nights.hpp"
#include "support/temp_folder.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

using test::aavso_file;
using test::args_join;
using test::cli_result;
using test::cli_run;
using test::example_read;
using test::night_folder;
using test::aavso_file_read;
using test::file_read;
using test::sample_line;
using test::sample_std_line;
using test::sample_vsnet_line;
using test::temp_folder;

// ---- Helpers -------------------------------------------------------------

// The sample line as a night of one exposure.
const std::string sample_input = sample_line + "\r\n";

// Three exposures of the README's night around a blank line and a heading.
const std::string night_input =
    "date     time     exp\r\n" + sample_input + "\r\n" +
    "23/07/04 02:20:00 030        -8.11       -9.10     -10.20\r\n" +
    "23/07/04 02:25:00 030        -8.13       -9.11     -10.25\r\n";

// What an AAVSO report cannot do without: the observer's AAVSO code and the
// star's AAVSO name.
const std::vector<std::string> aavso_identity = {"--aavso-observer=XYZ",
                                                 "--aavso-name=RZ Cas"};

// The current folder is `folder` for the life of this, as for a command line
// given relative paths.
class working_folder {
public:
    // The member initializer runs before the body, so `earlier_` holds the folder that was current
    // before the switch to `folder`. If entering `folder` throws, the object is never built and no
    // restore happens.
    explicit working_folder(const std::filesystem::path& folder)
        : earlier_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Restores the earlier folder so that later tests, which use absolute temporary paths, still
    // run from where the test binary started.
    ~working_folder() { std::filesystem::current_path(earlier_); }
    // Copying is refused because each copy would restore `earlier_` when it dies, so the working
    // folder would change back at an unexpected moment.
    working_folder(const working_folder&) = delete;
    working_folder& operator=(const working_folder&) = delete;

private:
    // The working folder as it was when this object was made; the destructor returns to it.
    std::filesystem::path earlier_;
};

// What stands in a folder before a run, and the run that must leave it so.
struct earlier_outputs {
    // Holds the input and the earlier outputs; every run in a test case writes into this one
    // folder.
    temp_folder folder;
    // The input's path as `file_write` returns it; `check_unchanged` keeps only the part after the
    // last '/' to get the folder entry's name.
    std::string input;
    // The outputs of an earlier run: the reports, and a table of minima.
    static constexpr const char* outputs[] = {"night.aavso.txt", "night.std", "night.svg",
                                              "night.vst", "table.txt"};

    // Writes the input first, then each name of `outputs` with the text "old " followed by its own
    // name. A run that rewrites or truncates any of them changes these bytes, and the check sees
    // it.
    explicit earlier_outputs(const std::string& input_name = "night.txt",
                             const std::string& input_bytes = sample_input) {
        input = folder.file_write(input_name, input_bytes);
        // For example, night.std holds exactly "old night.std" and table.txt holds "old
        // table.txt".
        for (const char* name : outputs) folder.file_write(name, std::string("old ") + name);
    }
    // Checks that every earlier output holds its old bytes and nothing else
    // (no temporary) is in the folder but `extra`.
    void check_unchanged(const std::string& name,
                         std::vector<std::string> extra = {}) const {
        // A failed run must not have touched any earlier output, not even to truncate it before
        // failing.
        for (const char* output : outputs)
            EXPECT_EQ(file_read(folder / output), std::string("old ") + output)
                << name;
        // The folder should hold the earlier outputs, the input and the `extra` entries made
        // beforehand. A temporary file left by a failed run would show up as an entry beyond this
        // list.
        std::vector<std::string> expected(std::begin(outputs), std::end(outputs));
        // If the path has no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole string
        // is taken as the name.
        expected.push_back(input.substr(input.rfind('/') + 1));
        expected.insert(expected.end(), extra.begin(), extra.end());
        std::sort(expected.begin(), expected.end());
        // Duplicates are dropped because the input may share a name with an output. With the input
        // named night.svg, for instance, the list holds night.svg twice while the folder holds it
        // once.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // Compared with a sorted list, which relies on `entries()` giving names in the same sorted
        // order.
        EXPECT_EQ(folder.entries(), expected) << name;
    }
};

// Runs `command` in a shell; returns its exit status, or -1 when it did not
// exit.
int shell_run(const std::string& command) {
    // std::system gives a wait status, not the command's exit code. WIFEXITED is false when the
    // shell was ended by a signal, and that case is returned as -1.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The shell builtin `command -v` exits with 0 only when it finds `tool`. Its output is discarded,
// so only the status decides, and the tests that need the tool skip when it is absent.
bool is_installed(const char* tool) {
    return shell_run(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}

// The report's lines, without their CR LF ends.
std::vector<std::string> report_lines(const std::string& text) {
    // Collects one entry per line of `text`. getline stops at the end of the text, so a final line
    // end adds no empty entry.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Drops the CR of each CR LF end, so the fields of a report line can be sliced at fixed
        // positions and compared as plain text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// ---- Options -------------------------------------------------------------

TEST(CommandLine, OptionsSetTheTypedValues) {
    // Each case gives options and the std and vsnet lines they must produce. The sample line's
    // check, comparison and variable read -8.12, -9.10 and -10.23. With the default reference 10,
    // the magnitude is -10.23 + 9.10 + 10 = 8.87. With --ref-mag 11.5 it is 10.37, and with -5 it
    // is -6.13. With --check-star the check star stands in for the comparison: -10.23 + 8.12 + 10
    // = 7.89.
    const struct {
        std::vector<std::string> options;
        std::string std_line;
        std::string vsnet_line;
    } cases[] = {
        {{}, sample_std_line, sample_vsnet_line},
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
    // Each case gets a fresh folder, so no report from an earlier case can satisfy a later check.
    // -q is appended so that standard output must stay empty.
    for (const auto& c : cases) {
        const night_folder night(sample_input);
        const cli_result r = night.run(args_join({c.options, {"-q"}}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file_read(night.folder / "night.std"), c.std_line + "\r\n");
        EXPECT_EQ(file_read(night.folder / "night.vst"), c.vsnet_line + "\r\n");
    }
}

// With --std and --vsnet given, the reports go only to those paths. The default night.std is never
// made, and file_read gives "<missing>" for it.
TEST(CommandLine, ReportPathsCanBeGivenForOneInput) {
    const night_folder night(sample_input);
    const temp_folder& folder = night.folder;
    // The two spellings, a separate argument and "=value", are mixed here so that both forms are
    // checked for these path options.
    const cli_result r = night.run({"--std", folder / "a.out", "--vsnet=" + (folder / "b.out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, night.input + ": 1 line -> " + (folder / "a.out") + ", " +
                         (folder / "b.out") + "\n");
    EXPECT_EQ(file_read(folder / "a.out"), sample_std_line + "\r\n");
    EXPECT_EQ(file_read(folder / "night.std"), "<missing>");
}

// Four inputs: a good one, one with a bad third line, one that does not exist, and another good
// one. Each is tried in turn, failures are told on standard error, and the status of 1 reports
// that at least one input failed.
TEST(CommandLine, FailedInputDoesNotStopTheOthers) {
    temp_folder folder;
    const std::string good1 = folder.file_write("a.txt", sample_input);
    const std::string bad = folder.file_write(
        "b.txt", sample_input + sample_input + "00/00/04 12:00:00 000\r\n");
    const std::string good2 = folder.file_write("c.dat", sample_input + sample_input);
    const std::string missing = folder / "none.txt";

    // The missing and failing inputs sit between the good ones, so the test shows that the second
    // good input is still converted after both failures.
    const cli_result r = cli_run({good1, bad, missing, good2});

    EXPECT_EQ(r.status, 1);
    // Only the converted inputs appear on standard output, in the order given. A.txt gives "1
    // line" and c.dat gives "2 lines", singular and plural.
    EXPECT_EQ(r.out, good1 + ": 1 line -> " + (folder / "a.std") + ", " +
                         (folder / "a.vst") + "\n" + good2 + ": 2 lines -> " +
                         (folder / "c.std") + ", " + (folder / "c.vst") + "\n");
    // The error names the input and the line number, ":3", where parsing stopped. The missing file
    // gets the system's message for a failed open.
    EXPECT_EQ(r.err,
              "lumdat2std: " + bad +
                  ":3: month 00 is not a month (01 to 12)\n"
                  "lumdat2std: " + missing +
                  ": cannot open input: No such file or directory\n");
    // The input that failed part way leaves no std report, not even the lines read before the bad
    // one.
    EXPECT_EQ(file_read(folder / "b.std"), "<missing>");
    // The two exposures of c.dat give two vsnet lines of 44 characters plus CR LF each: 2 × 46
    // bytes.
    EXPECT_EQ(file_read(folder / "c.vst").size(), 2 * 46u);
}

// Messages shared by several cases below, so that each spelling is written once.
const char* const one_input =
    "--std, --vsnet, --plot-path and --aavso-path need exactly one input file";
const char* const aavso_needed =
    "--aavso-name, --aavso-observer, --comp-label, --check-label, --chart, "
    "--aavso-merr and --aavso-date need --aavso or --aavso-path";
const char* const minimum_needed =
    "--minimum-from, --minimum-to, --minimum-noise and --minimum-type need --minimum";

// Checks that `args` are refused as a usage error with `message`.
void usage_error_check(const std::vector<std::string>& args, const std::string& message) {
    // A usage error exits with 2, and its message is followed by the line pointing to --help. It
    // is written before any input is read, so nothing goes to standard output.
    const cli_result r = cli_run(args);
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_EQ(r.err, "lumdat2std: " + message +
                         "\nTry 'lumdat2std --help' for more information.\n");
    EXPECT_EQ(r.out, "");
}

// Each case gives arguments and the message, or messages, they must draw. Where two refusals are
// told, the expected text joins them with the "lumdat2std: " prefix in between, so both must come
// out and in that order.
TEST(CommandLine, UsageErrorsExitWithTwo) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no input file given"},
        {{"--frobnicate", "x.txt"}, "unknown option '--frobnicate'"},
        {{"-x", "x.txt"}, "unknown option '-x'"},
        {{"x.txt", "--star"}, "option '--star' requires an argument"},
        {{"--summary=yes", "x.txt"}, "option '--summary' doesn't allow an argument"},
        {{"--std", "a.std", "x.txt", "y.txt"}, one_input},
        {{"--vsnet=a.vst", "x.txt", "y.txt"}, one_input},
        {{"--plot-path", "a.svg", "x.txt", "y.txt"}, one_input},
        {{"--aavso-path=a.txt", "x.txt", "y.txt"}, one_input},
        {{"--chart", "X123", "x.txt"}, aavso_needed},
        {{"--plot", "--comp-label=91", "x.txt"}, aavso_needed},
        {{"--aavso-name", "RZ CAS", "x.txt"}, aavso_needed},
        {{"--aavso", "x.txt", "--chart"}, "option '--chart' requires an argument"},
        {{"--aavso-merr=check", "x.txt"}, aavso_needed},
        {{"--aavso-date", "hjd", "x.txt"}, aavso_needed},
        // Every refusal is told.
        {{"--aavso", "x.txt"},
         "--aavso needs --aavso-observer: your AAVSO observer code\n"
         "lumdat2std: --aavso needs --aavso-name: the star's AAVSO name"},
        {{"--aavso", "--aavso-observer", "XYZ", "x.txt"},
         "--aavso needs --aavso-name: the star's AAVSO name"},
        {{"--aavso-path=a.txt", "--aavso-name", "RZ Cas", "x.txt"},
         "--aavso needs --aavso-observer: your AAVSO observer code"},
        {args_join({{"--aavso"}, aavso_identity, {"--aavso-date=hjd", "x.txt"}}),
         "--aavso-date hjd needs --ra and --dec: the star's position"},
        {args_join({{"--aavso"}, aavso_identity, {"--aavso-date=bjd", "x.txt"}}),
         "--aavso-date \"bjd\" is neither jd nor hjd"},
        {args_join({{"--aavso"}, aavso_identity, {"--aavso-merr=0.01", "x.txt"}}),
         "--aavso-merr \"0.01\" is neither check nor na"},
        {{"--ra", "00:44:18.3", "x.txt"}, "--ra needs --dec: the star's declination"},
        {{"--dec", "+69:38:07", "x.txt"}, "--dec needs --ra: the star's right ascension"},
        {{"--ra", "25:00:00", "--dec", "+69:38:07", "x.txt"},
         "right ascension \"25:00:00\" is out of range: hours 0 to 23, minutes and seconds below 60"},
        {{"--minimum-from", "20:00", "x.txt"}, minimum_needed},
        {{"--minimum-noise=0.01", "x.txt"}, minimum_needed},
        {{"--minimum", "--minimum-from", "34:00", "x.txt"},
         "--minimum-from \"34:00\" is neither hh:mm (local time), hh:mm UT nor a Julian Date"},
        {{"--minimum", "--minimum-from", "24:00 UT", "x.txt"},
         "--minimum-from \"24:00 UT\" is neither hh:mm (local time), hh:mm UT nor a Julian "
         "Date"},
        {{"--minimum", "--minimum-to", "tonight", "x.txt"},
         "--minimum-to \"tonight\" is neither hh:mm (local time), hh:mm UT nor a Julian Date"},
        {{"--minimum", "--minimum-noise", "-0.01", "x.txt"},
         "--minimum-noise \"-0.01\" is not a magnitude above 0 and at most 10"},
        {{"--minimum", "--minimum-noise", "1e300", "x.txt"},
         "--minimum-noise \"1e300\" is not a magnitude above 0 and at most 10"},
    };
    // Every case runs the program afresh through usage_error_check.
    for (const auto& c : cases) usage_error_check(c.args, c.message);
}

// Position, AAVSO texts, colour and reference magnitude refusals all come out of one run, each as
// its own line, in the order the values are read. The single help hint comes after the last of
// them.
TEST(CommandLine, EveryRefusedValueIsToldAtOnce) {
    // A refused position, AAVSO texts and reference magnitude, each told
    // in the order the values are read; a usage error beside the reference
    // magnitude's refusal makes the status 2.
    const cli_result r = cli_run({"--ra", "25:00:00", "--dec", "+91", "--aavso",
                                  "--aavso-observer=A,B", "--chart=", "--color=Vis",
                                  "--ref-mag=1O.0", "x.txt"});
    // The reference magnitude's refusal alone gives 1, as shown below. The other refusals here are
    // usage errors and raise the status to 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "lumdat2std: right ascension \"25:00:00\" is out of range: hours 0 to 23, "
              "minutes and seconds below 60\n"
              "lumdat2std: declination \"+91\" is out of range: -90 to +90 degrees, minutes "
              "and seconds below 60\n"
              "lumdat2std: --aavso needs --aavso-name: the star's AAVSO name\n"
              "lumdat2std: colour code \"Vis\" has no AAVSO filter (accepted: U, B, V, Rc, "
              "Ic, CV, CR, TG)\n"
              "lumdat2std: --aavso-observer: the AAVSO observer code \"A,B\" contains the "
              "delimiter \",\"\n"
              "lumdat2std: --chart: the chart id is empty (write na for none)\n"
              "lumdat2std: reference magnitude \"1O.0\" is not a number\n"
              "Try 'lumdat2std --help' for more information.\n");
    EXPECT_EQ(r.out, "");
    // The reference magnitude alone fails every input: status 1.
    const cli_result alone = cli_run({"--ref-mag=1O.0", "x.txt", "y.txt"});
    // There is no help hint this time, since the refusal is not a usage error.
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "lumdat2std: reference magnitude \"1O.0\" is not a number\n");
}

// An unknown option names the options it may mean: those it begins, or the
// nearest within two edits and a third of its length; none when it is one
// letter or may mean more than three. getopt_long's abbreviations are
// refused the same way.
TEST(CommandLine, UnknownOptionsSuggestTheNearest) {
    // Each case's arguments are followed by x.txt, so that the only error is the unknown option.
    const struct {
        std::vector<std::string> args;  // before x.txt
        const char* message;
    } cases[] = {
        {{"--sumary"}, "unknown option '--sumary'; did you mean --summary?"},
        {{"--sumamry"}, "unknown option '--sumamry'; did you mean --summary?"},
        {{"--colour=V"}, "unknown option '--colour'; did you mean --color?"},
        {{"--quite"}, "unknown option '--quite'; did you mean --quiet?"},
        {{"--dex", "1"}, "unknown option '--dex'; did you mean --dec?"},
        {{"---summary"}, "unknown option '---summary'; did you mean --summary?"},
        {{"-summary"}, "unknown option '-summary'; did you mean --summary?"},
        {{"--sum"}, "unknown option '--sum'; did you mean --summary?"},
        {{"--sum=1"}, "unknown option '--sum'; did you mean --summary?"},
        {{"--no"}, "unknown option '--no'; did you mean --no-clobber?"},
        {{"--check"}, "unknown option '--check'; did you mean --check-star or --check-label?"},
        {{"--minimum-t"}, "unknown option '--minimum-t'; did you mean --minimum-to or --minimum-type?"},
        {{"--minimum-"}, "unknown option '--minimum-'"},
        {{"--aavso-"}, "unknown option '--aavso-'"},
        {{"--s"}, "unknown option '--s'"},
        {{"-s"}, "unknown option '-s'"},
        {{"-qx"}, "unknown option '-x'"},
        {{"-xq"}, "unknown option '-xq'"},
        {{"--rq"}, "unknown option '--rq'"},
        {{"--summarise"}, "unknown option '--summarise'"},
    };
    // The trailing x.txt keeps "no input file given" from being reported instead of the option
    // error.
    for (const auto& c : cases) usage_error_check(args_join({c.args, {"x.txt"}}), c.message);
    // An abbreviation at the end is unknown, not short of a value.
    usage_error_check({"x.txt", "--sta"}, "unknown option '--sta'; did you mean --star?");
}

// The help text must start with the usage line, and each listed option must begin a line after two
// spaces.
TEST(CommandLine, HelpAndVersion) {
    const cli_result help = cli_run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 only matches at the very start, so this checks that `help.out` begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: lumdat2std [OPTIONS] INPUT...\n", 0), 0u);
    for (const char* option :
         {"--summary", "--plot ", "--plot-path PATH", "--aavso ", "--aavso-path PATH",
          "--aavso-name NAME", "--aavso-observer CODE", "--comp-label LABEL",
          "--check-label LABEL", "--chart ID", "-h, --help "})
        EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos)
            << option;
    // -h after an input, as the last argument, still prints the same help and exits with 0 without
    // converting anything.
    const cli_result short_help = cli_run({"x.txt", "-h"});
    EXPECT_EQ(short_help.status, 0);
    EXPECT_EQ(short_help.out, help.out);
    const cli_result version = cli_run({"--version"});
    EXPECT_EQ(version.status, 0);
    // LUMDAT_VERSION is a string literal, so it joins the surrounding literals at compile time.
    EXPECT_EQ(version.out, "lumdat2std " LUMDAT_VERSION "\n");
}

// The input is named "-q.txt", which would read as the -q option without the "--" before it.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const night_folder night(sample_input, "-q.txt");
    // The run uses the bare relative name, so the working folder must be the night's folder until
    // this scope ends.
    const working_folder here(night.folder.path());
    const cli_result r = cli_run({"--quiet", "--", "-q.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The std report takes the input's name without its extension: -q.std.
    EXPECT_EQ(file_read(night.folder / "-q.std"), sample_std_line + "\r\n");
}

// POSIXLY_CORRECT would make getopt stop at the first input: options after
// the inputs count all the same, and "--" still ends them.
TEST(CommandLine, OptionsAfterTheInputsCountWhateverPosixlyCorrectSays) {
    // The variable's earlier state is saved so that it can be restored after the loop. The value
    // is copied into a string because setenv may change the storage that getenv's pointer refers
    // to.
    const char* const set_before = std::getenv("POSIXLY_CORRECT");
    const std::string value_before = set_before ? set_before : "";
    // The same checks run with POSIXLY_CORRECT unset and then set, so the result cannot depend on
    // the environment the tests were started in.
    for (const bool posixly_correct : {false, true}) {
        SCOPED_TRACE(posixly_correct ? "POSIXLY_CORRECT set" : "POSIXLY_CORRECT unset");
        if (posixly_correct)
            setenv("POSIXLY_CORRECT", "1", 1);
        else
            unsetenv("POSIXLY_CORRECT");
        const night_folder night(sample_input);
        // --check-star, -q and --star come after the input and must still apply. The std line
        // shows RZCAS and the check-star magnitude 7.89.
        const cli_result r = cli_run({night.input, "--check-star", "-q", "--star=RZCAS"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(file_read(night.folder / "night.std"), "RZCAS 20040722261505 7.89Rc Abc\r\n");
        // After "--", an option is an input.
        const working_folder here(night.folder.path());
        // After "--", the text "--star=RZCAS" is an input path. It does not exist, so that input
        // fails with status 1 while night.txt is still converted quietly.
        const cli_result dashed = cli_run({"-q", "night.txt", "--", "--star=RZCAS"});
        EXPECT_EQ(dashed.status, 1);
        EXPECT_EQ(dashed.err,
                  "lumdat2std: --star=RZCAS: cannot open input: No such file or directory\n");
    }
    // Puts POSIXLY_CORRECT back as it was before this test, so later tests see the original
    // environment.
    if (set_before)
        setenv("POSIXLY_CORRECT", value_before.c_str(), 1);
    else
        unsetenv("POSIXLY_CORRECT");
}

// getopt keeps its place inside a group of short options ("-hq") from one
// call to the next: each command line starts afresh all the same.
TEST(CommandLine, EachCommandLineIsReadAfresh) {
    // The expected standard output of a normal, non-quiet run on this night.
    const night_folder night(sample_input);
    const std::string converted = night.input + ": 1 line -> " + (night.folder / "night.std") +
                                  ", " + (night.folder / "night.vst") + "\n";
    // In each case getopt stops inside the group "-?q" before reading its 'q': -h prints the help,
    // and -x is an unknown option.
    const struct {
        std::vector<std::string> args;  // stopped before the "q"
        int status;
    } cases[] = {{{"-hq"}, 0}, {{"-xq", "x.txt"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // The first run stops part way through the option group.
        EXPECT_EQ(cli_run(c.args).status, c.status);
        // If getopt resumed at the leftover 'q', this run would be quiet and `r.out` would be
        // empty.
        const cli_result r = night.run({});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, converted);  // not quiet
    }
}

// ---- The night's further outputs -----------------------------------------

TEST(CommandLine, FurtherOutputsBesideTheReports) {
    // The night's lines 1 (a heading) and 3 (blank) are not exposures: told
    // on standard error, also with -q, with the outputs that leave them out.
    const std::string told = ": 2 lines are not exposures: lines 1 and 3";
    // Each case names the outputs it writes besides the two reports, and the ends of standard
    // output and standard error. In both ends, '@' stands for the folder's path.
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> written;  // besides night.std, night.vst
        std::string out_end;               // after "INPUT: 5 lines -> STD, VSNET"
        std::string err_end;               // after "lumdat2std: INPUT" and `told`
    } cases[] = {
        {"the reports alone", {}, {}, "\n", "\n"},
        {"the reports alone, quiet", {"-q"}, {}, "", "\n"},
        {"the summary alone", {"--summary"}, {},
         "\n"
         "  night date      2004-07-22\n"
         "  exposures       3\n"
         "  other lines     2\n"
         "  first exposure  26:15:05 local, 2004-07-22 17:15:05 UT\n"
         "  last exposure   26:25:15 local, 2004-07-22 17:25:15 UT\n"
         "  magnitude       8.86 to 8.90 Rc, amplitude 0.04\n"
         "  check - comp    mean 0.983, standard deviation 0.006\n"
         "  largest jump    0.04, lines 4 to 5\n",
         "\n"},
        {"the plot", {"--plot"}, {"night.svg"}, ", @night.svg\n", "; left out of @night.svg\n"},
        {"the AAVSO report", args_join({{"--aavso"}, aavso_identity}), {"night.aavso.txt"},
         ", @night.aavso.txt\n", "; left out of @night.aavso.txt\n"},
        {"both", args_join({{"--aavso"}, aavso_identity, {"--plot", "-q"}}),
         {"night.svg", "night.aavso.txt"}, "",
         "; left out of @night.svg and @night.aavso.txt\n"},
        {"both, quiet with the summary",
         args_join({{"--aavso"}, aavso_identity, {"--plot", "-q", "--summary"}}),
         {"night.svg", "night.aavso.txt"},
         ", @night.svg, @night.aavso.txt\n"
         "  night date      2004-07-22\n",
         "; left out of @night.svg and @night.aavso.txt\n"},
    };
    // Every case converts the five-line night: a heading, an exposure, a blank line and two more
    // exposures.
    for (const auto& c : cases) {
        const night_folder night(night_input);
        const temp_folder& folder = night.folder;
        const cli_result r = night.run(c.options);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        // Replaces each '@' with the folder path plus '/'. The loop searches again from the start
        // after each replacement; this ends because the inserted path holds no '@'.
        const auto placed = [&folder](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, folder.path().string() + "/");
            return text;
        };
        const std::string out_end = placed(c.out_end);
        EXPECT_EQ(r.err, "lumdat2std: " + night.input + told + placed(c.err_end)) << c.name;
        // An empty `out_end` marks a quiet case with no summary, where standard output must be
        // empty.
        if (out_end.empty()) {
            EXPECT_EQ(r.out, "") << c.name;
        } else {
            // Standard output begins with the line count and the report paths. Only that start
            // plus `out_end` is compared, so the summary rows after the first one are not checked
            // in the last case.
            const std::string start = night.input + ": 5 lines -> " +
                                      (folder / "night.std") + ", " +
                                      (folder / "night.vst");
            EXPECT_EQ(r.out.substr(0, start.size() + out_end.size()),
                      start + out_end)
                << c.name;
        }
        // The folder must hold exactly the input, the two reports and the case's further outputs,
        // and nothing more.
        std::vector<std::string> expected = {"night.std", "night.txt", "night.vst"};
        expected.insert(expected.end(), c.written.begin(), c.written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.entries(), expected) << c.name;
    }
}

TEST(CommandLine, LinesThatAreNotExposuresAreTold) {
    // `told` is the text after "lumdat2std: INPUT: ". An empty `told` means nothing may be written
    // to standard error.
    const struct {
        const char* name;
        std::string input;
        const char* told;  // after "lumdat2std: INPUT: "; empty: nothing
    } cases[] = {
        {"every line an exposure", sample_input + sample_input, ""},
        {"one line", sample_input + "\r\n" + sample_input, "1 line is not an exposure: line 2"},
        {"more than are named",
         "a\nb\n" + sample_input + "c\nd\ne\nf\n" + sample_input,
         "6 lines are not exposures: lines 1, 2, 4, 5, 6, ..."},
        {"a file of no exposure", "date,time,mag\nJD,V,err\n", "no line is an exposure (2 lines)"},
        {"one line, no exposure", "\x89PNG\r\n", "no line is an exposure (1 line)"},
    };
    for (const auto& c : cases) {
        const night_folder night(c.input);
        const cli_result r = night.run({"-q"});
        EXPECT_EQ(r.status, 0) << c.name;
        // `*c.told` tests the first character, so an empty message expects standard error to stay
        // empty.
        EXPECT_EQ(r.err, *c.told ? "lumdat2std: " + night.input + ": " + c.told + "\n" : "")
            << c.name;
    }
}

// Two inputs in one folder, each getting its own std, vsnet, plot and AAVSO report. The input "b"
// has no extension, so its outputs are named b.std, b.aavso.txt and so on.
TEST(CommandLine, EachInputGetsItsOwnFurtherOutputs) {
    temp_folder folder;
    const std::string a = folder.file_write("a.txt", sample_input);
    const std::string b = folder.file_write("b", night_input);
    // The options come before both inputs and apply to each of them.
    const cli_result r =
        cli_run(args_join({{"-q", "--plot", "--aavso"}, aavso_identity, {a, b}}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"a.aavso.txt", "a.std", "a.svg", "a.txt",
                                        "a.vst", "b", "b.aavso.txt", "b.std",
                                        "b.svg", "b.vst"}));
    // Each report holds its own input's exposures: one, and three.
    EXPECT_EQ(aavso_file_read(file_read(folder / "a.aavso.txt")).rows.size(), 1u);
    EXPECT_EQ(aavso_file_read(file_read(folder / "b.aavso.txt")).rows.size(), 3u);
}

// ---- The AAVSO report ----------------------------------------------------

TEST(CommandLine, AavsoReportTakesItsOptions) {
    // One run with the AAVSO report's own options together with the std report's options. It
    // checks which values each report takes.
    const night_folder night(sample_input);
    const temp_folder& folder = night.folder;
    const cli_result r = night.run(args_join(
        {{"--aavso-path", folder / "out.csv", "--check-star", "--color=V", "--star", "CASRZ",
          "--observer", "Abc"},
         aavso_identity,
         {"--comp-label", "91", "--check-label=103", "--chart", "X27145AB", "-q"}}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The expected report has one row. With --check-star, the check star's label 103 and magnitude
    // -8.12 fill the CNAME and CMAG fields. The comparison star's label 91 and magnitude -9.10
    // fill KNAME and KMAG. MAG is 7.89, the check-star magnitude. The JD's fraction, .21881, is
    // the vsnet fraction .71881 less a half.
    EXPECT_EQ(file_read(folder / "out.csv"),
              "#TYPE=EXTENDED\r\n#OBSCODE=XYZ\r\n#SOFTWARE=lumdat2std " LUMDAT_VERSION "\r\n"
              "#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n"
              "#NAME,DATE,MAG,MERR,FILT,TRANS,MTYPE,CNAME,CMAG,KNAME,KMAG,"
              "AMASS,GROUP,CHART,NOTES\r\n"
              "RZ Cas,2453209.21881,7.89,na,V,NO,STD,103,-8.12,91,-9.10,na,na,"
              "X27145AB,na\r\n");
    // The std report keeps the star name and observer code of --star and
    // --observer.
    EXPECT_EQ(file_read(folder / "night.std"), "CASRZ 20040722261505 7.89V Abc\r\n");
    // The report went to --aavso-path only, so the default name beside the input is never written.
    EXPECT_EQ(file_read(folder / "night.aavso.txt"), "<missing>");
}

// The reader of aavso_reader.hpp refuses what the format forbids, so that
// its taking a report means something.
TEST(CommandLine, AavsoReaderRefusesWhatTheFormatForbids) {
    // A valid header, and a valid row that each case below changes in one place.
    const std::string header =
        "#TYPE=EXTENDED\r\n#OBSCODE=XYZ\r\n#SOFTWARE=x\r\n#DELIM=,\r\n#DATE=HJD\r\n"
        "#OBSTYPE=CCD\r\n";
    const std::string row =
        "RZ Cas,2453209.21881,7.89,0.012,V,NO,STD,103,-8.12,91,-9.10,na,na,X27145AB,na";
    // Splits the valid row at its commas, puts `text` in place of field number `field`, counting
    // from 0, and rejoins the fields behind the header. For example, with(2, "7.8.9") changes only
    // MAG.
    auto with = [&](std::size_t field, const std::string& text) {
        std::vector<std::string> fields;
        std::istringstream in(row);
        for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
        fields[field] = text;
        std::string line;
        for (const std::string& f : fields) line += (line.empty() ? "" : ",") + f;
        return header + line + "\r\n";
    };
    // The unchanged file must be taken. Otherwise every refusal below could come from the header
    // or the row rather than from the case's change.
    EXPECT_EQ(aavso_file_read(header + row + "\r\n").fault, "");
    const struct {
        std::string text;
        const char* fault_start;
    } cases[] = {
        {header + row + ",na\r\n", "a row of 16 fields"},
        {with(0, std::string(31, 'R')), "NAME"},
        {with(1, "2453209.2188x"), "DATE"},
        {with(2, "-123.4567"), "MAG"},
        {with(2, "7.8.9"), "MAG"},
        {with(3, "0.0123456"), "MERR"},
        {with(7, std::string(21, '1')), "CNAME"},
        {with(9, ""), "KNAME"},
        {with(10, "nan"), "KMAG"},
        {with(13, std::string(21, 'X')), "CHART"},
        {with(0, "RZ \"Cas\""), "a byte 34"},
        {with(0, "RZ\tCas"), "a byte 9"},
        {header.substr(0, header.find("#DELIM")) + row + "\r\n", "data before"},
        {header.substr(0, header.find("#OBSTYPE")) + row + "\r\n", "no #OBSTYPE"},
    };
    // rfind with position 0 only matches at the start, so this checks that the fault message
    // begins with `fault_start`.
    for (const auto& c : cases)
        EXPECT_EQ(aavso_file_read(c.text).fault.rfind(c.fault_start, 0), 0u)
            << c.fault_start << ": " << aavso_file_read(c.text).fault;
}

// Every option of the AAVSO report on a night of random exposures (any date
// of the century, both layouts, exposures of any length) and a few lines
// that are not exposures: a reader of the format takes every row, one per
// exposure in input order, dated by its HJD.
TEST(CommandLine, AavsoReportOfARandomNightReadsBack) {
    // 400 generated lines from a fixed seed, so that every run of the test sees the same night.
    std::vector<std::string> lines = test::random_lines(400, 20231115);
    // Three further lines are put between the exposures; the count of 400 asserted below expects
    // is_exposure to leave all three out.
    lines.insert(lines.begin() + 100, "");
    lines.insert(lines.begin() + 200, "the clouds came");
    lines.insert(lines.begin() + 300, "31/02/23 20:00:00 030        -8.12       -9.10     -10.23");
    std::string input_text;
    for (const std::string& line : lines) input_text += line + "\r\n";
    const night_folder night(input_text);
    // Every AAVSO option is given: MERR from the check star, and dates as HJD, which needs the
    // star's position.
    const cli_result r = night.run(args_join(
        {{"-q", "--aavso"}, aavso_identity,
         {"--comp-label", "91", "--check-label", "103 (K)", "--chart", "X27145AB",
          "--aavso-merr", "check", "--aavso-date", "hjd", "--ra", "02:48:55.5", "--dec",
          "+69:38:07"}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const aavso_file file = aavso_file_read(file_read(night.folder / "night.aavso.txt"));
    EXPECT_EQ(file.fault, "");
    EXPECT_EQ(file.parameters, (std::map<std::string, std::string>{
                                   {"TYPE", "EXTENDED"},
                                   {"OBSCODE", "XYZ"},
                                   {"SOFTWARE", "lumdat2std " LUMDAT_VERSION},
                                   {"DELIM", ","},
                                   {"DATE", "HJD"},
                                   {"OBSTYPE", "CCD"}}));

    // The exposures as the program takes them, and the night's check - comp.
    const sky_position star{test::value_of(right_ascension_read, "02:48:55.5"),
                            test::value_of(declination_read, "+69:38:07")};
    // Rebuilds here, from the same line reader the program uses, which lines are exposures and the
    // statistics of check minus comparison.
    std::vector<line_fields> exposures_fields;
    std::vector<exposure> exposures;
    double sum = 0, square_sum = 0;
    for (const std::string& line : lines) {
        line_fields fields;
        exposure e;
        line_fields_read(line, fields);
        if (!is_exposure(fields)) continue;
        // An offset of 9 × 60 minutes, the local time of UT + 9 h that the night's lines are
        // written in.
        e = exposure_of(fields, 9 * 60);
        exposures_fields.push_back(fields);
        exposures.push_back(e);
        const double check_less_comp =
            decimal_value(fields.check) - decimal_value(fields.comparison);
        sum += check_less_comp;
        square_sum += check_less_comp * check_less_comp;
    }
    ASSERT_EQ(exposures.size(), 400u);
    const auto n = static_cast<double>(exposures.size());
    // The sample standard deviation, worked from the two sums: (Σx² − (Σx)²/n) / (n − 1), under
    // the square root.
    const double deviation = std::sqrt((square_sum - sum * sum / n) / (n - 1));

    // One row per exposure, in input order, so row i lines up with the i-th exposure kept above.
    ASSERT_EQ(file.rows.size(), exposures.size());
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const std::vector<std::string>& row = file.rows[i];
        const line_fields& fields = exposures_fields[i];
        EXPECT_EQ(row[0], "RZ Cas");
        EXPECT_EQ(row[7], "91");
        EXPECT_EQ(row[9], "103 (K)");
        EXPECT_EQ(row[13], "X27145AB");
        // MERR and MAG are rounded to the line's decimals.
        const double half_unit = 0.5 * std::pow(10.0, -fields.variable.decimals) + 1e-9;
        EXPECT_NEAR(std::stod(row[3]), deviation, half_unit) << i;
        // The expected HJD comes from the exact UTC instant of the exposure and the star's
        // position.
        const double hjd =
            sky_dates_make(utc_date_make(exposures[i].instant), star).heliocentric_utc.days();
        // The report writes five decimals, so it may differ from the exact HJD by half of 0.00001.
        EXPECT_NEAR(std::stod(row[1]), hjd, 0.000005 + 1e-8) << i;
        const double variable = decimal_value(fields.variable);
        const double comparison = decimal_value(fields.comparison);
        // MAG is the variable less the comparison plus the default reference magnitude of 10, to
        // the line's decimals.
        EXPECT_NEAR(std::stod(row[2]), variable - comparison + 10, half_unit) << i;
        // CMAG and KMAG are the line's own comparison and check values, so they are compared
        // exactly.
        EXPECT_EQ(std::stod(row[8]), comparison) << i;
        EXPECT_EQ(std::stod(row[10]), decimal_value(fields.check)) << i;
    }
}

TEST(CommandLine, RefusedAavsoTextsWriteNothing) {
    // Each case adds one text the AAVSO report refuses. The message shows tabs, line ends and
    // bytes outside ASCII in escaped form, for example "\t" and "\xE9".
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--color", "Vis"},
         "colour code \"Vis\" has no AAVSO filter (accepted: U, B, V, Rc, Ic, "
         "CV, CR, TG)"},
        {{"--aavso-name", "RZ,CAS"},
         "--aavso-name: the AAVSO star name \"RZ,CAS\" contains the delimiter \",\""},
        {{"--aavso-name", "#RZ"}, "--aavso-name: the AAVSO star name \"#RZ\" contains \"#\""},
        {{"--aavso-name", "\"RZ Cas\""},
         "--aavso-name: the AAVSO star name \"\"RZ Cas\"\" contains a double quote"},
        {{"--aavso-name", "RZ\tCas"},
         "--aavso-name: the AAVSO star name \"RZ\\tCas\" contains \"\\t\": the "
         "format takes printable ASCII only"},
        {{"--aavso-name", " "},
         "--aavso-name: the AAVSO star name \" \" is blank (write na for none)"},
        {{"--aavso-name", std::string(31, 'Z')},
         "--aavso-name: the AAVSO star name \"" + std::string(31, 'Z') +
             "\" is longer than 30 characters"},
        {{"--aavso-observer", ""},
         "--aavso-observer: the AAVSO observer code is empty (write na for none)"},
        {{"--comp-label", "9\n1"},
         "--comp-label: the comparison star label \"9\\n1\" contains a line end"},
        {{"--comp-label", std::string(21, '9')},
         "--comp-label: the comparison star label \"" + std::string(21, '9') +
             "\" is longer than 20 characters"},
        {{"--check-label", "1,2"},
         "--check-label: the check star label \"1,2\" contains the delimiter \",\""},
        {{"--check-label", "k\xe9"},
         "--check-label: the check star label \"k\\xE9\" contains \"\\xE9\": the "
         "format takes printable ASCII only"},
        {{"--chart", "a\rb"}, "--chart: the chart id \"a\\rb\" contains a line end"},
        {{"--chart", std::string(21, 'X')},
         "--chart: the chart id \"" + std::string(21, 'X') +
             "\" is longer than 20 characters"},
    };
    for (const auto& c : cases) {
        const night_folder night(sample_input);
        // The identity first: a refused text given again replaces it.
        const cli_result r =
            night.run(args_join({{"--aavso"}, aavso_identity, {"--plot", "--summary"}, c.options}));
        // A refused text is a usage error, so nothing is converted: the folder must hold the input
        // alone, though --plot and --summary were asked for.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "lumdat2std: " + c.message +
                             "\nTry 'lumdat2std --help' for more information.\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(night.folder.entries(), std::vector<std::string>{"night.txt"});
    }
    // Without --aavso the same colour code is fine.
    EXPECT_EQ(night_folder(sample_input).run({"-q", "--plot", "--color", "Vis"}).status, 0);
}

TEST(CommandLine, AavsoMerrIsTheCheckStarDeviation) {
    // The sample night's check - comp: standard deviation 0.014553, so
    // 0.01 on its two-decimal lines and 0.015 on its three-decimal ones.
    const night_folder night(example_read("lumdat.txt"));
    const cli_result r =
        night.run(args_join({{"-q", "--aavso"}, aavso_identity, {"--aavso-merr=check"}}));
    // ASSERT stops the test here, so the report is not searched when the run failed.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string report = file_read(night.folder / "night.aavso.txt");
    // The deviation is written to the decimals of each line: 0.01 on a two-decimal line, 0.015 on
    // a three-decimal line.
    EXPECT_NE(report.find("\r\nRZ Cas,2453325.00168,8.89,0.01,R,NO,STD,na,na,na,na,"),
              std::string::npos) << report;
    EXPECT_NE(report.find("\r\nRZ Cas,2453325.35553,8.774,0.015,R,NO,STD,"),
              std::string::npos) << report;
    // The sample night has 12 exposures, and the reader must take all 12 rows.
    EXPECT_EQ(aavso_file_read(report).rows.size(), 12u);
}

TEST(CommandLine, AnAavsoMerrTooLongStopsTheRunOnlyWhereItIsWritten) {
    // check - comp 199.98 and -199.98: a deviation of 282.814, "282.81" on
    // two-decimal lines, six characters. A three-decimal line with 0 makes
    // it 199.98, and "199.980" has seven.
    const std::string two_decimal_lines =
        "23/07/04 02:14:50 030        99.99      -99.99     -10.23\r\n"
        "23/07/04 02:15:50 030       -99.99       99.99     -10.23\r\n";
    // With this line the check-minus-comparison values are 199.98, -199.98 and 0. Their deviation
    // is sqrt(2 × 199.98² / 2) = 199.98, written "199.980" on this line: seven characters, one
    // more than MERR may hold.
    const std::string three_decimal_line =
        "23/07/04 02:16:50 030         0.000       0.000     -10.234\r\n";
    const struct {
        const char* name;
        std::string input;
        int status;
        std::string err;         // after "lumdat2std: PATH"
        std::string first_line;  // of the AAVSO report's data, when made
    } cases[] = {
        {"only two-decimal lines", two_decimal_lines, 0, "",
         "RZ Cas,2453209.21881,99.76,282.81,R,NO,STD,na,na,na,na,na,na,na,na\r\n"},
        {"a three-decimal line too", two_decimal_lines + three_decimal_line, 1,
         ": MERR 199.980 is longer than 6 characters, more than the AAVSO report takes\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const night_folder night(c.input);
        const cli_result r =
            night.run(args_join({{"-q", "--aavso"}, aavso_identity, {"--aavso-merr=check"}}));
        // A too-long MERR fails the input with status 1, and no AAVSO report is written at all,
        // not even its valid rows.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err.empty() ? "" : "lumdat2std: " + night.input + c.err);
        const std::string report = file_read(night.folder / "night.aavso.txt");
        if (c.first_line.empty())
            EXPECT_EQ(report, "<missing>");
        else
            EXPECT_NE(report.find("\r\n" + c.first_line), std::string::npos) << report;
    }
}

TEST(CommandLine, AMagnitudeTooLongForTheAavsoReportStopsTheRun) {
    // 1000000 - 10.23 + 9.10: 999998.87, nine characters.
    earlier_outputs earlier;
    const cli_result r = cli_run(args_join(
        {{"--aavso"}, aavso_identity, {"--plot", "--ref-mag", "1000000", earlier.input}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lumdat2std: " + earlier.input +
                         ":1: MAG 999998.87 is longer than 8 characters, more than "
                         "the AAVSO report takes\n");
    earlier.check_unchanged("MAG of nine characters");
    // 99999.87 has eight.
    EXPECT_EQ(cli_run(args_join({{"-q", "--aavso"}, aavso_identity,
                                 {"--ref-mag", "100001", earlier.input}}))
                  .status,
              0);
}

// ---- Failed outputs --------------------------------------------------------

// A night's time of minimum kept in the earlier run's table, and its O-C
// diagram drawn after.
const std::vector<std::string> oc_diagram = {
    "--minimum", "--ra", "02:48:55.5", "--dec", "+69:38:07", "--elements",
    "2443200.30641,1.19524781", "--minima-table", "@table.txt"};

TEST(CommandLine, AFailedOutputLeavesEveryEarlierOutput) {
    // Each case gives the input's name and bytes, the options, any folders to make beforehand, and
    // the message. The message's leading '@' is also replaced with the folder's path.
    const struct {
        const char* name;
        std::string input_name;
        std::string input_bytes;
        std::vector<std::string> options;  // @ stands for the folder
        std::vector<std::string> extra;    // further entries made beforehand
        std::string message;               // after "lumdat2std: "
        int status = 1;                    // 2: refused before any input
    } cases[] = {
        {"the AAVSO report in a missing folder", "night.txt", sample_input,
         args_join({{"--plot"}, aavso_identity, {"--aavso-path", "@missing/night.aavso.txt"}}),
         {},
         "@missing/night.aavso.txt: cannot create AAVSO report: No such file "
         "or directory"},
        {"a folder where the plot goes", "night.txt", sample_input,
         args_join({{"--aavso"}, aavso_identity, {"--plot-path", "@folder.svg"}}),
         {"folder.svg"}, "@folder.svg: cannot create SVG plot: Is a directory"},
        {"a line the reports cannot take, at the end", "night.txt",
         sample_input + "00/00/04 12:00:00 000\r\n",
         args_join({{"--plot", "--aavso"}, aavso_identity}), {},
         "@night.txt:2: month 00 is not a month (01 to 12)"},
        {"the plot would replace the input", "night.svg", sample_input,
         {"--plot", "--std", "@night.std", "--vsnet", "@night.vst"}, {},
         "@night.svg: the SVG plot would replace the input file"},
        {"the plot path given as the input", "night.txt", sample_input,
         {"--plot-path", "@night.txt"}, {},
         "@night.txt: the SVG plot would replace the input file"},
        {"the AAVSO report over the std report", "night.txt", sample_input,
         args_join({{"--plot"}, aavso_identity, {"--aavso-path", "@night.std"}}), {},
         "@night.std: the std report and the AAVSO report are the same file"},
        {"the AAVSO report over the plot", "night.txt", sample_input,
         args_join({{"--plot-path", "@x.svg"}, aavso_identity, {"--aavso-path", "@./x.svg"}}),
         {}, "@./x.svg: the SVG plot and the AAVSO report are the same file"},
        // The O-C diagram, drawn after the inputs, against every other file
        // of the command, before any input converts.
        {"the O-C diagram over the table", "night.txt", sample_input,
         args_join({oc_diagram, {"--oc-plot", "@table.txt"}}), {},
         "@table.txt: the table of minima and the O-C diagram are the same file", 2},
        {"the O-C diagram over the input", "night.txt", sample_input,
         args_join({oc_diagram, {"--oc-plot", "@night.txt"}}), {},
         "@night.txt: the O-C diagram would replace the input file", 2},
        {"the O-C diagram over the std report the run writes", "night.txt", sample_input,
         args_join({oc_diagram, {"--oc-plot", "@night.std"}}), {},
         "@night.std: the std report and the O-C diagram are the same file", 2},
        {"the O-C diagram over the vsnet report given", "night.txt", sample_input,
         args_join({oc_diagram, {"--vsnet", "@night.vst", "--oc-plot", "@sub/../night.vst"}}),
         {"sub"}, "@sub/../night.vst: the vsnet report and the O-C diagram are the same file",
         2},
        {"the O-C diagram over the picture given, neither there yet", "night.txt",
         sample_input,
         args_join({oc_diagram, {"--plot-path", "@p.svg", "--oc-plot", "@./p.svg"}}), {},
         "@./p.svg: the SVG plot and the O-C diagram are the same file", 2},
        {"the O-C diagram over the AAVSO report", "night.txt", sample_input,
         args_join({oc_diagram, {"--aavso"}, aavso_identity, {"--oc-plot", "@night.aavso.txt"}}),
         {}, "@night.aavso.txt: the AAVSO report and the O-C diagram are the same file", 2},
    };
    // Each case gets a fresh folder holding the earlier outputs, so one case's leftovers cannot
    // hide another's.
    for (const auto& c : cases) {
        earlier_outputs earlier(c.input_name, c.input_bytes);
        const std::string at = earlier.folder.path().string() + "/";
        for (const std::string& entry : c.extra)
            std::filesystem::create_directory(earlier.folder / entry);
        std::vector<std::string> args;
        for (std::string option : c.options) {
            // '@' is replaced only as an option's first character; options like "--plot" are
            // copied unchanged.
            if (!option.empty() && option[0] == '@') option.replace(0, 1, at);
            args.push_back(option);
        }
        // --summary is added to every run: since standard output must stay empty, a failed run
        // prints no summary.
        args.push_back("--summary");
        args.push_back(earlier.input);
        const cli_result r = cli_run(args);
        std::string message = c.message;
        // The message's first character is always '@', the folder's path.
        message.replace(0, 1, at);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Only cases of status 2, refused before any input, end with the help hint.
        EXPECT_EQ(r.err, "lumdat2std: " + message + "\n" +
                             (c.status == 2 ? "Try 'lumdat2std --help' for more information.\n" : ""))
            << c.name;
        EXPECT_EQ(r.out, "") << c.name;  // no summary of a failed run
        // The extra folders are expected entries; anything else in the folder, such as a temporary
        // left behind, fails the case.
        earlier.check_unchanged(c.name, c.extra);
    }
}

// ---- Times of minimum and dates on the sky -------------------------------

// The model's minimum in examples/eclipse_make.py, JD (UTC).
constexpr double eclipse_model_minimum = 2459960.08370;
// RZ Cas, J2000.
const sky_position eclipse_star{test::value_of(right_ascension_read, "02:48:55.5"),
                                test::value_of(declination_read, "+69:38:07")};

// The "minima list" line's time and error.
std::pair<double, double> minimum_read(const std::string& out) {
    // The label "  minima list     " is 18 characters long, so the fields start right after it.
    const std::size_t at = out.find("  minima list     ");
    // With no such line, {0, 0} is returned, and the callers' checks that the error is above 0
    // then fail.
    if (at == std::string::npos) return {0, 0};
    std::istringstream fields(out.substr(at + 18));
    std::string star, scale;
    double time = 0, error = 0;
    // The line reads: star name, time, time scale, error. The star name and scale are read only to
    // skip past them.
    fields >> star >> time >> scale >> error;
    return {time, error};
}

TEST(CommandLine, MinimumOfTheEclipseNightIsNearTheModels) {
    // The input keeps the name eclipse.txt, so its outputs are named eclipse.*.
    const night_folder night(example_read("eclipse.txt"), "eclipse.txt");
    // BJD_TDB of the model's minimum (exact dates, not the grid).
    const double model_bjd =
        sky_dates_make({2459959.5, eclipse_model_minimum - 2459959.5}, eclipse_star)
            .barycentric_tdb.days();
    // Each case gives options, the expected time and its scale, how many points the range holds,
    // and how the noise is described.
    const struct {
        std::vector<std::string> options;
        double expected;
        const char* scale;
        std::size_t points;  // in the range
        const char* noise;   // as the lines say it
    } cases[] = {
        {{}, eclipse_model_minimum, "JD_UTC", 150, "from the residuals"},
        {{"--ra", "02:48:55.5", "--dec", "+69:38:07"}, model_bjd, "BJD_TDB", 150,
         "from the residuals"},
        // 13:00 UT is 22:00 local; the range holds 60 points.
        {{"--ra=42.23125", "--dec=69.63528", "--minimum-from", "13:00 UT",
          "--minimum-to", "2459960.125"},
         model_bjd, "BJD_TDB", 60, "from the residuals"},
        {{"--minimum-from", "22:00", "--minimum-to", "24:59"}, eclipse_model_minimum,
         "JD_UTC", 60, "from the residuals"},
        {{"--minimum-noise", "0.008"}, eclipse_model_minimum, "JD_UTC", 150, "as given"},
    };
    for (const auto& c : cases) {
        const cli_result r = night.run(args_join({c.options, {"-q", "--minimum"}}));
        EXPECT_EQ(r.status, 0) << r.err;
        // The values are taken from the "minima list" line of standard output.
        const auto [time, error] = minimum_read(r.out);
        // Within three errors and 10 s of the model's.
        EXPECT_GT(error, 0) << r.out;
        // std::max keeps the bound at or above 0, so a negative error cannot make the check pass.
        EXPECT_LT(std::abs(time - c.expected), std::max(3 * error, 0.0)) << r.out;
        // 10 / 86400 of a day is 10 seconds.
        EXPECT_LT(std::abs(time - c.expected), 10 / 86400.0) << r.out;
        EXPECT_NE(r.out.find(" " + std::string(c.scale) + " "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" symmetric fit\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.noise), std::string::npos) << r.out;
        // The points used, all in the range, and Kwee-van Woerden's time
        // beside, within its error of the fit's.
        const std::size_t from = r.out.find("  minimum from    ");
        ASSERT_NE(from, std::string::npos) << r.out;
        // The number of points used in the fit starts right after the 18-character label.
        const std::size_t used = std::stoul(r.out.substr(from + 18));
        // The fit uses at least 16 points, and never more than the range holds.
        EXPECT_GE(used, 16u) << r.out;
        EXPECT_LE(used, c.points) << r.out;
        const std::size_t kvw = r.out.find("  minimum KvW     ");
        ASSERT_NE(kvw, std::string::npos) << r.out;
        // The Kwee-van Woerden time must lie within three of the fit's errors of the fit's time.
        EXPECT_LT(std::abs(std::stod(r.out.substr(kvw + 18)) - time), 3 * error) << r.out;
    }
}

// The eclipse night's lines, each with its line end.
std::vector<std::string> eclipse_lines() {
    // The example is read as text and split into its lines.
    std::istringstream text(example_read("eclipse.txt"));
    std::vector<std::string> lines;
    // getline drops the '\n', and it is put back so that joined lines make a whole file again.
    for (std::string line; std::getline(text, line);) lines.push_back(line + "\n");
    return lines;
}

std::string lines_join(const std::vector<std::string>& lines) {
    std::string text;
    // The lines already end in '\n', so they are joined with no separator.
    for (const std::string& line : lines) text += line;
    return text;
}

// Points are taken in time order whatever the input's order; an instant
// taken twice gives no minimum, told with its date, in order or not.
TEST(CommandLine, MinimumOfLinesOutOfOrder) {
    const std::vector<std::string> lines = eclipse_lines();
    // The same lines in reverse order, and rotated so the second part comes first, starting from
    // the line at index 75.
    std::vector<std::string> reversed(lines.rbegin(), lines.rend());
    std::vector<std::string> halves(lines.begin() + 75, lines.end());
    halves.insert(halves.end(), lines.begin(), lines.begin() + 75);
    const std::vector<std::string> options = {"-q", "--minimum", "--ra", "02:48:55.5",
                                              "--dec", "+69:38:07", "--minimum-from",
                                              "2459960.0", "--minimum-to", "2459960.15"};
    // Each call converts `text` in a new folder. The first line of standard output is dropped
    // because it names that folder's path, which differs from run to run.
    auto run = [&](const std::string& text) {
        cli_result r = night_folder(text).run(options);
        r.out = r.out.substr(r.out.find('\n') + 1);  // the input's line names the folder
        return r;
    };
    const cli_result ordered = run(lines_join(lines));
    ASSERT_EQ(ordered.status, 0) << ordered.err;
    // Whatever the order of the lines, the minimum must come out the same as for the ordered
    // night.
    for (const auto& out_of_order : {reversed, halves}) {
        const cli_result r = run(lines_join(out_of_order));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, ordered.out);
    }

    // A line of the eclipse again, after itself and among the reversed lines.
    std::vector<std::string> repeated = lines;
    // The line at index 75 is put directly after itself in the file; in the reversed copy below it
    // is put elsewhere, away from its twin.
    repeated.insert(repeated.begin() + 76, lines[75]);
    std::vector<std::string> repeated_reversed = reversed;
    repeated_reversed.insert(repeated_reversed.begin() + 20, lines[75]);
    std::string first_message;
    for (const auto& with_repeat : {repeated, repeated_reversed}) {
        const cli_result r = run(lines_join(with_repeat));
        EXPECT_EQ(r.status, 1);
        // Line 76 of the eclipse night: 13:25:00 local + 30 s.
        const std::string told = ": no time of minimum: two exposures share the "
                                 "mid-exposure time ";
        // The message ends with the shared time. It is taken from just after the fixed text and
        // compared below.
        const std::size_t at = r.err.find(told);
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::string when = r.err.substr(at + told.size());
        // The local time is the line's hour and minute (characters 9 to 13) plus 30 seconds. The
        // UT hour is the local hour less 9, built from the same characters.
        EXPECT_EQ(when, lines[75].substr(9, 5) + ":30 local (" +
                            std::to_string(std::stoi(lines[75].substr(9, 2)) - 9) +
                            lines[75].substr(11, 3) + ":30 UT)\n");
        if (first_message.empty()) first_message = when;
        // The repeat in ordered lines and the repeat in reversed lines must be told with the same
        // instant.
        EXPECT_EQ(when, first_message);
    }
}

// The points of a made-up night as input lines: 30 s exposures begun at the
// whole second nearest half a minute before each point, local time UT + 9 h;
// the variable against a comparison star of -9.100 at 10.0.
std::string synthetic_input(const test::synthetic_night& night, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // JD − 2440587.5 gives days since 1970. Multiplied by 86400 this gives seconds. Less 15 s
        // gives the start of a 30 s exposure centred on the point, and plus 9 h gives local time.
        // llround takes the nearest whole second.
        const auto start = std::chrono::sys_seconds{std::chrono::seconds{std::llround(
            (night.times[i] - 2440587.5) * 86400 - 15 + 9 * 3600)}};
        const auto day = std::chrono::floor<std::chrono::days>(start);
        const std::chrono::year_month_day date{day};
        const std::chrono::hh_mm_ss<std::chrono::seconds> time{start - day};
        char when[64], variable[32];
        // The date is written day/month/two-digit year, and the time as hh:mm:ss, followed by the
        // exposure length 030.
        std::snprintf(when, sizeof when, "%02u/%02u/%02d %02ld:%02ld:%02ld 030",
                      static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                      static_cast<int>(date.year()) % 100,
                      static_cast<long>(time.hours().count()),
                      static_cast<long>(time.minutes().count()),
                      static_cast<long>(time.seconds().count()));
        // With a comparison star of -9.100 and a reference of 10, the magnitude is variable + 9.1
        // + 10. So the variable is the magnitude − 19.1; for example, 9.5 gives -9.600.
        std::snprintf(variable, sizeof variable, "%.3f", night.magnitudes[i] - 19.1);
        text += test::line_make(when, "-8.122", "-9.100", variable, true) + "\r\n";
    }
    return text;
}

TEST(CommandLine, EachMinimumOfANightIsTimed) {
    // A short-period star's two eclipses in one made-up night: two minima,
    // each within three errors (and the second of the lines' whole seconds)
    // of the truth. Cut in the second eclipse, the first is still timed and
    // the second's dip is told as refused, which fails the input.
    const test::synthetic_night night =
        test::synthetic_night_make(test::night_kind::two_minima, 3);
    // The two_minima kind with seed 3 must give two true minima, or the checks below would not
    // line up.
    ASSERT_EQ(night.minima.size(), 2u);
    const night_folder whole(synthetic_input(night, night.times.size()));
    const cli_result r = whole.run({"-q", "--minimum", "--plot"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> found;
    // Each "minima list" line is one timed minimum; the next search starts past the previous
    // match.
    for (std::size_t at = r.out.find("  minima list     "); at != std::string::npos;
         at = r.out.find("  minima list     ", at + 1))
        found.push_back(minimum_read(r.out.substr(at)));
    ASSERT_EQ(found.size(), 2u) << r.out;
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_LT(std::abs(found[i].first - night.minima[i]), 3 * found[i].second + 1 / 86400.0)
            << r.out;
    // Both marked on the light curve.
    const std::string svg = file_read(whole.folder / "night.svg");
    std::size_t marks = 0;
    // Counts the minimum marks drawn in the plot: one per timed minimum.
    for (std::size_t at = svg.find("<g class=\"minimum\">"); at != std::string::npos;
         at = svg.find("<g class=\"minimum\">", at + 1))
        ++marks;
    EXPECT_EQ(marks, 2u);

    // Up to just before the second minimum: its ingress alone.
    std::size_t cut = 0;
    while (night.times[cut] < night.minima[1] - 0.2 / 24) ++cut;
    const night_folder cut_night(synthetic_input(night, cut));
    const cli_result partial = cut_night.run({"-q", "--minimum"});
    // The first minimum is still timed, but the second dip is refused, which fails the input with
    // status 1.
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.out.find("  minima list     "), std::string::npos) << partial.out;
    // The first and last matches are the same, so exactly one minimum is listed.
    EXPECT_EQ(partial.out.find("  minima list     "), partial.out.rfind("  minima list     "))
        << partial.out;
    // The refusal must begin with the input's name and "no time of minimum near".
    EXPECT_EQ(partial.err.rfind("lumdat2std: " + cut_night.input + ": no time of minimum near ", 0),
              0u)
        << partial.err;
}

TEST(CommandLine, NoiselessNightIsTimedWithItsMagnitudesLastDigitAsNoise) {
    // Made-up nights with no noise but the lines' own: magnitudes written to
    // 0.001 mag, times to the second. Each minimum is timed within three
    // errors (and the second of the lines' times) of the truth, the noise
    // told is at least what the last digit leaves (0.001 / sqrt(12)).
    const struct {
        test::night_kind kind;
        std::uint64_t number;
    } cases[] = {
        {test::night_kind::even, 0},       {test::night_kind::even, 1},
        {test::night_kind::uneven, 2},     {test::night_kind::gaps, 3},
        {test::night_kind::two_minima, 4},
    };
    for (const auto& c : cases) {
        // The third argument, false, gives these nights no noise beyond the rounding of the
        // written lines.
        const test::synthetic_night night = test::synthetic_night_make(c.kind, c.number, false);
        SCOPED_TRACE(std::string(test::night_kind_name(c.kind)) + " " +
                     std::to_string(c.number));
        const night_folder folder(synthetic_input(night, night.times.size()));
        const cli_result r = folder.run({"-q", "--minimum"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        std::size_t found = 0;
        for (std::size_t at = r.out.find("  minima list     "); at != std::string::npos;
             at = r.out.find("  minima list     ", at + 1), ++found) {
            ASSERT_LT(found, night.minima.size()) << r.out;
            const auto [time, error] = minimum_read(r.out.substr(at));
            EXPECT_GT(error, 0) << r.out;
            EXPECT_LT(std::abs(time - night.minima[found]), 3 * error + 1 / 86400.0) << r.out;
        }
        EXPECT_EQ(found, night.minima.size()) << r.out;
        for (std::size_t at = r.out.find("  minimum noise   "); at != std::string::npos;
             at = r.out.find("  minimum noise   ", at + 1))
            EXPECT_GE(std::stod(r.out.substr(at + 18)), 0.0003) << r.out;
    }
}

TEST(CommandLine, RefusedMinimumExitsWithOneAndTheReportsLand) {
    // Nine exposures, a minute apart from 02:10:50, with identical magnitudes: a light curve with
    // no dip.
    const std::string flat =
        [] {
            std::string text;
            for (int i = 0; i < 9; ++i)
                text += "23/07/04 02:" + std::to_string(10 + i) +
                        ":50 030        -8.12       -9.10     -10.23\r\n";
            return text;
        }();
    // Each case fails to time a minimum for a different reason; the message follows "no time of
    // minimum".
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"the sample night, a maximum", example_read("lumdat.txt"), {},
         " near 22:36:41 local (13:36:41 UT): the minimum is not inside the points: "
         "widen the range"},
        {"a range of five points", example_read("eclipse.txt"),
         {"--minimum-from", "13:50 UT", "--minimum-to=23:00"},  // 13:50:30 to 13:58:30 UT
         ": too few points for a minimum: 5, at least 7 are needed"},
        {"the eclipse's first half", example_read("eclipse.txt"),
         {"--minimum-to", "13:30 UT"},
         " near 22:26:30 local (13:26:30 UT): the minimum is not inside the points: "
         "widen the range"},
        {"a range that holds no exposure", example_read("eclipse.txt"),
         {"--minimum-from", "18:00", "--minimum-to", "19:00"},
         ": no exposure lies in the range asked for; the night's exposures run from "
         "20:30:30 to 25:28:30 local (11:30:30 to 16:28:30 UT)"},
        {"a flat curve", flat, {}, ": the light curve is flat: there is no minimum to time"},
    };
    for (const auto& c : cases) {
        const night_folder night(c.input);
        const cli_result r = night.run(args_join({c.options, {"--minimum", "--plot"}}));
        // The refusal fails the input with status 1, and it is told once on standard error.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "lumdat2std: " + night.input + ": no time of minimum" + c.message + "\n")
            << c.name;
        // No line about a minimum goes to standard output when none is timed.
        EXPECT_EQ(r.out.find("minimum"), std::string::npos) << c.name;
        // The reports are converted as usual.
        EXPECT_EQ(night.folder.entries(), (std::vector<std::string>{
                                              "night.std", "night.svg", "night.txt",
                                              "night.vst"}))
            << c.name;
    }
}

// The HJD of the AAVSO report and the summary's BJD_TDB and HJD, against
// the exact dates of mid-exposure.
TEST(CommandLine, HeliocentricAndBarycentricDatesAgreeWithSkyDates) {
    // The AAVSO report dated by HJD, and the summary's date lines, both need the star's position.
    const night_folder night(example_read("eclipse.txt"), "eclipse.txt");
    const cli_result r = night.run(args_join(
        {{"--summary", "--aavso"}, aavso_identity,
         {"--aavso-date", "hjd", "--ra", "02:48:55.5", "--dec", "+69:38:07"}}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Mid-exposure of line i: 2023-01-15 11:30:30 UT plus 2 minutes a line.
    auto exact = [](int line) {
        return sky_dates_make({2459959.5, (11.5 * 3600 + 30 + 120.0 * line) / 86400},
                              eclipse_star);
    };
    const aavso_file report = aavso_file_read(file_read(night.folder / "eclipse.aavso.txt"));
    // The eclipse night has 150 exposures, and each must be a row.
    ASSERT_EQ(report.rows.size(), 150u) << report.fault;
    EXPECT_EQ(report.parameters.at("DATE"), "HJD");
    // The first two, a middle and the last row, against exact dates.
    for (const int i : {0, 1, 74, 149}) {
        const std::string& date = report.rows[static_cast<std::size_t>(i)][1];
        // Half of the fifth decimal the report writes, plus slack for the binary value of the
        // double.
        EXPECT_LE(std::abs(std::stod(date) - exact(i).heliocentric_utc.days()), 0.5e-5 + 1e-8)
            << date;
    }
    // Six decimals, as the summary writes its BJD_TDB and HJD ranges.
    auto six = [](const two_part_date& d) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", d.days());
        return std::string(text);
    };
    // The summary gives the range from the first to the last exposure.
    EXPECT_NE(r.out.find("  BJD_TDB         " + six(exact(0).barycentric_tdb) + " to " +
                         six(exact(149).barycentric_tdb) + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  HJD (UTC)       " + six(exact(0).heliocentric_utc) + " to " +
                         six(exact(149).heliocentric_utc) + "\n"),
              std::string::npos)
        << r.out;
}

// ---- The program ---------------------------------------------------------

// The real program on the sample night, against reports checked by hand.
// The text of `count` with two digits.
std::string two_digits(unsigned count) {
    // Only the last two digits are kept: 7 gives "07" and 2023 gives "23". This makes it serve for
    // the two-digit year too.
    return std::string{static_cast<char>('0' + count / 10 % 10), static_cast<char>('0' + count % 10)};
}

TEST(CommandLine, UtcOffsetGivesTheSameUtInstantsHoweverTheNightIsWritten) {
    // Exposures at random UT instants over 2000 to 2099, New Year's Eves
    // and the ends of February among them, each written in the local time
    // of several offsets. Every offset must give the vsnet report and the
    // AAVSO dates of the UT instants, worked out here with <chrono> alone.
    using namespace std::chrono;
    // A fixed seed, so that the same instants are drawn on every run.
    std::mt19937_64 bits(20261213);
    std::vector<std::pair<sys_seconds, int>> starts;  // UT start, exposure
    for (int i = 0; i < 400; ++i) {
        sys_days day;
        // One start in four falls on the last day of a month: December when i is a multiple of 8,
        // otherwise February, in a year from 2000 to 2098. This puts year ends and leap days among
        // the instants.
        if (i % 4 == 0) {
            const unsigned y = 2000 + static_cast<unsigned>(bits() % 99);
            day = sys_days{year{static_cast<int>(y)} / (i % 8 == 0 ? December : February) / last};
        } else {
            // Otherwise any day of the 36159 days from 2000-01-01.
            day = sys_days{year{2000} / January / 1} + days{bits() % 36159};
        }
        // A random second of the day and an exposure of 0 to 999 seconds.
        starts.emplace_back(day + seconds{bits() % 86400}, static_cast<int>(bits() % 1000));
    }
    std::string expected_vsnet, expected_dates;
    for (const auto& [start, exposure] : starts) {
        // Mid-exposure in half seconds since 1970, then in units of 1e-5
        // day, rounded half up: 100000 / 172800 = 125 / 216.
        const std::int64_t half_seconds = 2 * start.time_since_epoch().count() + exposure;
        // Half seconds × 125 / 216 gives units of 1e-5 day, and adding 108, half of 216, rounds
        // half up. For example, one half second: (125 + 108) / 216 = 1 unit.
        const std::int64_t units = (half_seconds * 125 + 108) / 216;
        // Whole days of units since 1970 give the UT date of mid-exposure for the vsnet line.
        const year_month_day date{sys_days{days{units / 100000}}};
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, "%05lld", static_cast<long long>(units % 100000));
        expected_vsnet += "CASRZ   " + std::to_string(static_cast<int>(date.year())) +
                          two_digits(static_cast<unsigned>(date.month())) +
                          two_digits(static_cast<unsigned>(date.day())) + "." + fraction +
                          "    8.87Rc   Abc.VSOLJ\r\n";
        // 244058750000 is JD 2440587.5, the start of 1970, in units of 1e-5 day.
        const std::int64_t julian = 244058750000 + units;
        char text[24];
        std::snprintf(text, sizeof text, "%lld.%05lld", static_cast<long long>(julian / 100000),
                      static_cast<long long>(julian % 100000));
        expected_dates += std::string(text) + "\n";
    }
    // The offsets include both ends of the allowed range, a 45-minute offset, and "0".
    for (const char* offset : {"+09:00", "-05:00", "+14:00", "-12:00", "+05:45", "0"}) {
        SCOPED_TRACE(offset);
        std::vector<failure> refusals;
        // The same reader the program uses turns each offset into minutes. The value is taken
        // without a check, so an offset it refused would end the test.
        const int minutes = utc_offset_read(offset, refusals).value();
        std::string input;
        for (const auto& [start, exposure] : starts) {
            // Each UT start is written in this offset's local time, so the calendar date can
            // change with the offset.
            const sys_seconds local = start + std::chrono::minutes{minutes};
            const sys_days day = floor<days>(local);
            const year_month_day date{day};
            const hh_mm_ss<seconds> time{local - day};
            const std::string when =
                two_digits(static_cast<unsigned>(date.day())) + "/" +
                two_digits(static_cast<unsigned>(date.month())) + "/" +
                two_digits(static_cast<unsigned>(static_cast<int>(date.year()) % 100)) + " " +
                two_digits(static_cast<unsigned>(time.hours().count())) + ":" +
                two_digits(static_cast<unsigned>(time.minutes().count())) + ":" +
                two_digits(static_cast<unsigned>(time.seconds().count())) + " " +
                std::to_string(exposure / 100) + two_digits(static_cast<unsigned>(exposure % 100));
            input += test::line_at(when) + "\r\n";
        }
        const night_folder night(input);
        // The AAVSO report defaults to JD dates, which are compared below with `expected_dates`.
        const cli_result r = night.run(args_join({{"-q", "--aavso", "--utc-offset", offset}, aavso_identity}));
        ASSERT_EQ(r.status, 0) << r.err;
        const aavso_file report = aavso_file_read(file_read(night.folder / "night.aavso.txt"));
        ASSERT_EQ(report.fault, "");
        std::string dates;
        // Field 1 of each row is the date.
        for (const auto& row : report.rows) dates += row.at(1) + "\n";
        // Line by line, so that a failure names the lines that differ.
        const auto lines_compare = [](const std::string& made, const std::string& expected) {
            std::istringstream made_lines(made), expected_lines(expected);
            std::string a, b;
            int differing = 0;
            while (std::getline(expected_lines, b)) {
                if (!std::getline(made_lines, a)) a = "<missing>";
                if (a != b && ++differing <= 5) ADD_FAILURE() << a << "\nexpected\n" << b;
            }
            EXPECT_FALSE(std::getline(made_lines, a)) << "a line more: " << a;
            EXPECT_EQ(differing, 0);
        };
        lines_compare(file_read(night.folder / "night.vst"), expected_vsnet);
        lines_compare(dates, expected_dates);
    }
}

TEST(CommandLine, UtcOffsetsRefused) {
    const struct {
        const char* offset;
        const char* message;
    } cases[] = {
        {"+14:15", "UTC offset \"+14:15\" is out of range: -12:00 to +14:00, in quarter hours"},
        {"-12:15", "UTC offset \"-12:15\" is out of range: -12:00 to +14:00, in quarter hours"},
        {"+05:20", "UTC offset \"+05:20\" is out of range: -12:00 to +14:00, in quarter hours"},
        {"+05:60", "UTC offset \"+05:60\" is out of range: -12:00 to +14:00, in quarter hours"},
        {"9h", "UTC offset \"9h\" is not +hh:mm or -hh:mm"},
        {"+9:0", "UTC offset \"+9:0\" is not +hh:mm or -hh:mm"},
        {"", "UTC offset \"\" is not +hh:mm or -hh:mm"},
        {"+123", "UTC offset \"+123\" is not +hh:mm or -hh:mm"},
    };
    for (const auto& c : cases) {
        // An offset is read before any input, so a refused one is a usage error with status 2 even
        // though x.txt does not exist.
        const cli_result r = cli_run({"--utc-offset", c.offset, "x.txt"});
        EXPECT_EQ(r.status, 2) << c.offset;
        EXPECT_EQ(r.err, "lumdat2std: " + std::string(c.message) +
                             "\nTry 'lumdat2std --help' for more information.\n");
    }
}

TEST(CommandLineProgram, ConvertsTheSampleNight) {
    const night_folder night(example_read("lumdat.txt"), "lumdat.txt");
    const temp_folder& folder = night.folder;
    // The built program is run through the shell, with standard output and standard error both
    // going to the folder's "out" file.
    const std::string command = std::string(LUMDAT_PROGRAM) + " '" + night.input +
                                "' > '" + (folder / "out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << file_read(folder / "out");
    EXPECT_EQ(file_read(folder / "out"), night.input + ": 12 lines -> " +
                                             (folder / "lumdat.std") + ", " +
                                             (folder / "lumdat.vst") + "\n");
    // The reports must equal the checked-in files byte for byte.
    EXPECT_EQ(file_read(folder / "lumdat.std"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.std"));
    EXPECT_EQ(file_read(folder / "lumdat.vst"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.vst"));
}

TEST(CommandLineProgram, ExitStatusOfAFailedInputIsOne) {
    temp_folder folder;
    // Only standard error goes to the "err" file; the input does not exist.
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

// The real program on the sample night with every output: the reports as
// they always were, the summary, and an AAVSO report that agrees with them.
TEST(CommandLineProgram, WritesEveryOutputOfTheSampleNight) {
    const night_folder night(example_read("lumdat.txt"), "lumdat.txt");
    const temp_folder& folder = night.folder;
    // Every output at once: summary, plot and AAVSO report.
    const int status = shell_run(std::string(LUMDAT_PROGRAM) +
                                 " --summary --plot --aavso --aavso-observer XYZ --aavso-name CASRZ"
                                 " --comp-label 91 --check-label 103 '" + night.input +
                                 "' > '" + (folder / "out") + "' 2>&1");
    ASSERT_EQ(status, 0) << file_read(folder / "out");
    const std::string out = file_read(folder / "out");
    // The first line lists the four outputs in this order: std, vsnet, plot and AAVSO report.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              night.input + ": 12 lines -> " + (folder / "lumdat.std") + ", " +
                  (folder / "lumdat.vst") + ", " + (folder / "lumdat.svg") +
                  ", " + (folder / "lumdat.aavso.txt") + "\n");
    EXPECT_NE(out.find("\n  largest jump    0.090, lines 11 to 12\n"),
              std::string::npos);
    EXPECT_EQ(file_read(folder / "lumdat.std"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.std"));
    EXPECT_EQ(file_read(folder / "lumdat.vst"),
              file_read(LUMDAT_SOURCE_DIR "/tests/data/lumdat.vst"));

    // Every exposure of the night is on 2004-11-15 UT, whose 0 h is JD
    // 2453324.5: the JD's decimals are the vsnet report's UT day fraction
    // less a half, and the magnitude is the std report's.
    const aavso_file aavso = aavso_file_read(file_read(folder / "lumdat.aavso.txt"));
    const auto vsnet = report_lines(file_read(folder / "lumdat.vst"));
    const auto std_lines = report_lines(file_read(folder / "lumdat.std"));
    ASSERT_EQ(aavso.rows.size(), vsnet.size()) << aavso.fault;
    EXPECT_EQ(aavso.parameters.at("TYPE"), "EXTENDED");
    EXPECT_EQ(aavso.parameters.at("SOFTWARE"), "lumdat2std " LUMDAT_VERSION);
    for (std::size_t i = 0; i < vsnet.size(); ++i) {
        // The vsnet line is "CASRZ" plus three spaces (8 characters), then "20041115." (9
        // characters), then the five-digit day fraction.
        const std::string day_fraction = vsnet[i].substr(17, 5);  // 20041115.ddddd
        ASSERT_EQ(vsnet[i].substr(8, 9), "20041115.");
        const int vsnet_units = std::stoi(day_fraction);
        const std::string expected_jd =
            vsnet_units >= 50000 ? "2453325." : "2453324.";
        char fraction[8];
        // Adding half a day turns the UT fraction into the JD's fraction. For example, .50168
        // gives .00168 on JD 2453325, and .40000 gives .90000 on JD 2453324.
        std::snprintf(fraction, sizeof fraction, "%05d", (vsnet_units + 50000) % 100000);
        const std::string std_magnitude =
            std_lines[i].substr(21, std_lines[i].find("Rc") - 21);  // "8.87"
        const std::vector<std::string>& row = aavso.rows[i];
        // The first eight fields: name, JD, magnitude, MERR "na", filter R, TRANS, MTYPE and the
        // comparison label.
        EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 8),
                  (std::vector<std::string>{"CASRZ", expected_jd + fraction, std_magnitude,
                                            "na", "R", "NO", "STD", "91"}))
            << i;
    }
    // Rejoins a row's fields with commas, to compare whole rows as text.
    const auto line_of = [](const std::vector<std::string>& row) {
        std::string line;
        for (const std::string& field : row) line += (line.empty() ? "" : ",") + field;
        return line;
    };
    EXPECT_EQ(line_of(aavso.rows.front()),
              "CASRZ,2453325.00168,8.89,na,R,NO,STD,91,-9.10,103,-8.12,na,na,na,na");
    EXPECT_EQ(line_of(aavso.rows.back()),
              "CASRZ,2453325.35553,8.774,na,R,NO,STD,91,-9.103,103,-8.118,na,na,na,na");
}

// The picture is well-formed XML and renders, with the sample's texts and
// with texts that XML must escape or cannot hold.
TEST(CommandLineProgram, PlotIsWellFormedAndRenders) {
    // The test is skipped when xmllint is absent, because well-formedness cannot be checked
    // without it.
    if (!is_installed("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils); "
                        "scripts/dependencies_install.sh installs it";
    const struct {
        const char* name;
        std::string options;
        const char* title_start;
    } cases[] = {
        {"the sample's texts", "", ">CASRZ  \xC2\xB7  night of 2004-11-15"},
        {"texts to escape", "--star 'R&Z <\"Cas\">' --observer \"$(printf 'A\\001\\351b')\"",
         ">R&amp;Z &lt;&quot;Cas&quot;&gt;  \xC2\xB7  night of"},
    };
    for (const auto& c : cases) {
        const night_folder night(example_read("lumdat.txt"), "lumdat.txt");
        const temp_folder& folder = night.folder;
        // Each case's options are put into the shell command as written.
        ASSERT_EQ(shell_run(std::string(LUMDAT_PROGRAM) + " -q --plot " +
                            c.options + " '" + night.input + "'"),
                  0)
            << c.name;
        const std::string svg = folder / "lumdat.svg";
        EXPECT_NE(file_read(svg).find(c.title_start), std::string::npos) << c.name;
        // xmllint exits with 0 only when the file is well-formed XML.
        EXPECT_EQ(shell_run("xmllint --noout '" + svg + "'"), 0) << c.name;
        if (c.options.empty())
            EXPECT_NE(file_read(svg).find("  observer Abc</text>"), std::string::npos);
        else
            EXPECT_NE(file_read(svg).find("  observer Ab</text>"), std::string::npos);
        // Without rsvg-convert the check stops at well-formedness, and the test says so on
        // standard output.
        if (!is_installed("rsvg-convert")) {
            std::cout << "rsvg-convert is not installed: the picture is not rendered\n";
            continue;
        }
        EXPECT_EQ(shell_run("rsvg-convert '" + svg + "' -o '" +
                            (folder / "lumdat.png") + "'"),
                  0)
            << c.name;
        // A PNG file starts with one byte followed by the letters "PNG", so bytes 1 to 3 are
        // checked.
        EXPECT_EQ(file_read(folder / "lumdat.png").substr(1, 3), "PNG") << c.name;
    }
}

}  // namespace
}  // namespace lumdat
