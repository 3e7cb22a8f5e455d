// The text a message box shows for a failed run.
#include "window/error_text.hpp"

namespace lumdat {

QString error_text_make(const conversion_error& error) {
    return QString::fromLocal8Bit(located_text(error));
}

}  // namespace lumdat
