// Tests of naming the reports after the input file.
#include <gtest/gtest.h>

#include "conversion/report_paths.hpp"

namespace lumdat {
namespace {

// Only a dot in the file name, after the last slash, starts the extension, so a dot in a directory
// name is kept. A name with no extension gets one appended, a trailing dot is replaced, and an
// empty file name gives a bare .std or .vst.
TEST(ReportPathsDerive, ReplacesTheFileNamesExtension) {
    const struct {
        const char* input;
        const char* std_path;
        const char* vsnet_path;
    } cases[] = {
        {"/obs/lumdat.txt", "/obs/lumdat.std", "/obs/lumdat.vst"},
        {"/obs/night1", "/obs/night1.std", "/obs/night1.vst"},
        {"/obs/a.b.txt", "/obs/a.b.std", "/obs/a.b.vst"},
        {"/data/obs.04/night1", "/data/obs.04/night1.std",
         "/data/obs.04/night1.vst"},
        {"/data/obs.04/night1.txt", "/data/obs.04/night1.std",
         "/data/obs.04/night1.vst"},
        {"lumdat.txt", "lumdat.std", "lumdat.vst"},
        {"night1", "night1.std", "night1.vst"},
        {"/obs/night.", "/obs/night.std", "/obs/night.vst"},
        {"/obs/", "/obs/.std", "/obs/.vst"},
        {"/x.txt", "/x.std", "/x.vst"},
    };
    for (const auto& c : cases) {
        const report_paths paths = report_paths_derive(c.input);
        EXPECT_EQ(paths.std_path, c.std_path) << c.input;
        EXPECT_EQ(paths.vsnet_path, c.vsnet_path) << c.input;
    }
}

}  // namespace
}  // namespace lumdat
