// The command line interrupted in the middle of a run by a signal.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "conversion/file_channels.hpp"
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

// Runs the command line on `input` in a child process, its standard error
// to `err_path`. `hidden_temporaries`: in this process's code, with the
// file layer refusing unnamed files as some file systems do; otherwise the
// real program.
pid_t command_line_start(const std::string& input, const std::string& err_path,
                         bool hidden_temporaries) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (hidden_temporaries) {
        file_fault_set([](file_step step, const std::string&) {
            return step == file_step::unnamed_create ? EOPNOTSUPP : 0;
        });
        interrupt_handlers_install();
        const char* const argv[] = {"lumdat2std", input.c_str()};
        std::ostringstream out, err;
        const int status = command_line_run(2, argv, out, err);
        text_save(err_path, err.str());
        ::_exit(status);  // no exit handlers of the parent's test run
    }
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT, 0600);
    ::dup2(err, 2);
    ::execl(LUMDAT_PROGRAM, LUMDAT_PROGRAM, input.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
}

TEST(CommandLineProgram, InterruptStopsTheRunAndKeepsTheEarlierReports) {
    struct interrupt_case {
        int signal;
        bool hidden_temporaries;
    };
    const interrupt_case cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false},
        {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true},
    };
    for (const interrupt_case& c : cases) {
        SCOPED_TRACE(std::string(::strsignal(c.signal)) +
                     (c.hidden_temporaries ? ", hidden temporaries"
                                           : ", unnamed files"));
        temp_folder folder;
        // The input is a pipe, fed by the test: the run is surely under way
        // when the interrupt comes, and goes on only as far as it is fed.
        const std::string input = folder / "night.txt";
        ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        folder.file_write("night.std", old_std);
        folder.file_write("night.vst", old_vsnet);
        const std::string err_path = folder / "err";

        const pid_t child =
            command_line_start(input, err_path, c.hidden_temporaries);
        ASSERT_GE(child, 0);
        std::signal(SIGPIPE, SIG_IGN);
        const int feed = ::open(input.c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        std::string block;
        for (int i = 0; i < 1000; ++i) block += sample_line + "\r\n";
        ASSERT_TRUE(all_write(feed, block));
        // Where the temporaries have names, they are there to be removed.
        for (int i = 0; i < 2000 && c.hidden_temporaries &&
                        temporaries_find(folder).size() < 2;
             ++i)
            ::usleep(1000);
        if (c.hidden_temporaries) {
            EXPECT_EQ(temporaries_find(folder).size(), 2u);
        }
        ASSERT_EQ(::kill(child, c.signal), 0);
        // Lines go on coming until the run has seen the interrupt and left.
        for (int i = 0; i < 1000 && all_write(feed, block); ++i) {
        }
        ::close(feed);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::signal(SIGPIPE, SIG_DFL);

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(file_read(err_path),
                  "lumdat2std: " + input +
                      ": interrupted; reports left as they were\n");
        EXPECT_EQ(file_read(folder / "night.std"), old_std);
        EXPECT_EQ(file_read(folder / "night.vst"), old_vsnet);
        EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace lumdat
