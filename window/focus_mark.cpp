// The focus shown where the style shows none.
#include "window/focus_mark.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace lumdat {

void focus_mark_draw(const QWidget* widget, QPainter& painter,
                     const QRect& rect) {
    // Nothing is drawn without focus, so the mark goes with the next repaint after the focus
    // leaves.
    if (!widget->hasFocus()) return;
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.rect = rect;
    option.backgroundColor = widget->palette().color(QPalette::Window);
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter,
                                   widget);
}

focus_button::focus_button(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void focus_button::paintEvent(QPaintEvent* event) {
    // The base paint comes first so that the mark lies over the style's drawing, at the style's
    // own focus rectangle for this button.
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    focus_mark_draw(
        this, painter,
        style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this));
}

focus_list::focus_list(QWidget* parent) : QListWidget(parent) {}

void focus_list::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // The entries are painted on the viewport, so the mark is drawn there around the viewport's
    // whole rectangle, enclosing every entry.
    QPainter painter(viewport());
    focus_mark_draw(this, painter, viewport()->rect());
}

void focus_list::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // The viewport is repainted so that paintEvent adds or drops the mark as the focus comes or
    // goes.
    viewport()->update();
}

void focus_list::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

}  // namespace lumdat
