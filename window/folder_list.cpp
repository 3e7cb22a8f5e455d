// The folder list: the folder shown, its ancestors and its subfolders.
#include "window/folder_list.hpp"

#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include "window/path_compose.hpp"

namespace lumdat {
namespace {

// Draws each entry, icon and name, indented by its depth.
class indent_delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so the icon and name start at the indent and the entry narrows
        // by the same amount.
        shifted.rect.setLeft(option.rect.left() + indent_get(option, index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option,
                   const QModelIndex& index) const override {
        // The hint widens by the same indent, so the list's width and scrolling make room for the
        // deepest entry.
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(indent_get(option, index), 0);
    }

private:
    // Half an icon's width for every step below the root.
    static int indent_get(const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
        // For example, with 16-pixel icons a depth of 3 gives 3 * 8 = 24 pixels. The integer
        // halving gives a 15-pixel icon 7 pixels per step.
        return index.data(folder_list::depth_role).toInt() *
               (option.decorationSize.width() / 2);
    }
};

// Adds the entry for the folder `path`, `depth` steps below the root.
void entry_add(QListWidget* list, const QIcon& icon, const QString& name,
               const QString& path, qsizetype depth) {
    auto item = new QListWidgetItem(icon, name, list);
    item->setData(folder_list::path_role, path);
    item->setData(folder_list::depth_role, int(depth));
}

}  // namespace

folder_list::folder_list(QWidget* parent) : focus_list(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new indent_delegate(this));
    // A folder opens on activation only, so moving the selection through the list opens nothing.
    connect(this, &QListWidget::itemActivated, this, &folder_list::item_open);
}

QString folder_list::path() const { return path_; }

void folder_list::folder_show(const QString& path,
                              const folder_listing& listing) {
    // path_ is set first because entries_fill splits it into the ancestor entries.
    path_ = path;
    entries_fill(listing);
    // entries_fill made the folder shown current; this scrolls it into view.
    scrollToItem(currentItem());
}

void folder_list::listing_show(const folder_listing& listing) {
    // The highlighted entry is remembered by its path, not its row, since rows shift as subfolders
    // come and go. When no entry matches afterwards, the folder shown stays current.
    const QString highlighted =
        currentItem() ? currentItem()->data(path_role).toString() : QString();
    const int scrolled = verticalScrollBar()->value();
    entries_fill(listing);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(path_role).toString() == highlighted)
            setCurrentItem(item(i));
    verticalScrollBar()->setValue(scrolled);
}

// Lists the folder shown, holding `listing`, with the folder itself current.
void folder_list::entries_fill(const folder_listing& listing) {
    clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // For path_ "/usr/share", the entries are "/" at depth 0, "usr" at 1 and "share" at 2, then
    // each subfolder at 3.
    const QStringList names = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString ancestor = QStringLiteral("/");
    entry_add(this, open_icon, ancestor, ancestor, 0);
    for (qsizetype depth = 0; depth < names.size(); ++depth) {
        ancestor = input_path_compose(ancestor, names[depth]);
        entry_add(this, open_icon, names[depth], ancestor, depth + 1);
    }
    // The last entry added so far is the folder shown, or "/" when that is the root. It is kept
    // before the subfolders are appended.
    QListWidgetItem* const current = item(count() - 1);
    for (const QString& name : listing.subfolders)
        entry_add(this, closed_icon, name, input_path_compose(path_, name),
                  names.size() + 1);
    setCurrentItem(current);
}

void folder_list::item_open(QListWidgetItem* item) {
    const QString target = item->data(path_role).toString();
    // Activating the folder already shown emits nothing. Any ancestor or subfolder asks to open
    // its stored path.
    if (target != path_) emit open(target);
}

}  // namespace lumdat
