/*
 * Measures the widgets of a window and words each fault as a line of text. layoutFaults() first
 * gathers the drawn controls with their rectangles, all in window coordinates so that widgets with
 * different parents can be compared. It then tests each control alone, against the window, its
 * parents and its own text, and last each pair for overlap. Nothing is shown or resized here, so
 * the window must already be shown at the size under test: a hidden one has no drawn controls and
 * gives an empty list.
 */
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace testing_support {
namespace {

// `frame` is the full rectangle and serves the edge tests; `shown` may be smaller or empty and
// serves the overlap test.
struct Control {
    const QWidget* widget;
    QRect frame;  // in window coordinates
    bool scrolls;
    QRect shown;  // the part its parents let show
};

// Walks up to the window, since an opacity effect on a parent fades its whole subtree while the
// child itself still counts as visible.
bool isDrawn(const QWidget* widget, const QWidget& window)
{
    for (const QWidget* w = widget; w && w != &window; w = w->parentWidget()) {
        if (!w->isVisible())
            return false;
        if (const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            fade && fade->isEnabled() && fade->opacity() <= 0.0)
            return false;
    }
    return true;
}

bool isControl(const QWidget* widget)
{
    // Left out before the type tests, so a widget of this name is neither measured nor compared
    // with the controls it lies over.
    if (widget->objectName() == QLatin1String("keyboardFocusRing"))
        return false;
    // A label with neither text nor picture draws nothing to protect, so it may overlap others or
    // be cut.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

bool insideScrollArea(const QWidget* widget, const QWidget& window)
{
    for (const QWidget* w = widget->parentWidget(); w && w != &window; w = w->parentWidget()) {
        // Only what is inside the viewport scrolls. The area's own scroll bars are its children
        // too, but outside the viewport, and so must fit like fixed controls.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return true;
    }
    return false;
}

QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect frameIn(const QWidget& window, const QWidget* widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// The first parent that cuts the control off: a parent draws its children only
// inside itself. A scroll area's viewport cuts only across, since the rest scrolls.
const QWidget* cuttingParent(const Control& c, const QWidget& window)
{
    // Turns false at the first viewport met and stays so for the parents further out: height no
    // longer counts there, width still does.
    bool down = true;
    for (const QWidget* w = c.widget->parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            down = false;
        const QRect bounds = frameIn(window, w);
        // QRect's right() is left + width - 1, so edges are compared inclusively: in a parent 320
        // wide at x 0, a control at x 300 fits with width 20 (right 319) and is cut with width 21
        // (right 320).
        const bool across = c.frame.left() >= bounds.left() && c.frame.right() <= bounds.right();
        if (!across || (down && (c.frame.top() < bounds.top() || c.frame.bottom() > bounds.bottom())))
            return w;
    }
    return nullptr;
}

// A line or two of leading may stand out of a label; a glyph may not.
constexpr int leading = 2;
// How far a button's title may reach past its contents on each side.
constexpr int buttonOverhang = 4;

// Whether a label's or a push button's text shows whole with its font, wrapped as
// the label wraps it.
bool textFits(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty())
            return true;
        // A wrapped text has no single wanted width, so the height it needs at the present width
        // decides: needing 48, it passes in a label 46 high and fails in one 45 high.
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height() + leading;
        const QSize wanted = label->sizeHint();
        return wanted.width() <= label->width() && wanted.height() <= label->height() + leading;
    }
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (!button || button->text().isEmpty())
        return true;
    // Drawn centred in the button's contents, a title may reach over a little of its
    // padding; a style's border cuts it.
    QStyleOptionButton option;
    // initFrom() takes over the widget's state, rectangle and font metrics but no text, which is
    // therefore set apart.
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    // The overhang counts on both sides: a title 90 wide with a 16 wide icon needs 90 + 16 + 4 =
    // 110, which passes with a room of 102 (102 + 8) and fails with 101.
    return metrics.horizontalAdvance(button->text()) + iconWidth <= room.width() + 2 * buttonOverhang &&
           metrics.height() <= button->height();
}

}  // namespace

const QList<QSize>& windowSizes()
{
    static const QList<QSize> sizes{{320, 480}, {480, 320}, {360, 640}, {800, 1280}, {1280, 800}, {1920, 1080}};
    return sizes;
}

QStringList layoutFaults(const QWidget& window, const QWidget* root)
{
    const QWidget& top = root ? *root : window;
    QList<Control> controls;
    // The search goes through all levels below `top` but does not include `top` itself.
    for (const QWidget* widget : top.findChildren<QWidget*>()) {
        if (!isControl(widget) || !isDrawn(widget, window))
            continue;
        // Cut down by each parent in turn. A row scrolled out of its viewport ends with an empty
        // rectangle, which intersects nothing.
        QRect shown = frameIn(window, widget);
        for (const QWidget* w = widget->parentWidget(); w && w != &window; w = w->parentWidget())
            shown &= frameIn(window, w);
        controls.append({widget, frameIn(window, widget), insideScrollArea(widget, window), shown});
    }
    QStringList faults;
    const QRect bounds = window.rect();
    for (const Control& c : controls) {
        const bool across = c.frame.left() >= bounds.left() && c.frame.right() <= bounds.right();
        const bool down = c.frame.top() >= bounds.top() && c.frame.bottom() <= bounds.bottom();
        // A control gets at most one line for its position, the window coming before the parents;
        // the text test below is independent and may add a second.
        if (!across || (!down && !c.scrolls))
            faults.append(QStringLiteral("%1 %2 leaves the window %3")
                              .arg(nameOf(c.widget), describe(c.frame), describe(bounds)));
        else if (const QWidget* parent = cuttingParent(c, window))
            faults.append(QStringLiteral("%1 %2 is cut by %3 %4")
                              .arg(nameOf(c.widget), describe(c.frame), nameOf(parent), describe(frameIn(window, parent))));
        if (!textFits(c.widget))
            faults.append(QStringLiteral("%1 %2 cuts its text").arg(nameOf(c.widget), describe(c.frame)));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Starting after i compares each pair once and never a control with itself.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls.at(i);
            const Control& b = controls.at(j);
            // Nested controls lie over each other by design, such as a spin box and the line edit
            // within it.
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            // Scrolled-away rows are clipped by their viewport; compare what shows.
            if (a.shown.intersects(b.shown))
                faults.append(QStringLiteral("%1 %2 overlaps %3 %4")
                                  .arg(nameOf(a.widget), describe(a.frame), nameOf(b.widget), describe(b.frame)));
        }
    }
    return faults;
}

}  // namespace testing_support
