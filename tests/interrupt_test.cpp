// The command line interrupted in the middle of a run.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_fixture.hpp"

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

TEST(CommandLineProgram, InterruptStopsTheRunAndKeepsTheEarlierReports) {
    temp_folder folder;
    // The input is a pipe, fed by the test: the run is surely under way
    // when the interrupt comes, and goes on only as far as it is fed.
    const std::string input = folder / "night.txt";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    folder.file_write("night.std", old_std);
    folder.file_write("night.vst", old_vsnet);
    const std::string err_path = folder / "err";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT, 0600);
        ::dup2(err, 2);
        ::execl(LUMDAT_PROGRAM, LUMDAT_PROGRAM, input.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int feed = ::open(input.c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string block;
    for (int i = 0; i < 1000; ++i) block += sample_line + "\r\n";
    ASSERT_TRUE(all_write(feed, block));
    ASSERT_EQ(::kill(child, SIGINT), 0);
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
              "lumdat2std: " + input + ": interrupted; reports left as they were\n");
    EXPECT_EQ(file_read(folder / "night.std"), old_std);
    EXPECT_EQ(file_read(folder / "night.vst"), old_vsnet);
    EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumdat
