// lumdat2std: converts photometry result files to std and vsnet reports.
#include <iostream>

#include "cli/command_line.hpp"

int main(int argc, char** argv) {
    lumdat::interrupt_handlers_install();
    return lumdat::command_line_run(argc, argv, std::cout, std::cerr);
}
