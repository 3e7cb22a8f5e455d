// The drive list: the mounted volumes, named by mount point.
#include "window/drive_list.hpp"

#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>

namespace lumdat {
namespace {

// The root is compared as its own case because every absolute path starts with "/", while other
// roots need a separator after them.
const QString root_path = QStringLiteral("/");

// True when the folder `root` is `path` or one of its ancestors.
bool root_holds(const QString& root, const QString& path) {
    // For "/", any absolute path is held. For "/mnt/data", the separator check keeps
    // "/mnt/database" from counting as held, while "/mnt/data" itself and "/mnt/data/x" are.
    if (root == root_path) return path.startsWith(root_path);
    return path == root || path.startsWith(root + root_path);
}

}  // namespace

bool volume_usable_is(const volume_facts& volume) {
    constexpr qint64 tiny_bytes = 1 << 20;
    // A size of zero or less drops the volume. A read-only volume under 1 MiB (1 << 20 = 1048576
    // bytes) is also dropped.
    if (!volume.valid || !volume.ready || volume.bytes_total <= 0) return false;
    return !(volume.read_only && volume.bytes_total < tiny_bytes);
}

drive_list::drive_list(QWidget* parent) : QComboBox(parent) {}

void drive_list::volumes_read() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const volume_facts facts{volume.rootPath(), volume.isValid(),
                                 volume.isReady(), volume.isReadOnly(),
                                 volume.bytesTotal()};
        if (volume_usable_is(facts)) roots.append(facts.root);
    }
    volumes_set(std::move(roots));
}

void drive_list::volumes_set(QStringList roots) {
    // "/" is removed and then prepended, so it shows exactly once and first whether or not `roots`
    // held it. The other roots are sorted after it.
    roots.removeAll(root_path);
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    roots.prepend(root_path);
    // Refilling would otherwise signal currentIndexChanged, which the browser takes as a change of
    // drive.
    const QSignalBlocker quiet(this);
    clear();
    addItems(roots);
}

QString drive_list::root() const { return currentText(); }

QString drive_list::volume_find(const QString& path) const {
    // Starting from "/" means a path held by no longer root falls back to it. With "/", "/mnt" and
    // "/mnt/data" offered, "/mnt/data/x" gives "/mnt/data".
    QString found = root_path;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        if (root_holds(root, path) && root.size() > found.size()) found = root;
    }
    return found;
}

void drive_list::volume_follow(const QString& path) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(findText(volume_find(path)));
}

}  // namespace lumdat
