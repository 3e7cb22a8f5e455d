// Tests of reports landing when a step of the file layer fails.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/file_channels.hpp"
#include "support/run_fixture.hpp"

namespace lumdat {
namespace {

using test::file_read;
using test::old_std;
using test::old_vsnet;
using test::run_fixture;
using test::temporaries_find;

// What each report holds after a successful run of run_fixture's one-line input: the sample line
// converted and ended by CRLF.
const std::string new_std = test::sample_std_line + "\r\n";
const std::string new_vsnet = test::sample_vsnet_line + "\r\n";
// Expected in place of a report's contents where that report must not exist; it is compared with
// file_read's result at the end of each case.
const std::string missing = "<missing>";

// Each file_step enumerator has its own case, so "?" comes back only for a value outside them.
const char* step_name(file_step step) {
    switch (step) {
        case file_step::unnamed_create: return "unnamed_create";
        case file_step::sync: return "sync";
        case file_step::link: return "link";
        case file_step::exchange: return "exchange";
        case file_step::rename: return "rename";
        case file_step::put_back: return "put_back";
        case file_step::remove: return "remove";
        case file_step::folder_sync: return "folder_sync";
    }
    return "?";
}

// Joins the names, each followed by a blank, so {sync, link} gives "sync link ". Comparing two
// such strings makes a failure print both whole step orders.
std::string steps_text(const std::vector<file_step>& steps) {
    std::string text;
    for (file_step step : steps) text += std::string(step_name(step)) + " ";
    return text;
}

// The `nth` time (from 1) the file layer comes to `step`, it fails with
// `code`.
struct fault {
    // The step to fail. nth counts that step's occurrences alone, from 1, and code is the errno
    // value the hook returns in place of 0.
    file_step step;
    int nth;
    int code;
};

// Fails the steps it is given and notes every step the file layer takes,
// for as long as it lives.
class fault_plan {
public:
    // Installs a hook through file_fault_set that records every step in order and counts each
    // step's calls in seen_. It returns the code of the first fault matching that step and count,
    // or 0 to let the step go ahead. With {sync, 2, EIO}, the first sync gets 0 and the second
    // gets EIO.
    explicit fault_plan(std::vector<fault> faults) : faults_(std::move(faults)) {
        file_fault_set([this](file_step step, const std::string&) {
            steps_.push_back(step);
            const int nth = ++seen_[step];
            for (const fault& f : faults_)
                if (f.step == step && f.nth == nth) return f.code;
            return 0;
        });
    }
    // Clearing the hook keeps later runs free of faults and leaves no hook holding a pointer to
    // this destroyed object.
    ~fault_plan() { file_fault_set({}); }
    // The installed lambda captures this, so a copy would share a hook that points at only one of
    // the two objects.
    fault_plan(const fault_plan&) = delete;
    fault_plan& operator=(const fault_plan&) = delete;

    const std::vector<file_step>& steps() const { return steps_; }

private:
    std::vector<fault> faults_;
    std::map<file_step, int> seen_;
    std::vector<file_step> steps_;
};

// In each case the run converts the fixture's input while faults are injected, then the test
// checks the message, both reports, the input, the leftover temporaries and, where given, the
// exact order of steps.
TEST(Landing, EveryFailedStepLeavesEveryEarlierReport) {
    using enum file_step;
    struct landing_case {
        const char* name;
        std::vector<fault> faults;
        // When false, the fixture's earlier report is removed before the run, so the run must
        // create that report instead of replacing it.
        bool std_earlier = true;    // an earlier std report stands
        bool vsnet_earlier = true;  // an earlier vsnet report stands
        // The run's message ("" when it succeeds), with {std}, {vsnet},
        // {folder} and {kept} (the one hidden temporary left) for paths.
        std::string message;
        std::string std_after, vsnet_after;
        // Left empty, the case demands that no hidden temporary remains in the folder.
        std::string kept = {};  // what the hidden temporary left holds, if any
        // Left empty, the order of steps is not compared.
        std::vector<file_step> steps = {};  // checked when given
    };
    // A clean run takes two unnamed creates, two syncs, two links, two exchanges, two removes and
    // one folder sync. Without an earlier std report, std is moved in by rename, so vsnet's
    // exchange is the first. EOPNOTSUPP, EISDIR or EINVAL on unnamed_create makes the run fall
    // back to hidden temporaries, with no link steps. EINVAL or ENOSYS on the first exchange makes
    // it use plain renames.
    const landing_case cases[] = {
        {"no fault", {}, true, true, "", new_std, new_vsnet, "",
         {unnamed_create, unnamed_create, sync, sync, link, link, exchange,
          exchange, remove, remove, folder_sync}},
        {"the std file cannot be made where a std report is: not written",
         {{unnamed_create, 1, EACCES}}, true, true,
         "{std}: cannot write std report: Permission denied", old_std, old_vsnet},
        {"the std file cannot be made where none is yet: not created",
         {{unnamed_create, 1, EACCES}}, false, true,
         "{std}: cannot create std report: Permission denied", missing, old_vsnet},
        {"the std file cannot be written to the disk", {{sync, 1, EIO}}, true,
         true, "{std}: cannot write std report: Input/output error", old_std,
         old_vsnet},
        {"the vsnet file cannot be written to the disk", {{sync, 2, EIO}}, true,
         true, "{vsnet}: cannot write vsnet report: Input/output error",
         old_std, old_vsnet},
        {"the std file cannot be named", {{link, 1, ENOSPC}}, true, true,
         "{std}: cannot replace std report: No space left on device", old_std,
         old_vsnet},
        {"the vsnet file cannot be named (the std file is named already)",
         {{link, 2, ENOSPC}}, true, true,
         "{vsnet}: cannot replace vsnet report: No space left on device",
         old_std, old_vsnet},
        {"the std report cannot be exchanged", {{exchange, 1, EIO}}, true,
         true, "{std}: cannot replace std report: Input/output error", old_std,
         old_vsnet},
        {"the vsnet report cannot be exchanged: the std report is put back",
         {{exchange, 2, EIO}}, true, true,
         "{vsnet}: cannot replace vsnet report: Input/output error", old_std,
         old_vsnet, "",
         {unnamed_create, unnamed_create, sync, sync, link, link, exchange,
          exchange, put_back}},
        {"no earlier vsnet report, and the vsnet report cannot be moved in",
         {{rename, 1, EIO}}, true, false,
         "{vsnet}: cannot replace vsnet report: Input/output error", old_std,
         missing},
        {"no earlier std report, and the vsnet report cannot be exchanged: "
         "the new std report is taken away",
         {{exchange, 1, EIO}}, false, true,
         "{vsnet}: cannot replace vsnet report: Input/output error", missing,
         old_vsnet, "",
         {unnamed_create, unnamed_create, sync, sync, link, link, rename,
          exchange, put_back}},
        {"the std report cannot be put back either: it is kept, and named",
         {{exchange, 2, EIO}, {put_back, 1, EIO}}, true, true,
         "{vsnet}: cannot replace vsnet report: Input/output error; the "
         "earlier std report is kept as {kept}",
         new_std, old_vsnet, old_std},
        {"an earlier report cannot be removed once all are in place",
         {{remove, 1, EIO}}, true, true,
         "{std}: replaced, but cannot remove the earlier report: Input/output "
         "error; the earlier std report is kept as {kept}",
         new_std, new_vsnet, old_std},
        {"the folder cannot be written to the disk", {{folder_sync, 1, EIO}},
         true, true, "{folder}: cannot sync folder: Input/output error",
         new_std, new_vsnet},
        {"no unnamed files: hidden temporaries land the same way",
         {{unnamed_create, 1, EOPNOTSUPP}, {unnamed_create, 2, EISDIR}}, true,
         true, "", new_std, new_vsnet, "",
         {unnamed_create, unnamed_create, sync, sync, exchange, exchange,
          remove, remove, folder_sync}},
        {"no unnamed files, and the vsnet report cannot be exchanged",
         {{unnamed_create, 1, EINVAL},
          {unnamed_create, 2, EINVAL},
          {exchange, 2, EIO}},
         true, true,
         "{vsnet}: cannot replace vsnet report: Input/output error", old_std,
         old_vsnet},
        {"no exchanges: plain renames",
         {{exchange, 1, EINVAL}}, true, true, "", new_std, new_vsnet, "",
         {unnamed_create, unnamed_create, sync, sync, link, link, exchange,
          rename, rename, folder_sync}},
        {"no exchanges, and the vsnet report cannot be renamed: the std "
         "report, already replaced, stays new",
         {{exchange, 1, ENOSYS}, {rename, 2, EIO}}, true, true,
         "{vsnet}: cannot replace vsnet report: Input/output error", new_std,
         old_vsnet},
    };
    for (const landing_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_fixture t;
        // Removing the report beforehand makes the run take its create path, which changes both
        // the message and the steps.
        if (!c.std_earlier) std::filesystem::remove(t.request.std_path);
        if (!c.vsnet_earlier) std::filesystem::remove(t.request.vsnet_path);
        std::string message;
        std::vector<file_step> steps;
        {
            // The braces end the plan's life, clearing the hook, before the files are inspected.
            // The steps are copied out while the plan still exists.
            fault_plan plan(c.faults);
            try {
                conversion_run(t.request);
            } catch (const conversion_error& e) {
                message = e.what();
            }
            steps = plan.steps();
        }

        // Hidden temporaries still in the folder. The first one, if any, fills {kept}, which
        // becomes empty when none is left.
        const std::vector<std::string> left = temporaries_find(t.folder);
        std::string expected = c.message;
        // Only the first occurrence of each placeholder is replaced, which is enough because every
        // message holds each placeholder at most once.
        for (const auto& [name, path] :
             {std::pair{"{std}", t.request.std_path},
              std::pair{"{vsnet}", t.request.vsnet_path},
              std::pair{"{folder}", t.folder.path().string()},
              std::pair{"{kept}", left.empty() ? "" : left[0]}})
            if (const auto at = expected.find(name); at != std::string::npos)
                expected.replace(at, std::string(name).size(), path);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(file_read(t.request.std_path), c.std_after);
        EXPECT_EQ(file_read(t.request.vsnet_path), c.vsnet_after);
        // No fault may touch the input file, which still holds the fixture's one line.
        EXPECT_EQ(file_read(t.request.input_path), test::sample_line + "\r\n");
        if (c.kept.empty()) {
            EXPECT_EQ(left, std::vector<std::string>{});
        } else {
            // ASSERT stops the case here, so left[0] is never read when the count is wrong.
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(file_read(left[0]), c.kept);
        }
        if (!c.steps.empty()) {
            EXPECT_EQ(steps_text(steps), steps_text(c.steps));
        }
    }
}

// With both reports removed beforehand, the hook writes a file or a dangling symlink at a report's
// path just before the chosen rename. The run must then stop with an "exists" message and leave no
// temporary behind.
TEST(Landing, KeepingExistingFilesReplacesNoneMadeMeanwhile) {
    // With keep_existing, a file that appears at a report's path after the
    // run has checked it (someone else's, or a link to nowhere) is kept,
    // and every report already moved in is taken away again.
    using enum file_step;
    const std::string theirs = "someone else's file\n";
    struct keep_case {
        const char* name;
        // appears_at counts renames from 1: 1 is the std report's rename and 2 is the vsnet
        // report's.
        int appears_at;  // the rename (1 std, 2 vsnet) before which it appears; 0 none
        bool as_link;    // a link to nowhere instead of a file
        // This code is returned for every rename, including the one before which the file appears.
        int rename_code; // the first rename's fault: EINVAL for no such renames
        std::string message;  // with {std} and {vsnet} for paths
        std::string std_after, vsnet_after;
    };
    // When the vsnet file appears, the std report already moved in is removed, so std ends
    // missing. The dangling link reads as missing but must still be a symlink afterwards, as
    // checked further down.
    const keep_case cases[] = {
        {"nothing appears", 0, false, 0, "", new_std, new_vsnet},
        {"the std report appears", 1, false, 0, "{std}: the std report exists", theirs,
         missing},
        {"the vsnet report appears: the new std report is taken away", 2, false, 0,
         "{vsnet}: the vsnet report exists", missing, theirs},
        {"a link to nowhere appears at the vsnet path", 2, true, 0,
         "{vsnet}: the vsnet report exists", missing, missing},
        {"no renames that refuse to replace: links land the reports", 0, false, EINVAL, "",
         new_std, new_vsnet},
        {"no renames that refuse to replace, and the std report appears", 1, false,
         EINVAL, "{std}: the std report exists", theirs, missing},
    };
    for (const keep_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_fixture t;
        std::filesystem::remove(t.request.std_path);
        std::filesystem::remove(t.request.vsnet_path);
        t.request.keep_existing = true;
        int renames = 0;
        // The hook receives the path of the rename it precedes and puts the other file there, to
        // act as a file appearing between the run's check and its rename.
        file_fault_set([&](file_step step, const std::string& path) {
            if (step != rename) return 0;
            if (++renames == c.appears_at) {
                if (c.as_link)
                    std::filesystem::create_symlink("nowhere", path);
                else
                    std::ofstream(path, std::ios::binary) << theirs;
            }
            // Every rename of a run without such renames falls back alike.
            return c.rename_code;
        });
        std::string message;
        try {
            conversion_run(t.request);
        } catch (const conversion_error& e) {
            message = e.what();
        }
        // The hook is cleared before any expectation, so a failing case does not leave faults
        // behind for later tests.
        file_fault_set({});

        std::string expected = c.message;
        for (const auto& [name, path] : {std::pair{"{std}", t.request.std_path},
                                         std::pair{"{vsnet}", t.request.vsnet_path}})
            if (const auto at = expected.find(name); at != std::string::npos)
                expected.replace(at, std::string(name).size(), path);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(file_read(t.request.std_path), c.std_after);
        EXPECT_EQ(file_read(t.request.vsnet_path), c.vsnet_after);
        // Only the dangling-link case may leave a symlink at the vsnet path: the run keeps it
        // rather than replacing it.
        EXPECT_EQ(c.as_link, std::filesystem::is_symlink(t.request.vsnet_path));
        EXPECT_EQ(temporaries_find(t.folder), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace lumdat
