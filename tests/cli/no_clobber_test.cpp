// The command line's --no-clobber: an input whose outputs exist is refused.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "support/run_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::sample_line;
using test::temp_folder;

TEST(CommandLine, NoClobberRefusesAnInputWhoseOutputsExist) {
    // The bytes put in every existing file; after the run each of them must still hold exactly
    // this.
    const std::string earlier = "an earlier file\n";
    struct clobber_case {
        const char* name;
        std::vector<std::string> existing;  // files there before the run
        std::vector<std::string> options;
        int status;
        // Empty when the run should succeed, in which case standard error must stay empty.
        std::string refused;  // the file named in the message, if any
        std::string role;
        // The folder's names after the run. On a refusal neither report is written: with night.std
        // present, night.vst does not appear either.
        std::vector<std::string> entries_after;
    };
    // The picture and the AAVSO report block the run only when their option asks for them. Without
    // --plot, an existing night.svg is left in place and both reports are still written.
    const clobber_case cases[] = {
        {"the std report exists", {"night.std"}, {}, 1, "night.std",
         "std report", {"night.std", "night.txt"}},
        {"the vsnet report exists", {"night.vst"}, {}, 1, "night.vst",
         "vsnet report", {"night.txt", "night.vst"}},
        {"the picture exists and is asked for", {"night.svg"}, {"--plot"}, 1,
         "night.svg", "SVG plot", {"night.svg", "night.txt"}},
        {"the AAVSO report exists and is asked for", {"night.aavso.txt"},
         {"--aavso", "--aavso-observer=XYZ", "--aavso-name=RZ Cas"}, 1, "night.aavso.txt", "AAVSO report",
         {"night.aavso.txt", "night.txt"}},
        {"a picture not asked for is no obstacle", {"night.svg"}, {}, 0, "", "",
         {"night.std", "night.svg", "night.txt", "night.vst"}},
        {"nothing exists", {}, {"--plot"}, 0, "", "",
         {"night.std", "night.svg", "night.txt", "night.vst"}},
    };
    for (const clobber_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder folder;
        // A single sample line is enough for a conversion that writes both reports.
        const std::string input =
            folder.file_write("night.txt", sample_line + "\r\n");
        for (const std::string& name : c.existing) folder.file_write(name, earlier);
        // -q is passed in every case, and the options of each case come before the input path.
        std::vector<const char*> argv = {"lumdat2std", "--no-clobber", "-q"};
        for (const std::string& option : c.options) argv.push_back(option.c_str());
        argv.push_back(input.c_str());
        std::ostringstream out, err;

        // Runs in this process with string streams, so the exact status and message can be
        // compared.
        const int status = command_line_run(static_cast<int>(argv.size()),
                                            argv.data(), out, err);

        EXPECT_EQ(status, c.status);
        // The message names the full path of the existing file and its role, such as "std report"
        // or "SVG plot".
        EXPECT_EQ(err.str(), c.refused.empty()
                                 ? ""
                                 : "lumdat2std: " + folder / c.refused +
                                       ": the " + c.role +
                                       " exists; --no-clobber keeps it\n");
        EXPECT_EQ(folder.entries(), c.entries_after);
        // Each file that was there before must keep its bytes, even when the run succeeded.
        for (const std::string& name : c.existing)
            EXPECT_EQ(file_read(folder / name), earlier) << name;
    }
}

// A refusal applies only to its own input: the next input is still converted, and the exit status
// is 1.
TEST(CommandLine, NoClobberStillConvertsTheOtherInputs) {
    temp_folder folder;
    const std::string first = folder.file_write("a.txt", sample_line + "\r\n");
    const std::string second = folder.file_write("b.txt", sample_line + "\r\n");
    // A symbolic link whose target does not exist still stands in the way.
    std::filesystem::create_symlink("nowhere", folder / "a.vst");
    const char* const argv[] = {"lumdat2std", "--no-clobber", "-q",
                                first.c_str(), second.c_str()};
    std::ostringstream out, err;

    EXPECT_EQ(command_line_run(5, argv, out, err), 1);

    // A link to nowhere is a file the run would replace, too.
    EXPECT_EQ(err.str(), "lumdat2std: " + folder / "a.vst" +
                             ": the vsnet report exists; --no-clobber keeps it\n");
    // a.std is absent, so refusing a.txt wrote neither of its reports.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{
                                    "a.txt", "a.vst", "b.std", "b.txt", "b.vst"}));
    // b.txt gave the expected sample std line.
    EXPECT_EQ(file_read(folder / "b.std"), test::sample_std_line + "\r\n");
}

}  // namespace
}  // namespace lumdat
