// lumdat2std-gui: the window over the conversion core.
#include <QApplication>

#include "form1.hpp"
#include "form_values.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lumdat::program_name));
    lumdat::Form1 window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    return QApplication::exec();
}
