// The names of the two reports of an input file.
#include "report_paths.hpp"

namespace lumdat {

report_paths report_paths_derive(std::string_view input_path) {
    const std::size_t name_start = input_path.rfind('/') + 1;  // npos + 1 = 0
    const std::size_t dot = input_path.rfind('.');
    std::string stem;
    if (dot != std::string_view::npos && dot >= name_start)
        stem = std::string(input_path.substr(0, dot + 1));
    else
        stem = std::string(input_path) + ".";
    return {stem + "std", stem + "vst"};
}

}  // namespace lumdat
