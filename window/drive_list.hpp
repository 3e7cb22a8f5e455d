// The drive list: the mounted volumes, named by mount point.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace lumdat {

// What the drive list needs to know of a mounted volume.
struct volume_facts {
    QString root;
    bool valid = false;
    bool ready = false;
    bool read_only = false;
    qint64 bytes_total = 0;
};

// Returns true for a volume worth offering: valid, ready, with a size (a
// pseudo file system has none) and not a tiny read-only mount.
bool volume_usable_is(const volume_facts& volume);

// A combo box of mount points, "/" first; choosing one is a change of drive.
class drive_list : public QComboBox {
    Q_OBJECT

public:
    // Makes an empty list; volumes_read() fills it.
    explicit drive_list(QWidget* parent = nullptr);

    // Offers the usable volumes that are mounted now.
    void volumes_read();
    // Offers the volumes mounted at `roots`: "/" first, given or not, then
    // the others by name.
    void volumes_set(QStringList roots);
    // Returns the mount point of the chosen volume.
    QString root() const;
    // Returns the offered mount point that holds `path`: the longest one
    // that is the path or one of its ancestors.
    QString volume_find(const QString& path) const;
    // Chooses the volume that holds `path` without signalling a change.
    void volume_follow(const QString& path);
};

}  // namespace lumdat
