// The command line killed (SIGKILL) in the middle of a long run.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/proc_fds.hpp"
#include "support/run_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::report_bytes;
using test::old_std;
using test::old_vsnet;
using test::sample_line;
using test::sample_std_line;
using test::sample_vsnet_line;
using test::temp_folder;

// Two million lines, written as 200 blocks of 10,000 lines each, so that the run is still writing
// its reports when the kill comes; a count that is not a multiple of 10,000 would lose its last
// lines.
constexpr std::uint64_t line_count = 2'000'000;

// Kills a run in `folder` at each of `moments` (the share of its reports'
// bytes written by then) and checks that the folder holds just the input
// and the earlier reports, as they were.
void kills_check(const temp_folder& folder) {
    const std::string input = folder / "night.txt";
    {
        // The stream closes at the end of this block, so the whole input is on disk before any
        // child opens it.
        std::ofstream out(input, std::ios::binary);
        std::string block;
        for (int i = 0; i < 10'000; ++i) block += sample_line + "\r\n";
        for (std::uint64_t i = 0; i < line_count / 10'000; ++i) out << block;
    }
    // Each input line gives one std line and one vsnet line, and the 4 bytes are their two "\r\n"
    // endings; the total is what both finished reports would hold together.
    const auto report_total = static_cast<std::int64_t>(
        line_count * (sample_std_line.size() + sample_vsnet_line.size() + 4));
    // After a kill, only the input and the two earlier reports may be left: no partial report and
    // no temporary.
    const std::vector<std::string> expected_entries = {"night.std", "night.txt",
                                                       "night.vst"};
    // At 0.0 the child is killed at once, before it has written anything; later moments wait for
    // that share of the bytes.
    for (const double moment : {0.0, 0.1, 0.4, 0.7, 0.9}) {
        SCOPED_TRACE("killed at " + std::to_string(moment) +
                     " of the reports written");
        // The earlier reports are written again before each kill, so every moment starts from the
        // same folder.
        folder.file_write("night.std", old_std);
        folder.file_write("night.vst", old_vsnet);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl(LUMDAT_PROGRAM, LUMDAT_PROGRAM, "-q", input.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // For example, at moment 0.4 the kill waits until 40% of report_total bytes have been
        // written.
        const auto wanted = static_cast<std::int64_t>(moment * report_total);
        std::int64_t written = 0;
        // Polls every 100 µs, at most 200,000 times; it stops early when report_bytes gives a
        // negative value or reaches the wanted share.
        for (int i = 0; i < 200'000 && moment > 0; ++i) {
            written = report_bytes(child, folder.path().string(), input);
            if (written < 0 || written >= wanted) break;
            ::usleep(100);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // If the run had finished before the kill, nothing would have been tested, so the test
        // stops here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the run ended before the kill";
        // At moment 0.0 both values are 0, so this holds with no polling.
        EXPECT_GE(written, wanted);

        EXPECT_EQ(folder.entries(), expected_entries);
        EXPECT_EQ(file_read(folder / "night.std"), old_std);
        EXPECT_EQ(file_read(folder / "night.vst"), old_vsnet);
    }
}

// Runs the same kills on tmpfs and on the disk under the build tree.
TEST(CommandLineProgram, KilledRunLeavesTheEarlierReportsAndNothingElse) {
    struct place {
        const char* name;
        std::filesystem::path base;
    };
    const place places[] = {
        {"tmpfs", "/dev/shm"},
        {"the build tree's disk", LUMDAT_BINARY_DIR},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.name);
        // A missing base folder counts as a failure, but the other place is still checked.
        if (!std::filesystem::is_directory(p.base)) {
            ADD_FAILURE() << p.base << " is not a folder";
            continue;
        }
        temp_folder folder(p.base);
        kills_check(folder);
    }
}

}  // namespace
}  // namespace lumdat
