// Runs the command line in process, on nights written to fresh folders.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "support/temp_folder.hpp"

namespace lumdat::test {

// Returns the arguments of `lists` one after the other.
inline std::vector<std::string> args_join(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> args;
    for (const std::vector<std::string>& list : lists)
        args.insert(args.end(), list.begin(), list.end());
    return args;
}

// Returns the bytes of examples/NAME.
inline std::string example_read(const std::string& name) {
    return file_read(LUMDAT_SOURCE_DIR "/examples/" + name);
}

struct cli_result {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line in process with `args` after the program's name.
inline cli_result cli_run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"lumdat2std"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = command_line_run(static_cast<int>(argv.size()),
                                        argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// A night written to a fresh folder (as night.txt unless named otherwise),
// for the command line to convert.
struct night_folder {
    temp_folder folder;
    std::string input;

    explicit night_folder(const std::string& text, const std::string& name = "night.txt")
        : input(folder.file_write(name, text)) {}
    // Runs the command line with `options`, then the night.
    cli_result run(const std::vector<std::string>& options) const {
        return cli_run(args_join({options, {input}}));
    }
};

}  // namespace lumdat::test
