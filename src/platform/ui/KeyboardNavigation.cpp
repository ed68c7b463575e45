/*
 * Watches the whole application's events and turns key presses into button clicks, focus moves or
 * steps back. eventFilter() hands each key press to keyPressed(), which looks for the topmost
 * modal panel first and the window's top screen second; a key it handles goes no further, any
 * other travels on to its receiver. Focus changes reach FieldEdit and the ring through
 * focusChanged(). Whether the ring shows depends on one flag, set by a key press and cleared by a
 * mouse press.
 */
#include "platform/ui/KeyboardNavigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/FieldEdit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Window.h"

namespace platform {

// A frame drawn around the focused control, above its siblings, never taking input.
class FocusRing : public QWidget {
public:
    FocusRing()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("keyboardFocusRing"));
    }

    // The ring becomes a sibling of its target, so the target's geometry is already in the right
    // coordinates: a control at (10, 10) of 100 x 40 gets a ring at (7, 7) of 106 x 46.
    void follow(QWidget* target)
    {
        m_target = target;
        QWidget* host = target ? target->parentWidget() : nullptr;
        if (!host) {
            hide();
            setParent(nullptr);
            return;
        }
        if (parentWidget() != host)
            setParent(host);
        setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin));
        raise();
        // Needed on each change of host, since setParent() hides a widget.
        show();
    }

    QWidget* target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xf2, 0xa5, 0x41), 2.0));
        // A pen 2 wide is centred on its outline; the inset of 1 keeps the whole stroke inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    static constexpr int margin = 3;
    QPointer<QWidget> m_target;
};

namespace {

bool isShownAndEnabled(const QWidget* widget)
{
    // isVisible() also needs every ancestor to be shown, so a button in a hidden panel does not
    // count.
    return widget && widget->isVisible() && widget->isEnabled();
}

bool isInside(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The screen the window shows on top: the top of its navigation stack, or its root.
ViewController* topScreen(const QWidget* receiver)
{
    auto* window = qobject_cast<Window*>(receiver ? receiver->window() : nullptr);
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (auto* navigation = qobject_cast<NavigationController*>(root))
        return navigation->isTransitioning() ? nullptr : navigation->topViewController();
    return root;
}

// Escape and Alt+Left: what the top screen has open closes first, then it goes back.
bool closeOrGoBack(const QWidget* receiver)
{
    ViewController* top = topScreen(receiver);
    if (!top)
        return false;
    if (top->closeWhatIsOpen())
        return true;
    const NavigationController* navigation = top->navigationController();
    // The root screen has nothing to go back to; false then leaves the key to its receiver.
    return navigation && navigation->viewControllers().size() > 1 && top->goBack();
}

bool press(QAbstractButton* button)
{
    if (!isShownAndEnabled(button))
        return false;
    button->click();
    return true;
}

}  // namespace

KeyboardNavigation::KeyboardNavigation() : m_ring(new FocusRing)
{
    m_ring->setParent(nullptr);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    // The ring changes parents as it follows the focus, so it is deleted here by hand. The pointer
    // is captured by value because the members are gone when destroyed() is emitted, and with the
    // ring as context the connection ends if the ring goes first.
    connect(this, &QObject::destroyed, m_ring, [ring = m_ring] { delete ring; });
}

void KeyboardNavigation::install()
{
    // Resets itself when the application object takes the filter with it, so a later application
    // can install its own.
    static QPointer<KeyboardNavigation> installed;
    if (installed || !qApp)
        return;
    installed = new KeyboardNavigation();
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

bool KeyboardNavigation::isPressKey(const QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad carries the keypad modifier, which must not count as one held down.
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Key events also pass through objects that are not widgets, such as the QWindow; these
        // are left alone.
        if (auto* receiver = qobject_cast<QWidget*>(watched)) {
            m_keyboardInUse = true;
            if (keyPressed(receiver, static_cast<QKeyEvent*>(event)))
                return true;
            // A control that had the focus before the first key sends no focus change, so the ring
            // is brought up here.
            focusChanged(QApplication::focusWidget());
        }
        break;
    case QEvent::MouseButtonPress:
        if (m_keyboardInUse) {
            m_keyboardInUse = false;
            m_ring->follow(nullptr);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The ring's own moves are events of the ring, not of the target, so this does not call
        // itself again.
        if (watched == m_ring->target())
            m_ring->follow(m_ring->target());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardNavigation::keyPressed(QWidget* receiver, QKeyEvent* event)
{
    PopPanel* panel = PopPanel::topModalPanel();
    QWidget* content = panel ? panel->content() : nullptr;
    QWidget* focused = receiver;  // a key goes to the focused widget first
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        // With a panel up, a focused button outside its content is not pressed; the key goes to
        // the panel's default button instead.
        if (auto* button = qobject_cast<QAbstractButton*>(focused); button && (!content || isInside(button, content)))
            return press(button);
        return panel && press(panel->defaultButton());
    case Qt::Key_Escape:
    case Qt::Key_Left:
        if (event->key() == Qt::Key_Left && modifiers != Qt::AltModifier)
            return false;
        if (panel) {
            press(panel->cancelButton());
            return true;  // a panel without one still keeps the key from the screen under it
        }
        return closeOrGoBack(receiver);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift+Tab normally arrives as Key_Backtab; Key_Tab with Shift held is also taken as
        // backward.
        return content && focusWithinPanel(content, event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    default:
        return false;
    }
}

bool KeyboardNavigation::focusWithinPanel(QWidget* content, bool forward)
{
    QList<QWidget*> chain;
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (isShownAndEnabled(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget != m_ring)
            chain.append(widget);
    }
    // Still handled when the panel has nothing to focus, or Tab would move the focus to the screen
    // under it.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Going back adds count - 1 instead of taking 1 away, so the index stays positive: from 0 of 3
    // it is (0 + 2) % 3 = 2. With the focus outside the chain, forward starts at the first control
    // and backward at the last.
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    chain.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void KeyboardNavigation::focusChanged(QWidget* now)
{
    FieldEdit::focusChanged(now);
    // The ring needs a parent widget to be drawn in, and shows only on controls that Tab can
    // reach.
    const bool ringed = m_keyboardInUse && now && now->parentWidget() && (now->focusPolicy() & Qt::TabFocus);
    m_ring->follow(ringed ? now : nullptr);
}

}  // namespace platform
