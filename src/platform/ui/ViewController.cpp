/*
 * Runs a screen's life: its view is made on first need, laid out again on resizes and dropped on
 * request, while a container reports appearing and disappearing. view() leads the loading:
 * loadView reaches setView, which tags the view with its controller and watches its events, and
 * viewDidLoad follows. Begin and end calls move a four-state appearance value; isShown() reads it,
 * and so decides whether unloadView may act and which held screens closeWhatIsOpen asks. Screens
 * held inside another are its QObject children, and navigationController() climbs that chain.
 */
#include "platform/ui/ViewController.h"

#include <QEvent>
#include <QLayout>

#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/FieldEdit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiLoader.h"

namespace platform {
namespace {

// The dynamic property by which a view names the controller that owns it.
constexpr char controllerProperty[] = "platformViewController";

}  // namespace

ViewController::ViewController(const QString& nibName, QObject* parent) : QObject(parent), m_nibName(nibName)
{
    // `this` as the context ends the connection with the controller, and the lambda calls the
    // virtual method, so an override is what runs.
    if (Application* application = Application::shared())
        connect(application, &Application::memoryWarning, this, [this] { didReceiveMemoryWarning(); });
}

ViewController::~ViewController()
{
    // The QPointer is null if a parent widget has already deleted the view, and deleting null does
    // nothing.
    delete m_view;
}

QWidget* ViewController::view()
{
    if (!m_view) {
        // An override must not call view() before setView(): m_view is still null then, and
        // loading would start again without end.
        loadView();
        if (!m_view)
            setView(new QWidget);
        // m_view is set by now, so view() and outlet() can be used inside viewDidLoad.
        viewDidLoad();
    }
    return m_view;
}

bool ViewController::isViewLoaded() const
{
    return !m_view.isNull();
}

QString ViewController::nibName() const
{
    return m_nibName;
}

void ViewController::unloadView()
{
    if (!m_view)
        return;
    if (isShown()) {
        log(QStringLiteral("The view of %1 is shown and stays loaded").arg(describe()));
        return;
    }
    // Deleting the widget clears the QPointer, so viewDidUnload already sees isViewLoaded() as
    // false.
    delete m_view;
    viewDidUnload();
}

QString ViewController::title() const
{
    return m_title;
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    // The member and not navigationController(): a screen held inside another does not refresh the
    // bar of the outer screen's stack.
    if (m_navigationController)
        m_navigationController->updateNavigationBar();
}

ViewController* ViewController::controllerOf(const QWidget* widget)
{
    // The nearest tagged widget wins, so a widget in a held screen's view gives that screen and
    // not the one around it.
    for (; widget; widget = widget->parentWidget()) {
        if (auto* controller = qobject_cast<ViewController*>(widget->property(controllerProperty).value<QObject*>()))
            return controller;
    }
    return nullptr;
}

void ViewController::setView(QWidget* view)
{
    // Setting the same view again must stop here, or the delete below would destroy the view being
    // set.
    if (m_view == view)
        return;
    delete m_view;
    m_view = view;
    if (view) {
        view->setProperty(controllerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        view->installEventFilter(this);
    }
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* view = m_view;
    if (view && watched == view && event->type() == QEvent::Resize) {
        // The view's own layout would follow only after this filter; the screen lays
        // out from its children's new sizes.
        if (QLayout* layout = view->layout())
            layout->setGeometry(view->rect());
        viewWillLayoutSubviews();
    } else if (event->type() == QEvent::Resize && m_layoutSources.contains(qobject_cast<QWidget*>(watched))) {
        viewWillLayoutSubviews();
    }
    // Both branches end here, so the resize still goes on to the widget after the screen is laid
    // out.
    return QObject::eventFilter(watched, event);
}

void ViewController::layoutWhenResized(QWidget* widget)
{
    // Widgets destroyed since the last call have left null pointers behind; they are dropped
    // before the search.
    m_layoutSources.removeAll(nullptr);
    if (!widget || m_layoutSources.contains(widget))
        return;
    m_layoutSources.append(widget);
    widget->installEventFilter(this);
}

void ViewController::viewWillLayoutSubviews() {}

bool ViewController::goBack()
{
    NavigationController* navigation = m_navigationController;
    // On a stack of A and B, B pops itself, while A gets false both as the covered screen now and
    // as the lone root later.
    if (!navigation || navigation->viewControllers().size() < 2 || navigation->topViewController() != this)
        return false;
    navigation->popViewControllerAnimated(true);
    return true;
}

bool ViewController::closeWhatIsOpen()
{
    // Each held screen asks its own children in turn, so direct children suffice. The first one
    // that closes something ends the search, and one key press closes one thing.
    for (ViewController* held : findChildren<ViewController*>(Qt::FindDirectChildrenOnly)) {
        if (held->isShown() && held->closeWhatIsOpen())
            return true;
    }
    return FieldEdit::cancel(m_view);
}

void ViewController::loadView()
{
    // An empty name or a failed load leaves m_view null, and view() then supplies a plain widget.
    if (!m_nibName.isEmpty())
        setView(UiLoader::load(m_nibName));
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewDidUnload() {}
void ViewController::didReceiveMemoryWarning() {}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Appearing counts as shown, so a second begin(true) is ignored, while begin(false) turns the
    // screen round halfway: viewWillDisappear runs and the end call gives viewDidDisappear, with
    // no viewDidAppear in between.
    if (appearing == isShown())
        return;
    // Set before the callbacks, so isShown() is already true in viewWillAppear and already false
    // in viewWillDisappear.
    m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    m_transitionAnimated = animated;
    if (appearing) {
        viewWillAppear(animated);
        // This call does not load a view; without one there is nothing to lay out.
        if (m_view)
            viewWillLayoutSubviews();
    }
    else
        viewWillDisappear(animated);
}

void ViewController::endAppearanceTransition()
{
    // An end without an open begin finds a settled state, matches neither branch and does nothing.
    // The state settles before the callback, so a begin made from inside it starts properly.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

bool ViewController::isShown() const
{
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

NavigationController* ViewController::navigationController() const
{
    if (m_navigationController)
        return m_navigationController;
    // Climbs one holder at a time and ends with null at a parent that is not a ViewController.
    const auto* holder = qobject_cast<const ViewController*>(parent());
    return holder ? holder->navigationController() : nullptr;
}

InterfaceOrientation ViewController::interfaceOrientation() const
{
    return m_orientation;
}

void ViewController::setInterfaceOrientation(InterfaceOrientation orientation)
{
    m_orientation = orientation;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation != InterfaceOrientation::PortraitUpsideDown;
}

void ViewController::willRotateToInterfaceOrientation(InterfaceOrientation, double) {}
void ViewController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) {}
void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) {}

QObject* ViewController::findOutlet(const char* name) const
{
    // Outlets are read from the screen's own code, which treats them as part of the
    // loaded view; loading it here is what the first view() would do anyway.
    QWidget* root = const_cast<ViewController*>(this)->view();
    const QString objectName = QString::fromLatin1(name);
    // findChild searches descendants only, so the root's own name is compared apart.
    if (root->objectName() == objectName)
        return root;
    if (QObject* found = root->findChild<QObject*>(objectName))
        return found;
    log(QStringLiteral("Outlet %1 not found in %2").arg(objectName, describe()));
    return nullptr;
}

void ViewController::logWrongOutletClass(const char* name, const QObject* found, const char* wanted) const
{
    log(QStringLiteral("Outlet %1 in %2 is a %3, not a %4")
            .arg(QString::fromLatin1(name), describe(), QString::fromLatin1(found->metaObject()->className()),
                 QString::fromLatin1(wanted)));
}

QString ViewController::describe() const
{
    // The class name comes from the meta-object: a subclass without Q_OBJECT is reported under its
    // nearest base that has it.
    return m_nibName.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_nibName;
}

}  // namespace platform
