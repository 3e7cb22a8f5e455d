// Tests of runs that meet faults: system errors, failing writes, odd input.
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "scripted_values.hpp"
#include "temp_folder.hpp"

namespace lumdat {
namespace {

using namespace std::string_literals;
using test::file_read;
using test::scripted_values;
using test::temp_folder;

const std::string line =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
// The reports' lines for `line` with the values' default texts.
const std::string std_line = "CASRZ 20040722261505 8.87Rc Abc";
const std::string vsnet_line = "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ";
const std::string old_std = "old std report\r\n";
const std::string old_vsnet = "old vsnet report\r\n";
const std::string notes = "a regular file, not a folder\n";

// Paths of the temporaries (".NAME.tmp-XXXXXXXX") anywhere under `folder`.
std::vector<std::string> temporaries_find(const temp_folder& folder) {
    std::vector<std::string> found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 1 && name[0] == '.' &&
            name.find(".tmp-") != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

// A folder with an input, the reports of an earlier run, a regular file
// and a subfolder, and the values that point at them.
struct fault_fixture {
    fault_fixture() {
        values.input = folder.file_write("input.txt", line + "\r\n");
        values.std_report = folder.file_write("input.std", old_std);
        values.vsnet_report = folder.file_write("input.vst", old_vsnet);
        folder.file_write("notes.txt", notes);
        std::filesystem::create_directory(folder / "sub");
    }

    // Checks that the run left every file as it was and no temporary behind.
    void nothing_changed_expect() const {
        EXPECT_EQ(file_read(folder / "input.txt"), line + "\r\n");
        EXPECT_EQ(file_read(folder / "input.std"), old_std);
        EXPECT_EQ(file_read(folder / "input.vst"), old_vsnet);
        EXPECT_EQ(file_read(folder / "notes.txt"), notes);
        EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
        EXPECT_TRUE(values.notices.empty());
    }

    temp_folder folder;
    scripted_values values;
};

TEST(FaultRun, SystemErrorsNameThePathAndTheSystemsText) {
    struct fault_case {
        const char* name;
        // Points one of the values' paths at `path` (a path in the folder).
        std::function<void(scripted_values&, const std::string&)> point;
        std::string path;
        std::string message;  // after "PATH: "
        int code;
    };
    const auto input = [](scripted_values& v, const std::string& p) {
        v.input = p;
    };
    const auto std_report = [](scripted_values& v, const std::string& p) {
        v.std_report = p;
    };
    const auto vsnet_report = [](scripted_values& v, const std::string& p) {
        v.vsnet_report = p;
    };
    const fault_case cases[] = {
        {"std report folder missing", std_report, "missing/input.std",
         "cannot create std report: No such file or directory", ENOENT},
        {"vsnet report folder missing (std temporary already made)",
         vsnet_report, "missing/input.vst",
         "cannot create vsnet report: No such file or directory", ENOENT},
        {"std report is a folder", std_report, "sub",
         "cannot create std report: Is a directory", EISDIR},
        {"vsnet report is a folder", vsnet_report, "sub",
         "cannot create vsnet report: Is a directory", EISDIR},
        {"input is a folder", input, "sub", "cannot read input: Is a directory",
         EISDIR},
        {"input path runs through a regular file", input, "notes.txt/x",
         "cannot open input: Not a directory", ENOTDIR},
        {"std report path runs through a regular file", std_report,
         "notes.txt/x.std", "cannot create std report: Not a directory",
         ENOTDIR},
        {"vsnet report path runs through a regular file", vsnet_report,
         "notes.txt/x.vst", "cannot create vsnet report: Not a directory",
         ENOTDIR},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        fault_fixture t;
        const std::string path = t.folder / c.path;
        c.point(t.values, path);
        try {
            conversion_run(t.values);
            ADD_FAILURE() << "the run did not fail";
        } catch (const conversion_error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + c.message);
            EXPECT_EQ(e.path(), path);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.line(), 0u);
        }
        t.nothing_changed_expect();
    }
}

// What a run in a child process ended with.
struct child_result {
    bool exited = false;  // the child ended by itself, not by a signal
    int status = -1;  // its exit status: 0 when it caught a conversion_error
    std::string message;  // the error's text, or what happened instead
};

// Runs `values` in a child process whose files cannot grow past `limit`
// bytes, where a write beyond it fails with EFBIG instead of killing the
// process. The limit stays in the child.
child_result run_with_file_size_limit(scripted_values& values, rlim_t limit) {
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
                conversion_run(values);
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
    fault_fixture t;
    std::string input;
    for (int i = 0; i < 20000; ++i) input += line + "\r\n";
    t.folder.file_write("input.txt", input);
    constexpr rlim_t limit = 16 * 1024;  // far below either report's size

    const child_result result = run_with_file_size_limit(t.values, limit);

    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0) << result.message;
    // Which report meets the limit first depends on how the run buffers.
    const std::string std_failed =
        t.values.std_report + ": cannot write std report: File too large";
    const std::string vsnet_failed =
        t.values.vsnet_report + ": cannot write vsnet report: File too large";
    EXPECT_TRUE(result.message == std_failed || result.message == vsnet_failed)
        << result.message;
    EXPECT_EQ(file_read(t.folder / "input.txt"), input);
    EXPECT_EQ(file_read(t.folder / "input.std"), old_std);
    EXPECT_EQ(file_read(t.folder / "input.vst"), old_vsnet);
    EXPECT_EQ(temporaries_find(t.folder), std::vector<std::string>{});
}

TEST(FaultRun, TenMegabyteLinesConvertByTheirFirstColumns) {
    // Bytes that would change the line if they were read: digits, signs,
    // points, blanks, NULs, 8-bit bytes; no line ends.
    const std::string junk_unit = "9 -.7\0\xff\xe9+0"s;
    std::string junk;
    junk.reserve(10'000'000 + junk_unit.size());
    while (junk.size() < 10'000'000) junk += junk_unit;
    fault_fixture t;
    // Long lines ended by LF, by a lone CR and by the end of the file.
    const std::string input = line + "\r\n" + line + junk + "\n" + line + junk +
                              "\r" + line + "\r\n" + line + junk;
    t.values.input = t.folder.file_write("input.txt", input);

    const run_summary summary = conversion_run(t.values);

    EXPECT_EQ(summary.lines, 5u);
    std::string std_expected, vsnet_expected;
    for (int i = 0; i < 5; ++i) {
        std_expected += std_line + "\r\n";
        vsnet_expected += vsnet_line + "\r\n";
    }
    EXPECT_EQ(file_read(t.values.std_report), std_expected);
    EXPECT_EQ(file_read(t.values.vsnet_report), vsnet_expected);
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
        scripted_values values;
        values.input =
            folder.file_write(c.file_stem + ".txt", c.input + "\r\n");
        values.std_report = folder / (c.file_stem + ".std");
        values.vsnet_report = folder / (c.file_stem + ".vst");
        values.star = c.star;
        values.colour = c.colour;
        values.observer = c.observer;

        EXPECT_EQ(conversion_run(values).lines, 1u);

        EXPECT_EQ(file_read(values.std_report),
                  c.star + " 20040722261505 8.87" + c.colour + " " +
                      c.observer + "\r\n");
        EXPECT_EQ(file_read(values.vsnet_report),
                  c.star + "   20040722.71881    8.87" + c.colour + "   " +
                      c.observer + ".VSOLJ\r\n");
        EXPECT_EQ(file_read(values.input), c.input + "\r\n");
    }
}

}  // namespace
}  // namespace lumdat
