// The input path made of a folder and a file name.
#include "path_compose.hpp"

namespace lumdat {

QString input_path_compose(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace lumdat
