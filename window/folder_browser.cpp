// The folder browser: the drive, folder and file lists as one widget.
#include "window/folder_browser.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "window/drive_list.hpp"
#include "window/file_list.hpp"
#include "window/folder_list.hpp"
#include "window/path_compose.hpp"

namespace lumdat {
namespace {

// How long a burst of changes to the folder shown may last before both
// lists read it again: quick to the eye, one reading for many changes.
constexpr int reread_delay_ms = 50;

}  // namespace

folder_browser::folder_browser(QWidget* parent)
    : QWidget(parent),
      drives_(new drive_list(this)),
      folders_(new folder_list(this)),
      files_(new file_list(this)),
      watcher_(new QFileSystemWatcher(this)),
      reread_timer_(new QTimer(this)),
      reader_(new QFutureWatcher<folder_listing>(this)) {
    reread_timer_->setSingleShot(true);
    reread_timer_->setInterval(reread_delay_ms);
    connect(drives_, &QComboBox::currentIndexChanged, this, &folder_browser::drive_change);
    connect(folders_, &folder_list::open, this, &folder_browser::folder_open_asked);
    connect(files_, &file_list::file_click, this, &folder_browser::file_click);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, reread_timer_,
            qOverload<>(&QTimer::start));
    connect(reread_timer_, &QTimer::timeout, this, &folder_browser::folder_contents_change);
    connect(reader_, &QFutureWatcherBase::finished, this, &folder_browser::folder_listing_show);
}

QString folder_browser::start(const QString& path) {
    drives_->volumes_read();
    const QString error = folder_open(path);
    // Where nothing could be shown, the drive list still names a volume.
    if (!error.isEmpty()) drives_->volume_follow(folders_->path());
    return error;
}

QString folder_browser::folder() const { return folders_->path(); }

QString folder_browser::refresh() {
    const folder_listing listing = folder_read(folders_->path());
    if (listing.error.isEmpty()) listing_take(listing);
    return listing.error;
}

void folder_browser::path_show(const QString& path) {
    const QFileInfo shown(path);
    // The folder is read afresh either way: the file may be newer than the
    // list.
    const QString error =
        folder_open(shown.isDir() ? path : shown.absolutePath());
    if (!error.isEmpty()) {
        emit failure(error);
        return;
    }
    if (shown.isDir()) return;
    if (files_->file_select(shown.fileName()))
        file_click();
    else  // Not listed (a hidden file): picked all the same.
        emit file_pick(shown.absoluteFilePath());
}

// Moves both lists to the folder at `path` (made absolute), reading it
// once, and returns an empty text; when the folder cannot be read, returns
// the reason and stays where it was.
QString folder_browser::folder_open(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const folder_listing listing = folder_read(absolute);
    if (!listing.error.isEmpty()) return listing.error;
    const bool moved = absolute != folders_->path();
    folders_->folder_show(absolute, listing);
    if (!moved) {
        files_->listing_show(listing);
        return {};
    }
    files_->folder_show(absolute, listing);
    drives_->volume_follow(absolute);
    last_folders_.insert(drives_->volume_find(absolute), absolute);
    folder_watch();
    emit folder_change(absolute);
    return {};
}

void folder_browser::folder_open_asked(const QString& path) {
    const QString error = folder_open(path);
    if (!error.isEmpty()) emit failure(error);
}

void folder_browser::drive_change() {
    const QString root = drives_->root();
    const QString target = last_folders_.value(root, root);
    QString error = folder_open(target);
    // A remembered folder may have gone since; its volume's root may not.
    if (!error.isEmpty() && target != root) error = folder_open(root);
    if (!error.isEmpty()) {
        drives_->volume_follow(folders_->path());
        emit failure(error);
    }
}

void folder_browser::file_click() {
    emit file_pick(input_path_compose(files_->path(), files_->file_name()));
}

// Shows `listing`, a fresh reading of the folder shown, in both lists.
void folder_browser::listing_take(const folder_listing& listing) {
    folders_->listing_show(listing);
    files_->listing_show(listing);
    folder_watch();
}

void folder_browser::folder_watch() {
    const QString folder = folders_->path();
    const QStringList watched = watcher_->directories();
    if (watched == QStringList{folder}) return;
    if (!watched.isEmpty()) watcher_->removePaths(watched);
    if (!folder.isEmpty()) watcher_->addPath(folder);
}

void folder_browser::folder_contents_change() {
    // One reading at a time; a change during a reading is read after it.
    if (reader_->isRunning()) {
        reread_timer_->start();
        return;
    }
    // Read on a pool thread: a run (or anyone) replacing a large file in
    // the folder holds the folder while the old file's blocks are freed,
    // and a reading on this thread would wait that long.
    reading_ = folders_->path();
    reader_->setFuture(QtConcurrent::run(folder_read, reading_));
}

void folder_browser::folder_listing_show() {
    // Moved elsewhere since: that folder was read when it was shown.
    if (reading_ != folders_->path()) return;
    const folder_listing listing = reader_->result();
    if (listing.error.isEmpty()) {
        listing_take(listing);
        return;
    }
    // The folder shown has gone: show its nearest ancestor still there.
    QString ancestor = folders_->path();
    while (ancestor != QLatin1String("/")) {
        ancestor = QFileInfo(ancestor).path();
        if (folder_open(ancestor).isEmpty()) return;
    }
}

}  // namespace lumdat
