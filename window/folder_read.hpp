// Reading of a folder's entries for the folder and file lists.
#pragma once

#include <QString>
#include <QStringList>

namespace lumdat {

// What a folder holds, leaving out hidden entries (names starting with
// "."), each list sorted by name; or why it could not be read.
struct folder_listing {
    QStringList subfolders;
    QStringList files;  // every entry that is not a folder
    QString error;      // empty when the folder was read
};

// Returns the entries of the folder at the absolute path `path`; on failure
// only `error` is set, naming the path and the system's reason.
folder_listing folder_read(const QString& path);

}  // namespace lumdat
