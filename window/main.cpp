// lumdat2std-gui: the window over the conversion core.
#include "window/window_program.hpp"

int main(int argc, char** argv) {
    return lumdat::window_program_run(argc, argv);
}
