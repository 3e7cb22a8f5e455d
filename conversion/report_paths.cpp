// The names of the reports of an input file.
#include "conversion/report_paths.hpp"

namespace lumdat {

// The name starts after the last '/', so a dot in a directory name never counts: "obs/v.1/night"
// gets "obs/v.1/night.std", while "obs/v.1/night.txt" keeps "obs/v.1/night." and then takes the
// extension.
std::string report_path_derive(std::string_view input_path,
                               std::string_view extension) {
    const std::size_t name_start = input_path.rfind('/') + 1;  // npos + 1 = 0
    const std::size_t dot = input_path.rfind('.');
    std::string path;
    if (dot != std::string_view::npos && dot >= name_start)
        path = std::string(input_path.substr(0, dot + 1));
    else
        path = std::string(input_path) + ".";
    return path.append(extension);
}

report_paths report_paths_derive(std::string_view input_path) {
    // Both names come from the same rule, so they differ only in their extension.
    return {report_path_derive(input_path, "std"),
            report_path_derive(input_path, "vst")};
}

}  // namespace lumdat
