// The window's controls, made from control_rows, placed and tab-ordered.
#include "window/window_controls.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "window/drive_list.hpp"
#include "window/file_list.hpp"
#include "window/focus_mark.hpp"
#include "window/folder_browser.hpp"
#include "window/folder_list.hpp"
#include "window/window_geometry.hpp"

namespace lumdat {
namespace {

// True for the controls that the folder browser makes and the window
// places.
bool is_browser_list(control_kind kind) {
    return kind == control_kind::drive_list ||
           kind == control_kind::folder_list || kind == control_kind::file_list;
}

// Makes a box to type in. A file dropped on it is picked by the window
// instead of taken as typed text.
QLineEdit* edit_make(const QString& text, QWidget* window) {
    auto* const edit = new QLineEdit(text, window);
    edit->setAcceptDrops(false);
    return edit;
}

// Makes `edit` a box the user reads but does not type in: read-only (no
// caret, the text still selectable and copyable) and painted on the
// window's colour, as the platform paints what cannot be edited.
void read_only_look(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base,
                         palette.color(group, QPalette::Window));
    edit->setPalette(palette);
}

// Makes the control of `row` in `window`, or hands over the browser's list.
QWidget* control_make(const control_row& row, QWidget* window,
                      folder_browser* browser) {
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
        case control_kind::label:
            return new QLabel(text, window);
        case control_kind::edit:
            return edit_make(text, window);
        case control_kind::path_edit:
        case control_kind::report_box: {
            QLineEdit* const box = edit_make(text, window);
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row.kind == control_kind::report_box) read_only_look(box);
            return box;
        }
        case control_kind::option: {
            // Not auto-exclusive: Qt lets Tab reach only the checked button
            // of an exclusive group, and the tab order visits both; instead
            // each click handler clears the other button, so exactly one is
            // selected.
            auto* const option = new QRadioButton(text, window);
            option->setAutoExclusive(false);
            return option;
        }
        case control_kind::button: {
            auto* const button = new focus_button(text, window);
            // Enter on OK presses it; Enter elsewhere presses nothing.
            button->setAutoDefault(false);
            button->setDefault(true);
            return button;
        }
        case control_kind::drive_list:
            return browser->drives();
        case control_kind::folder_list:
            return browser->folders();
        case control_kind::file_list:
            return browser->files();
    }
    return nullptr;
}

}  // namespace

void controls_make(QWidget* window, folder_browser* browser,
                   double logical_dpi) {
    QRect browser_place;
    for (const control_row& row : control_rows)
        if (is_browser_list(row.kind))
            browser_place |= twips_rect_scale(row.twips, logical_dpi);
    browser->setGeometry(browser_place);
    std::vector<std::pair<int, QWidget*>> chain;
    for (const control_row& row : control_rows) {
        QWidget* const control = control_make(row, window, browser);
        control->setObjectName(QString::fromLatin1(row.name));
        const QPoint holder =
            control->parentWidget()->mapTo(window, QPoint());
        control->setGeometry(
            twips_rect_scale(row.twips, logical_dpi).translated(-holder));
        if (control->focusPolicy() & Qt::TabFocus)
            chain.emplace_back(row.tab, control);
    }
    std::sort(chain.begin(), chain.end());
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1].second, chain[i].second);
}

}  // namespace lumdat
