// The input path made of a folder and a file name.
#pragma once

#include <QString>

namespace lumdat {

// Returns `folder` and `name` joined by "/", without doubling a "/" that
// ends `folder` (the root); an empty `name` leaves the path ending in "/".
QString input_path_compose(const QString& folder, const QString& name);

}  // namespace lumdat
