// The focus shown where the style shows none.
#pragma once

#include <QListWidget>
#include <QPushButton>

class QPainter;
class QRect;

namespace lumdat {

// Draws the style's focus rectangle at `rect` with `painter`, as `widget`
// has it: only while the widget has the focus.
void focus_mark_draw(const QWidget* widget, QPainter& painter,
                     const QRect& rect);

// A push button that shows its focus also when it is the default button,
// which some styles (Fusion) draw as if it always had the focus.
class focus_button final : public QPushButton {
    Q_OBJECT

public:
    // Makes a button captioned `text` owned by `parent`.
    explicit focus_button(const QString& text, QWidget* parent = nullptr);

protected:
    // Paints the button, then its focus.
    void paintEvent(QPaintEvent* event) override;
};

// A list that shows its focus around all of its entries: the style's mark
// on the current entry alone is faint over a selection, and missing while
// no entry is current.
class focus_list : public QListWidget {
    Q_OBJECT

public:
    // Makes an empty list owned by `parent`.
    explicit focus_list(QWidget* parent = nullptr);

protected:
    // Paints the entries, then the list's focus.
    void paintEvent(QPaintEvent* event) override;
    // Shows the focus that comes.
    void focusInEvent(QFocusEvent* event) override;
    // Shows the focus that goes.
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace lumdat
