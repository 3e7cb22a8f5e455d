// The command line interrupted in the middle of a run by a signal: while it
// reads the lines, and at each stage of the night's end.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "conversion/file_channels.hpp"
#include "support/cli_run.hpp"
#include "support/run_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::old_std;
using test::old_vsnet;
using test::sample_line;
using test::temp_folder;
using test::temporaries_find;

// Writes all of `bytes` to `fd`; false once the reader has gone.
bool all_write(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes `text` to the file at `path`.
void text_save(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    all_write(fd, text);
    ::close(fd);
}

// In a child process: runs the command line in this process's code with
// `args`, the file layer refusing unnamed files as some file systems do
// (the temporaries then have names, to be seen removed), saves its standard
// error to `err_path` and leaves with its status.
[[noreturn]] void command_line_here(const std::vector<std::string>& args,
                                    const std::string& err_path) {
    file_fault_set([](file_step step, const std::string&) {
        return step == file_step::unnamed_create ? EOPNOTSUPP : 0;
    });
    interrupt_handlers_install();
    std::vector<const char*> argv{"lumdat2std"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = command_line_run(static_cast<int>(argv.size()), argv.data(), out, err);
    text_save(err_path, err.str());
    ::_exit(status);  // no exit handlers of the parent's test run
}

// Runs the command line with `options` on `input` in a child process, its
// standard error to `err_path`. `hidden_temporaries`: in this process's
// code (command_line_here); otherwise the real program.
pid_t command_line_start(const std::vector<std::string>& options, const std::string& input,
                         const std::string& err_path, bool hidden_temporaries) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    std::vector<std::string> args = options;
    args.push_back(input);
    if (hidden_temporaries) command_line_here(args, err_path);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT, 0600);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(LUMDAT_PROGRAM)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(LUMDAT_PROGRAM, argv.data());
    ::_exit(127);
}

// Waits for `child` and returns its status.
int child_wait(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The night's options that give every stage of the run's end: the minimum
// dated from the site, the picture, the AAVSO report, and the table of
// minima at `table`.
std::vector<std::string> night_options(const std::string& table) {
    return {"--star", "RZ Cas", "--minimum", "--ra", "02:48:55.5", "--dec", "+69:38:07",
            "--site", "49.2,16.6,300", "--plot", "--summary",
            "--aavso", "--aavso-observer", "XYZ", "--aavso-name", "RZCas",
            "--minima-table", table};
}

TEST(CommandLineProgram, InterruptStopsTheRunAndKeepsTheEarlierReports) {
    struct interrupt_case {
        int signal;
        bool hidden_temporaries;
        bool night;  // the minimum from the site, and the night's outputs
    };
    const interrupt_case cases[] = {
        {SIGINT, false, false}, {SIGTERM, false, false}, {SIGHUP, false, false},
        {SIGINT, true, false},  {SIGTERM, true, false},  {SIGHUP, true, false},
        {SIGINT, false, true},  {SIGTERM, true, true},
    };
    for (const interrupt_case& c : cases) {
        SCOPED_TRACE(std::string(::strsignal(c.signal)) +
                     (c.hidden_temporaries ? ", hidden temporaries"
                                           : ", unnamed files") +
                     (c.night ? ", the night's outputs" : ""));
        temp_folder folder;
        // The input is a pipe, fed by the test: the run is surely under way
        // when the interrupt comes, and goes on only as far as it is fed.
        const std::string input = folder / "night.txt";
        ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        folder.file_write("night.std", old_std);
        folder.file_write("night.vst", old_vsnet);
        const std::string err_path = folder / "err";

        const std::string table = folder.file_write("table.txt", "old table\n");
        const pid_t child =
            command_line_start(c.night ? night_options(table) : std::vector<std::string>{},
                               input, err_path, c.hidden_temporaries);
        ASSERT_GE(child, 0);
        std::signal(SIGPIPE, SIG_IGN);
        const int feed = ::open(input.c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        std::string block;
        for (int i = 0; i < 1000; ++i) block += sample_line + "\r\n";
        ASSERT_TRUE(all_write(feed, block));
        // Where the temporaries have names, they are there to be removed.
        for (int i = 0; i < 2000 && c.hidden_temporaries &&
                        temporaries_find(folder).size() < (c.night ? 5u : 2u);
             ++i)
            ::usleep(1000);
        if (c.hidden_temporaries) {
            EXPECT_EQ(temporaries_find(folder).size(), c.night ? 5u : 2u);
        }
        ASSERT_EQ(::kill(child, c.signal), 0);
        // Lines go on coming until the run has seen the interrupt and left.
        for (int i = 0; i < 1000 && all_write(feed, block); ++i) {
        }
        ::close(feed);
        const int status = child_wait(child);
        std::signal(SIGPIPE, SIG_DFL);

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(file_read(err_path),
                  "lumdat2std: " + input +
                      ": interrupted; reports left as they were\n");
        EXPECT_EQ(file_read(folder / "night.std"), old_std);
        EXPECT_EQ(file_read(folder / "night.vst"), old_vsnet);
        EXPECT_EQ(file_read(table), "old table\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "night.svg"));
        EXPECT_FALSE(std::filesystem::exists(folder / "night.aavso.txt"));
        EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
    }
}

// The stage of the run's end a child interrupts itself in, with which
// signal: it sends the signal to itself the first time the stage asks the
// run's progress hook, just before the hook is asked. The hook must then
// say stop: a run that asks again has not heard it, and leaves with 99.
run_stage interrupted_stage = run_stage::dates;
int interrupting_signal = SIGINT;

void interrupt_in_stage(run_stage stage) {
    if (interrupting_signal == 0) ::_exit(99);
    if (stage != interrupted_stage) return;
    ::kill(::getpid(), interrupting_signal);
    interrupting_signal = 0;  // once
}

TEST(CommandLineProgram, InterruptAtEachStageOfTheNightsEndKeepsTheEarlierFiles) {
    // The eclipse night with every output of its end asked for, each of
    // which exists from an earlier run: interrupted while the points are
    // dated from the site, the dips searched, the dip timed, the picture
    // drawn or the further reports finished, the run exits with 130 and
    // every file is as it was, byte for byte, no temporary left.
    const struct {
        run_stage stage;
        int signal;
        const char* name;
    } cases[] = {
        {run_stage::dates, SIGINT, "the site's dates"},
        {run_stage::dips, SIGINT, "the dip search"},
        {run_stage::fits, SIGINT, "the dip's fit"},
        {run_stage::pictures, SIGINT, "the picture"},
        {run_stage::reports, SIGINT, "the further reports"},
        {run_stage::dates, SIGTERM, "the site's dates"},
        {run_stage::pictures, SIGHUP, "the picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + ::strsignal(c.signal));
        temp_folder folder;
        const std::string input = folder.file_write("night.txt", test::example_read("eclipse.txt"));
        const std::string table =
            folder.file_write("table.txt", test::example_read("rzcas_minima.txt"));
        const std::vector<std::pair<std::string, std::string>> earlier = {
            {"night.std", old_std},
            {"night.vst", old_vsnet},
            {"night.svg", "old picture\n"},
            {"night.aavso.txt", "old AAVSO report\n"},
        };
        for (const auto& [name, bytes] : earlier) folder.file_write(name, bytes);
        const std::string err_path = folder / "err";

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            interrupted_stage = c.stage;
            interrupting_signal = c.signal;
            run_stop_watch_set(interrupt_in_stage);
            std::vector<std::string> args = night_options(table);
            args.push_back(input);
            command_line_here(args, err_path);
        }
        const int status = child_wait(child);

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(file_read(err_path),
                  "lumdat2std: " + input + ": interrupted; reports left as they were\n");
        for (const auto& [name, bytes] : earlier) EXPECT_EQ(file_read(folder / name), bytes) << name;
        EXPECT_EQ(file_read(table), test::example_read("rzcas_minima.txt"));
        EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace lumdat
