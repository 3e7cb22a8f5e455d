// The names of the reports of an input file.
#pragma once

#include <string>
#include <string_view>

namespace lumdat {

// The std and vsnet report paths of one input.
struct report_paths {
    std::string std_path;
    std::string vsnet_path;
};

// Returns the report paths for `input_path`: its extension (from the last
// "." of the file name itself) replaced by "std" and "vst", or ".std" and
// ".vst" appended when the file name has no ".". A "." in a directory name
// is not an extension.
report_paths report_paths_derive(std::string_view input_path);

// Returns the path of a further report of `input_path` by the same rule,
// with `extension` ("svg", "aavso.txt") in place of "std".
std::string report_path_derive(std::string_view input_path,
                               std::string_view extension);

}  // namespace lumdat
