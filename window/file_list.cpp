// The file list: the files of one folder.
#include "window/file_list.hpp"

#include <QScrollBar>
#include <QSignalBlocker>

namespace lumdat {
namespace {

// The row of the selected item, or -1.
int selected_row(const QListWidget& list) {
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

}  // namespace

file_list::file_list(QWidget* parent) : focus_list(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this,
            &file_list::selection_note);
    connect(this, &QListWidget::itemClicked, this, &file_list::item_note);
}

QString file_list::path() const { return path_; }

void file_list::folder_show(const QString& path,
                            const folder_listing& listing) {
    path_ = path;
    // Refilling is no choice of the user's.
    const QSignalBlocker quiet(this);
    files_fill(listing);
}

void file_list::listing_show(const folder_listing& listing) {
    const QString selected = file_name();
    const int scrolled = verticalScrollBar()->value();
    const QSignalBlocker quiet(this);
    files_fill(listing);
    if (!selected.isEmpty()) {
        const QList<QListWidgetItem*> found =
            findItems(selected, Qt::MatchExactly);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
            pressed_row_ = row(found.first());
        }
    }
    verticalScrollBar()->setValue(scrolled);
}

bool file_list::file_select(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    const QSignalBlocker quiet(this);
    if (found.isEmpty()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return false;
    }
    setCurrentItem(found.first());
    scrollToItem(found.first());
    return true;
}

QString file_list::file_name() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Lists the files of `listing`, none current: otherwise focus would make
// the first file current, and the first arrow key would skip it.
void file_list::files_fill(const folder_listing& listing) {
    clear();
    addItems(listing.files);
    setCurrentIndex(QModelIndex());
    pressed_row_ = -1;
}

void file_list::mousePressEvent(QMouseEvent* event) {
    pressed_row_ = selected_row(*this);
    QListWidget::mousePressEvent(event);
}

void file_list::selection_note() {
    if (selected_row(*this) >= 0) emit file_click();
}

void file_list::item_note(QListWidgetItem* item) {
    if (row(item) == pressed_row_ && item->isSelected()) emit file_click();
}

}  // namespace lumdat
