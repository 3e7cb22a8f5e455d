// The text a message box shows for a failed run.
#pragma once

#include <QString>

#include "conversion/conversion_error.hpp"

namespace lumdat {

// Returns `error` for a reader: "PATH, line N: detail", leaving out the path
// or the line where the error names none.
QString error_text_make(const conversion_error& error);

}  // namespace lumdat
