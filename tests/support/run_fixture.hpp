// A folder with an input, the reports of an earlier run, and a request that
// points at them: what a test of a whole run starts from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/conversion_run.hpp"
#include "support/sample_line.hpp"
#include "support/temp_folder.hpp"

namespace lumdat::test {

inline const std::string old_std = "old std report\r\n";
inline const std::string old_vsnet = "old vsnet report\r\n";

// Paths of the run temporaries (".NAME.tmp-XXXXXXXX") anywhere under
// `folder`.
inline std::vector<std::string> temporaries_find(const temp_folder& folder) {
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

struct run_fixture {
    // input.txt holding `input_bytes`, input.std and input.vst of an earlier
    // run, and the request for them.
    explicit run_fixture(const std::string& input_bytes = sample_line + "\r\n") {
        request.input_path = folder.file_write("input.txt", input_bytes);
        request.std_path = folder.file_write("input.std", old_std);
        request.vsnet_path = folder.file_write("input.vst", old_vsnet);
    }

    // Checks that the run replaced nothing and left no temporary behind.
    void nothing_changed_expect(const std::string& input_bytes) const {
        EXPECT_EQ(file_read(folder / "input.txt"), input_bytes);
        EXPECT_EQ(file_read(folder / "input.std"), old_std);
        EXPECT_EQ(file_read(folder / "input.vst"), old_vsnet);
        EXPECT_EQ(temporaries_find(folder), std::vector<std::string>{});
    }

    temp_folder folder;
    run_request request;
};

}  // namespace lumdat::test
