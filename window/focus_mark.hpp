// The focus shown where the style shows none.
#pragma once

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

}  // namespace lumdat
