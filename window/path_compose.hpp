// Paths made of a folder and a name: picked in the lists or typed.
#pragma once

#include <QString>

namespace lumdat {

// Returns `folder` and `name` joined by "/", without doubling a "/" that
// ends `folder` (the root); an empty `name` leaves the path ending in "/".
QString input_path_compose(const QString& folder, const QString& name);

// Returns the path `typed` in a box names, taken in the absolute `folder`
// (the folder the window shows) when it is relative; an absolute or empty
// `typed`, or an empty `folder`, gives `typed` as it is.
QString typed_path_resolve(const QString& folder, const QString& typed);

}  // namespace lumdat
