// Paths made of a folder and a name: picked in the lists or typed.
#include "window/path_compose.hpp"

namespace lumdat {

QString input_path_compose(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString typed_path_resolve(const QString& folder, const QString& typed) {
    if (typed.isEmpty() || typed.startsWith(QLatin1Char('/')) ||
        folder.isEmpty())
        return typed;
    return input_path_compose(folder, typed);
}

}  // namespace lumdat
