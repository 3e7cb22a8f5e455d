// The folder list: the folder shown, its ancestors and its subfolders.
#pragma once

#include <QString>

#include "window/focus_mark.hpp"
#include "window/folder_read.hpp"

namespace lumdat {

// A list of folders: the root at the top, each ancestor of the folder shown
// below its parent and indented one step further, the folder shown, then
// its subfolders. Opening another entry (double click or Enter) asks to
// move there; the owner reads the folder and shows it.
class folder_list : public focus_list {
    Q_OBJECT

public:
    // The item data role that holds an entry's full path.
    static constexpr int path_role = Qt::UserRole;
    // The item data role that holds an entry's steps below the root.
    static constexpr int depth_role = Qt::UserRole + 1;

    // Makes an empty list; folder_show() fills it.
    explicit folder_list(QWidget* parent = nullptr);

    // Returns the absolute path of the folder shown.
    QString path() const;
    // Shows the folder at the absolute path `path`, which holds `listing`,
    // as the current entry.
    void folder_show(const QString& path, const folder_listing& listing);
    // Shows `listing`, a fresh reading of the folder shown, keeping the
    // highlighted entry and the scroll position where they still exist.
    void listing_show(const folder_listing& listing);

signals:
    // The user opened the entry of another folder, at `path`.
    void open(const QString& path);

private:
    void entries_fill(const folder_listing& listing);
    void item_open(QListWidgetItem* item);

    QString path_;
};

}  // namespace lumdat
