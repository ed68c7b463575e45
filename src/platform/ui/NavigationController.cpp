/*
 * Keeps a stack of screens and shows its last one in an area below an optional bar. A push or pop
 * first finishes a running slide, then changes the stack at once, and after that starts a
 * transition if this controller is on show, or else only lays the screens out. startTransition()
 * opens the appearance calls of both screens and completeTransition() closes them, either directly
 * or when the slide's animation ends. Popped screens stay alive until that point and are then
 * deleted from the event loop.
 */
#include "platform/ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/ui/ClockAnimation.h"

namespace platform {
namespace {

constexpr int navigationBarHeight = 44;

// The part of the navigation view that the screens fill; reports its resizes so that
// the screens (or the two of a running slide) follow.
class ScreenArea : public QWidget {
public:
    explicit ScreenArea(std::function<void()> resized) : m_resized(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Called after the base class, when the area already has its new size.
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

}  // namespace

NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController({}, parent)
{
    if (!root) {
        log(QStringLiteral("Navigation controller made without a root screen"));
        // The stack stays empty, so users of topViewController() must allow for null.
        return;
    }
    adopt(root);
    m_stack.append(root);
}

NavigationController::~NavigationController()
{
    // Each screen first, so that its view goes with it rather than with this view; the
    // popped ones still waiting for their deletion too, or their views would go from
    // under them (and under what a screen watches in its view).
    const QList<ViewController*> stack = std::exchange(m_stack, {});
    // The member was emptied first, so the destroyed handlers from adopt() do not change the list
    // being walked.
    qDeleteAll(stack);
    // Guarded, so that a screen deleted along with an earlier one is not deleted twice.
    QList<QPointer<ViewController>> popped;
    for (ViewController* screen : findChildren<ViewController*>(Qt::FindDirectChildrenOnly)) {
        if (screen->m_deletionPending)
            popped.append(screen);
    }
    for (const QPointer<ViewController>& screen : popped)
        delete screen.data();
}

void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc) {
        log(QStringLiteral("Cannot push an empty screen"));
        return;
    }
    // A popped screen already waits for its deletion; pushed again, it would be deleted while on
    // the stack.
    if (m_stack.contains(vc) || vc->m_deletionPending) {
        log(QStringLiteral("Screen %1 is on the navigation stack or was popped from it").arg(vc->describe()));
        return;
    }
    // Comes before the top is read: ending a slide runs callbacks, and only one transition is kept
    // at a time.
    finishRunningTransition();
    ViewController* from = topViewController();
    adopt(vc);
    m_stack.append(vc);
    updateNavigationBar();
    // Off screen, no appearance calls are made here; viewWillAppear() makes them for whichever
    // screen is on top by then.
    if (isShown() && isViewLoaded())
        startTransition(from, vc, Direction::Push, animated, {});
    else
        layoutScreens();
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    finishRunningTransition();
    // Checked after the running slide has ended, since its callbacks may have changed the stack.
    if (m_stack.size() < 2)
        return nullptr;
    return popToIndex(m_stack.size() - 2, animated).value(0);
}

QList<ViewController*> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    finishRunningTransition();
    return popToIndex(0, animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc, bool animated)
{
    finishRunningTransition();
    const qsizetype index = m_stack.indexOf(vc);
    if (index < 0) {
        log(QStringLiteral("Cannot pop to a screen that is not on the navigation stack"));
        return {};
    }
    return popToIndex(index, animated);
}

// Keeps the screens up to `index` and drops the rest. With A, B, C, D and index 1 the slide goes
// from D to B; C is dropped without appearance calls. The returned screens are deleted later,
// after the slide or from the next event loop pass, so callers must not hold on to them.
QList<ViewController*> NavigationController::popToIndex(qsizetype index, bool animated)
{
    const QList<ViewController*> removed = m_stack.mid(index + 1);
    if (removed.isEmpty())
        return {};
    ViewController* from = m_stack.last();
    m_stack.resize(index + 1);
    ViewController* to = m_stack.last();
    updateNavigationBar();
    if (isShown() && isViewLoaded()) {
        startTransition(from, to, Direction::Pop, animated, removed);
    } else {
        for (ViewController* vc : removed)
            release(vc);
        layoutScreens();
    }
    return removed;
}

QList<ViewController*> NavigationController::viewControllers() const
{
    return m_stack;
}

ViewController* NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

bool NavigationController::isTransitioning() const
{
    return m_transition.has_value();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/)
{
    // Kept even without a bar, since loadView() reads it when it builds one.
    m_barHidden = hidden;
    if (QWidget* bar = m_bar) {
        bar->setVisible(!hidden);
        // At once rather than on the next event loop pass: the screens may lay
        // themselves out right after this.
        if (QLayout* layout = view()->layout())
            layout->activate();
    }
}

bool NavigationController::isNavigationBarHidden() const
{
    return m_barHidden;
}

void NavigationController::loadView()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("navigationBar"));
    bar->setFixedHeight(navigationBarHeight);
    auto* barLayout = new QHBoxLayout(bar);
    auto* title = new QLabel(bar);
    title->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(title);
    bar->setVisible(!m_barHidden);
    layout->addWidget(bar);

    auto* area = new ScreenArea([this] { areaResized(); });
    layout->addWidget(area, 1);

    // Set before the calls below, as updateNavigationBar() and layoutScreens() do nothing while
    // these are null.
    m_bar = bar;
    m_barTitle = title;
    m_area = area;
    setView(root);
    updateNavigationBar();
    layoutScreens();
}

void NavigationController::unloadView()
{
    if (!isShown()) {
        // The screens' views sit in this view's area, so they are unloaded before the view that
        // holds them.
        for (ViewController* vc : m_stack)
            vc->unloadView();
    }
    ViewController::unloadView();
}

void NavigationController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Only the top screen hears that this controller appears or disappears; the covered ones were
    // told when they were covered.
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_transition)
        return;  // a push or pop started meanwhile; its end completes the top's appearance
    if (ViewController* top = topViewController()) {
        top->endAppearanceTransition();
        emit didShowViewController(top);
    }
}

void NavigationController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Lets both screens of a slide get their closing calls before the top one starts to disappear.
    finishRunningTransition();
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (ViewController* top = topViewController())
        top->endAppearanceTransition();
}

void NavigationController::setInterfaceOrientation(InterfaceOrientation orientation)
{
    ViewController::setInterfaceOrientation(orientation);
    // Covered screens are told too, so a pop finds them in the current orientation; the rotation
    // callbacks below go to the top screen alone.
    for (ViewController* vc : m_stack)
        vc->setInterfaceOrientation(orientation);
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    ViewController* top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

void NavigationController::willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration)
{
    if (ViewController* top = topViewController())
        top->willRotateToInterfaceOrientation(orientation, duration);
}

void NavigationController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation,
                                                                     double duration)
{
    if (ViewController* top = topViewController())
        top->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void NavigationController::didRotateFromInterfaceOrientation(InterfaceOrientation from)
{
    if (ViewController* top = topViewController())
        top->didRotateFromInterfaceOrientation(from);
}

// Makes this controller the owner of the screen through the QObject parent.
void NavigationController::adopt(ViewController* vc)
{
    vc->setParent(this);
    vc->m_navigationController = this;
    vc->setInterfaceOrientation(interfaceOrientation());
    // A screen deleted from outside leaves the stack rather than dangling on it.
    connect(vc, &QObject::destroyed, this, [this](QObject* gone) {
        // Compares addresses only: when destroyed() is emitted, the ViewController part of the
        // object is already gone.
        m_stack.removeIf([gone](ViewController* screen) { return screen == gone; });
    });
}

// The deletion is deferred because a screen may pop itself and still be running its own code. The
// flag keeps it from being pushed again and lets the destructor find it.
void NavigationController::release(ViewController* vc)
{
    vc->m_navigationController = nullptr;
    vc->m_deletionPending = true;
    vc->deleteLater();
}

void NavigationController::startTransition(ViewController* from, ViewController* to, Direction direction,
                                           bool animated, const QList<ViewController*>& removed)
{
    QWidget* toView = to->view();  // loads (viewDidLoad) before the appearance callbacks
    if (from)
        from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);

    Transition transition{from, to, direction, {}};
    for (ViewController* vc : removed)
        transition.removed.append(vc);
    // Must be set before the slide or completeTransition(), which both return early without it.
    m_transition = transition;

    // Moved only when needed, since setParent() hides the widget; the show() below undoes that.
    if (toView->parentWidget() != m_area)
        toView->setParent(m_area);
    toView->raise();
    toView->show();
    if (!animated || !from) {
        completeTransition();
        return;
    }
    auto* animation = new ClockAnimation(slideDuration, {0.0, 1.0},
                                         [this](const QVariant& progress) { slide(progress.toDouble()); }, this);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setFinished([this] { completeTransition(); });
    m_slide = animation;
    // Applies 0.0 at once, which puts the incoming screen beside the area before the next paint.
    animation->start();
}

void NavigationController::completeTransition()
{
    if (!m_transition)
        return;
    // Copied and cleared before any callback runs, so that a screen which pushes or pops from one
    // starts its own transition without this one overwriting it.
    const Transition transition = *m_transition;
    m_transition.reset();
    if (ClockAnimation* animation = m_slide) {
        animation->stop();
        // Deferred, because this call usually comes from the animation's own finished callback.
        animation->deleteLater();
        m_slide = nullptr;
    }
    // Done before the closing calls, so that the screens already see the final geometry in them.
    layoutScreens();
    if (transition.from)
        transition.from->endAppearanceTransition();
    if (transition.to)
        transition.to->endAppearanceTransition();
    // Last of the screens' steps, since on a pop the outgoing screen is one of these and still
    // needs its closing call.
    for (const QPointer<ViewController>& vc : transition.removed) {
        if (vc)
            release(vc);
    }
    if (transition.to)
        emit didShowViewController(transition.to);
}

// finish() applies 1.0 and calls completeTransition() before it returns. An unanimated transition
// has no slide to finish, as it completes inside startTransition().
void NavigationController::finishRunningTransition()
{
    if (ClockAnimation* animation = m_slide)
        animation->finish();
}

// Places both screens edge to edge. In an area 400 wide at progress 0.25, a push has the new
// screen at 300 and the old one at -100; a pop has the old one at 100 and the one below at -300.
void NavigationController::slide(double progress)
{
    const QWidget* area = m_area;
    if (!m_transition || !area)
        return;
    const int width = area->width();
    const int height = area->height();
    const auto place = [width, height](ViewController* vc, double x) {
        // Asks first, because view() would load a view that is not there.
        if (vc && vc->isViewLoaded())
            vc->view()->setGeometry(int(std::lround(x)), 0, width, height);
    };
    if (m_transition->direction == Direction::Push) {
        place(m_transition->to, width * (1.0 - progress));
        place(m_transition->from, -width * progress);
    } else {
        place(m_transition->from, width * progress);
        place(m_transition->to, -width * (1.0 - progress));
    }
}

void NavigationController::layoutScreens()
{
    QWidget* area = m_area;
    if (!area)
        return;
    ViewController* top = topViewController();
    // Loads the top screen's view if need be; the other views are only hidden and stay in the
    // area.
    QWidget* topView = top ? top->view() : nullptr;
    // Direct children only: what a screen hides or shows inside its own view is left as it is.
    for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != topView)
            child->hide();
    }
    if (!topView)
        return;
    if (topView->parentWidget() != area)
        topView->setParent(area);
    topView->setGeometry(area->rect());
    topView->show();
}

void NavigationController::areaResized()
{
    if (const ClockAnimation* animation = m_slide)
        slide(animation->currentValue().toDouble());
    else
        layoutScreens();
}

void NavigationController::updateNavigationBar()
{
    // Null until loadView() has made the bar, which then fills in the title itself.
    if (QLabel* title = m_barTitle) {
        const ViewController* top = topViewController();
        title->setText(top ? top->title() : QString());
    }
}

}  // namespace platform
