// lumdat2std-gui: the window over the conversion core.
#include <QApplication>

#include "main_window.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lumdat::program_name));
    lumdat::main_window window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    return QApplication::exec();
}
