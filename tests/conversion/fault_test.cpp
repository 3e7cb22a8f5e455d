// Tests of runs that meet faults: failing writes, odd input.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "support/line_list.hpp"
#include "support/run_fixture.hpp"

namespace lumdat {
namespace {

using namespace std::string_literals;
using test::file_read;
using test::old_std;
using test::old_vsnet;
using test::run_fixture;
using test::temp_folder;
using test::temporaries_find;

const std::string& line = test::sample_line;
const std::string& std_line = test::sample_std_line;
const std::string& vsnet_line = test::sample_vsnet_line;

// What a run in a child process ended with.
struct child_result {
    bool exited = false;  // the child ended by itself, not by a signal
    int status = -1;  // its exit status: 0 when it caught a conversion_error
    std::string message;  // the error's text, or what happened instead
};

// Runs `request` in a child process whose files cannot grow past `limit`
// bytes, where a write beyond it fails with EFBIG instead of killing the
// process. The limit stays in the child.
child_result run_with_file_size_limit(const run_request& request,
                                      rlim_t limit) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {false, -1, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) return {false, -1, "fork failed"};
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size_limit{limit, limit};
        int status = 0;
        std::string message;
        if (::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) {
            status = 3;
            message = "setrlimit failed";
        } else {
            try {
                conversion_run(request);
                status = 1;
                message = "the run did not fail";
            } catch (const conversion_error& e) {
                message = e.what();
            } catch (...) {
                status = 2;
                message = "another exception";
            }
        }
        for (std::size_t done = 0; done < message.size();) {
            const ssize_t put = ::write(pipe_ends[1], message.data() + done,
                                        message.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        ::_exit(status);  // no exit handlers of the parent's test run
    }
    ::close(pipe_ends[1]);
    child_result result;
    char buffer[4096];
    for (ssize_t got;
         (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(wait_status);
    result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
    return result;
}

TEST(FaultRun, WriteFailingMidwayKeepsTheEarlierReports) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += line + "\r\n";
    run_fixture t(input);
    constexpr rlim_t limit = 16 * 1024;  // far below either report's size

    const child_result result = run_with_file_size_limit(t.request, limit);

    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.message;
    // Which report meets the limit first depends on how the run buffers.
    const std::string std_failed =
        t.request.std_path + ": cannot write std report: File too large";
    const std::string vsnet_failed =
        t.request.vsnet_path + ": cannot write vsnet report: File too large";
    EXPECT_TRUE(result.message == std_failed || result.message == vsnet_failed)
        << result.message;
    t.nothing_changed_expect(input);
}

TEST(FaultRun, WriteProtectedReportStopsTheRunBeforeAnythingIsWritten) {
    const std::string old_extra = "old line list\n";
    struct protected_case {
        const char* name;
        std::string file;  // the report made write-protected
        unsigned mode;
        const char* role;  // as the message names it
    };
    const protected_case cases[] = {
        {"std report, read-only for all", "input.std", 0444, "std report"},
        {"vsnet report, read-only for all", "input.vst", 0444, "vsnet report"},
        {"further report, no permission at all", "input.lines", 0, "SVG plot"},
    };
    for (const protected_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_fixture t;
        t.folder.file_write("input.lines", old_extra);
        const std::string target = t.folder / c.file;
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        test::line_list lines(t.folder / "input.lines");
        try {
            conversion_run(t.request, {}, &lines);
            ADD_FAILURE() << "the run did not fail";
        } catch (const conversion_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      target + ": the " + c.role + " is write-protected");
        }
        t.nothing_changed_expect(line + "\r\n");
        EXPECT_EQ(file_read(t.folder / "input.lines"), old_extra);
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(t.folder.entries(),
                  (std::vector<std::string>{"input.lines", "input.std",
                                            "input.txt", "input.vst"}));
    }
}

// Sets or clears the immutable attribute of `path`; false where the file
// system or the user does not allow it.
bool immutable_set(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

TEST(FaultRun, ReportsLandAllOrNoneWhenTheSecondCannotBeReplaced) {
    // The earlier vsnet report is made immutable while the run goes, after
    // the run has checked it: only its replacement fails, after the std
    // report's.
    std::string input;
    for (int i = 0; i < 5000; ++i) input += line + "\r\n";
    run_fixture t(input);
    bool made_immutable = false, tried = false;
    const run_progress make_immutable = [&](std::uint64_t) {
        if (!tried) made_immutable = immutable_set(t.request.vsnet_path, true);
        tried = true;
        return true;
    };
    std::string message;
    try {
        conversion_run(t.request, make_immutable);
    } catch (const conversion_error& e) {
        message = e.what();
    }
    if (made_immutable) {
        ASSERT_TRUE(immutable_set(t.request.vsnet_path, false));
    }
    if (!made_immutable)
        GTEST_SKIP() << "the immutable attribute cannot be set here";

    EXPECT_EQ(message, t.request.vsnet_path +
                           ": cannot replace vsnet report: Operation not "
                           "permitted");
    t.nothing_changed_expect(input);
}

TEST(FaultRun, TenMegabyteLinesConvertByTheirFirstColumns) {
    // Bytes that would change the line if they were read: digits, signs,
    // points, blanks, NULs, 8-bit bytes; no line ends.
    const std::string junk_unit = "9 -.7\0\xff\xe9+0"s;
    std::string junk;
    junk.reserve(10'000'000 + junk_unit.size());
    while (junk.size() < 10'000'000) junk += junk_unit;
    // Long lines ended by LF, by a lone CR and by the end of the file.
    const std::string input = line + "\r\n" + line + junk + "\n" + line + junk +
                              "\r" + line + "\r\n" + line + junk;
    run_fixture t(input);

    EXPECT_EQ(conversion_run(t.request).lines, 5u);
    std::string std_expected, vsnet_expected;
    for (int i = 0; i < 5; ++i) {
        std_expected += std_line + "\r\n";
        vsnet_expected += vsnet_line + "\r\n";
    }
    EXPECT_EQ(file_read(t.request.std_path), std_expected);
    EXPECT_EQ(file_read(t.request.vsnet_path), vsnet_expected);
    EXPECT_EQ(temporaries_find(t.folder), std::vector<std::string>{});
}

TEST(FaultRun, NulAndEightBitBytesPassThroughUnchanged) {
    // `line` with NULs and 8-bit bytes in every column that no field reads
    // (column 35 stays blank: it marks the two-decimal layout), and after it.
    constexpr std::pair<int, int> field_columns[] = {
        {1, 2},   {4, 5},   {7, 8},   {10, 11}, {13, 14},
        {16, 17}, {19, 21}, {29, 35}, {41, 46}, {52, 57}};
    const std::string odd_bytes = "\0\xe9\xff\x80\xa0\0\xc3\xa9\x01\xfe\x7f"s;
    std::string odd_line = line;
    std::size_t next = 0;
    for (std::size_t i = 0; i < odd_line.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        bool read = false;
        for (const auto& [first, last] : field_columns)
            read = read || (column >= first && column <= last);
        if (!read) odd_line[i] = odd_bytes[next++ % odd_bytes.size()];
    }
    odd_line += "\0\xff\xe9 \0"s;
    const std::string long_star = "\xe9\0"s + std::string(700, '\xff') + "\0"s;
    struct bytes_case {
        const char* name;
        std::string input;
        std::string star, colour, observer;
        std::string file_stem;  // input and reports: STEM.txt, .std, .vst
    };
    const bytes_case cases[] = {
        {"odd bytes between the fields", odd_line, "CASRZ", "Rc", "Abc",
         "night"},
        {"odd bytes in the typed texts", line, "RZ\0Cas\xe9"s, "R\xc3\xa7",
         "\xff\0b"s, "night"},
        {"typed texts longer than a usual line", line, long_star, "\0\0"s,
         std::string(600, '\x80'), "night"},
        {"odd bytes everywhere, in the file names too", odd_line, "\x01\xfe\0"s,
         "\xe9"s, "\0"s, "\xe9t\xe9"},
    };
    for (const bytes_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder folder;
        run_request request;
        request.input_path =
            folder.file_write(c.file_stem + ".txt", c.input + "\r\n");
        request.std_path = folder / (c.file_stem + ".std");
        request.vsnet_path = folder / (c.file_stem + ".vst");
        request.star_name = c.star;
        request.colour_code = c.colour;
        request.observer_code = c.observer;

        EXPECT_EQ(conversion_run(request).lines, 1u);

        EXPECT_EQ(file_read(request.std_path),
                  c.star + " 20040722261505 8.87" + c.colour + " " +
                      c.observer + "\r\n");
        EXPECT_EQ(file_read(request.vsnet_path),
                  c.star + "   20040722.71881    8.87" + c.colour + "   " +
                      c.observer + ".VSOLJ\r\n");
        EXPECT_EQ(file_read(request.input_path), c.input + "\r\n");
    }
}

}  // namespace
}  // namespace lumdat
