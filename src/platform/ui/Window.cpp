/*
 * Keeps a root screen's view filling the window and turns window events into that screen's
 * callbacks. A resize first enforces the least size, then rotates the root if the shape changed,
 * then gives its view the whole area. The view is only borrowed: a change of root or the window's
 * end takes it out of the child list, so it stays with its controller. Placement is saved on close
 * and on quit, but only after restorePlacement has run.
 */
#include "platform/ui/Window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QPalette>
#include <QResizeEvent>
#include <QSettings>

#include "platform/core/Bundle.h"
#include "platform/ui/KeyboardNavigation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace platform {

Window::Window(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(Bundle::infoValue(QStringLiteral("CFBundleName")).toString());
    if (const QString icon = QStringLiteral(":/images/AppIcon.svg"); QFile::exists(icon))
        setWindowIcon(QIcon(icon));
    resize(defaultSize);
    // Qt takes one least size for both shapes; resizeEvent holds each shape to its own.
    setMinimumSize(minimumPortraitSize.width(), minimumPortraitSize.width());
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    // Works while another window of the application has the focus, too; the action has to be added
    // to a widget for its shortcut to be live.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    // Queued, so the quit runs from the event loop after the key press has been handled.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    addAction(quit);
    KeyboardNavigation::install();
}

// 300 x 500 is portrait and gives 320 x 480; 600 x 300 is landscape and gives 480 x 320.
QSize Window::minimumSizeFor(const QSize& size)
{
    return isPortrait(orientationForSize(size)) ? minimumPortraitSize : minimumPortraitSize.transposed();
}

Window::~Window()
{
    // The view belongs to its controller, which may outlive the window.
    detachRootView();
}

void Window::setRootViewController(ViewController* vc)
{
    if (vc == m_root)
        return;
    // Read once, so the begin and end calls below stay paired.
    const bool visible = isVisible();
    ViewController* old = m_root;
    if (old) {
        // Otherwise the old navigation controller would go on triggering rotation attempts for a
        // root that is not its own.
        disconnect(m_shownConnection);
        if (visible)
            old->beginAppearanceTransition(false, false);
        detachRootView();
    }
    m_root = vc;
    if (vc) {
        // Loaded before the appearance begins, because beginAppearanceTransition lays out only a
        // view that exists.
        QWidget* view = vc->view();
        attemptRotationToWindowShape();  // not shown yet: takes the shape without callbacks
        if (visible)
            vc->beginAppearanceTransition(true, false);
        // A change of parent leaves the view hidden, hence the show() below; it gets its geometry
        // first and so is not shown at a stale size.
        view->setParent(this);
        layoutRoot();
        view->show();
        // A screen newly shown on the stack may accept a turn the one before it refused, so each
        // showing tries again.
        if (auto* navigation = qobject_cast<NavigationController*>(vc)) {
            m_shownConnection = connect(navigation, &NavigationController::didShowViewController, this,
                                        &Window::attemptRotationToWindowShape);
        }
    }
    // The did-callbacks wait until both views have changed places. In a hidden window none run
    // here; showEvent makes the new root appear later.
    if (old && visible)
        old->endAppearanceTransition();
    if (vc && visible)
        vc->endAppearanceTransition();
    emit rootViewControllerChanged(vc);
}

ViewController* Window::rootViewController() const
{
    return m_root;
}

void Window::setBackgroundColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
    setAutoFillBackground(true);
}

void Window::makeKeyAndVisible()
{
    // Before show(), so the window opens in its old place instead of jumping there.
    restorePlacement();
    show();
    raise();
    activateWindow();
}

InterfaceOrientation Window::interfaceOrientation() const
{
    const ViewController* root = m_root;
    return root ? root->interfaceOrientation() : orientationForSize(size());
}

void Window::attemptRotationToWindowShape()
{
    ViewController* root = m_root;
    if (!root)
        return;
    const InterfaceOrientation target = orientationForSize(size());
    const InterfaceOrientation from = root->interfaceOrientation();
    // Only a change between portrait and landscape counts, not one between the two landscapes.
    // After a refusal the root keeps its orientation, so the next resize asks again.
    if (isPortrait(target) == isPortrait(from) || !root->shouldAutorotateToInterfaceOrientation(target))
        return;
    if (!root->isShown()) {
        root->setInterfaceOrientation(target);
        return;
    }
    // The order is the contract: will sees the old orientation, then the new one is set and the
    // view resized, and the last two calls see the result. All of it runs at once; the duration is
    // just handed on.
    root->willRotateToInterfaceOrientation(target, rotationDuration);
    root->setInterfaceOrientation(target);
    layoutRoot();
    root->willAnimateRotationToInterfaceOrientation(target, rotationDuration);
    root->didRotateFromInterfaceOrientation(from);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // expandedTo takes the larger value on each side: 600 x 300 becomes 600 x 320. Growing this
    // way keeps the shape, so the event from the second resize passes this check.
    const QSize least = event->size().expandedTo(minimumSizeFor(event->size()));
    if (least != event->size()) {
        resize(least);  // lays out from there
        return;
    }
    // Rotation first: willRotate still sees the root's view at its old size.
    attemptRotationToWindowShape();
    // Needed even after an attempted turn, which lays nothing out when the shape stayed the same
    // or the screen refused.
    layoutRoot();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing makes the root appear; a window restored from the
    // background finds it shown already.
    ViewController* root = m_root;
    if (root && !root->isShown()) {
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    savePlacement();
    QWidget::closeEvent(event);
}

namespace {
// Apart from the user's settings: ~/.config/Morvik/Window.conf.
class PlacementSettings : public QSettings {
public:
    PlacementSettings() : QSettings(NativeFormat, UserScope, QStringLiteral("Morvik"), QStringLiteral("Window")) {}
};
const QString placementKey = QStringLiteral("geometry");
}  // namespace

void Window::restorePlacement()
{
    // A window shown without makeKeyAndVisible leaves this false, so closing it does not overwrite
    // the saved placement.
    m_remembersPlacement = true;
    const QByteArray saved = PlacementSettings().value(placementKey).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);  // Qt moves a window that would be off every screen back onto one
    // UniqueConnection keeps repeated calls of makeKeyAndVisible from adding a save each.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Window::savePlacement, Qt::UniqueConnection);
}

void Window::savePlacement() const
{
    if (m_remembersPlacement)
        PlacementSettings().setValue(placementKey, saveGeometry());
}

void Window::layoutRoot()
{
    ViewController* root = m_root;
    // Asking isViewLoaded() first matters, since view() would load a missing view just to size it.
    if (root && root->isViewLoaded())
        root->view()->setGeometry(rect());
}

void Window::detachRootView()
{
    ViewController* root = m_root;
    // A view that has meanwhile been given another parent is left where it is.
    if (root && root->isViewLoaded() && root->view()->parentWidget() == this) {
        root->view()->hide();
        root->view()->setParent(nullptr);
    }
}

}  // namespace platform
