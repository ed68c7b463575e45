#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/InterfaceOrientation.h"

namespace platform {

class NavigationController;

// A screen: its view (loaded on first use, normally from an interface file) and the
// callbacks of its life: loading, appearing and disappearing, rotating. The
// controller owns its view.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(const QString& nibName = {}, QObject* parent = nullptr);
    ~ViewController() override;

    // Loads on first access: loadView() then viewDidLoad().
    QWidget* view();
    bool isViewLoaded() const;
    QString nibName() const;
    // Drops the view (viewDidUnload follows); the next view() loads it again. Refused
    // while the screen is shown. Nothing calls it on its own: a memory warning keeps
    // every view.
    virtual void unloadView();

    // Shown in the navigation bar of a navigation controller whose bar is visible.
    QString title() const;
    void setTitle(const QString& title);

    // The controller whose view is `widget` or holds it; nullptr when none does.
    static ViewController* controllerOf(const QWidget* widget);

    // Default: the interface file nibName() through UiLoader; a plain view if there is
    // none or it cannot be loaded. An override gives its view with setView().
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewDidUnload();
    // Called on the application's memory warning (after its delegate's).
    virtual void didReceiveMemoryWarning();
    // Called whenever the view changes size (every window resize, not only a turn
    // between portrait and landscape) and before it appears: lay the screen out from
    // view()->size() here.
    virtual void viewWillLayoutSubviews();
    // Also lays the screen out when `widget` (a part of the view that Qt sizes on its
    // own, such as a scroll view's viewport) changes size.
    void layoutWhenResized(QWidget* widget);
    // Escape and Alt+Left on a pushed screen, once closeWhatIsOpen() had nothing to
    // close. A screen with a back button overrides it with the steps its button runs.
    // Default: pops this screen when it is on a navigation stack above the root;
    // false when there is nowhere to go back to.
    virtual bool goBack();
    // Escape and Alt+Left ask the top screen this first: close what is open over the
    // screen (a menu, a sheet that is not a modal panel) and answer true, or false when
    // nothing is. A screen with such things overrides it and calls this one when none
    // is open. Default: asks the shown screens this one holds in its view, then cancels
    // the edit of the focused text field in the view (its text as it was before).
    virtual bool closeWhatIsOpen();

    // Containers (the window, a navigation controller, a screen that shows other
    // screens in its view) call these around showing or hiding this screen's view:
    // begin calls viewWillAppear / viewWillDisappear, end the matching did-callback.
    // A begin in the direction the screen is already going is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // From viewWillAppear until viewWillDisappear.
    bool isShown() const;

    // The navigation controller that holds this screen, or the one of the screen that
    // holds this one in its view (its QObject parent).
    NavigationController* navigationController() const;

    InterfaceOrientation interfaceOrientation() const;
    // Set by the window or container, without rotation callbacks.
    virtual void setInterfaceOrientation(InterfaceOrientation orientation);
    // Default: every orientation but PortraitUpsideDown.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from);

    // The object of view() (loaded if needed) named `name`; logs a clear line and
    // returns nullptr when there is none or it is of another class.
    template <class T>
    T* outlet(const char* name) const;

protected:
    // For loadView overrides; the controller takes ownership.
    void setView(QWidget* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class NavigationController;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    QObject* findOutlet(const char* name) const;
    void logWrongOutletClass(const char* name, const QObject* found, const char* wanted) const;
    QString describe() const;

    QString m_nibName;
    QString m_title;
    QPointer<QWidget> m_view;
    QList<QPointer<QWidget>> m_layoutSources;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    InterfaceOrientation m_orientation = InterfaceOrientation::Portrait;
    NavigationController* m_navigationController = nullptr;
    bool m_deletionPending = false;  // popped from a navigation stack
};

template <class T>
T* ViewController::outlet(const char* name) const
{
    QObject* found = findOutlet(name);
    if (!found)
        return nullptr;
    T* typed = qobject_cast<T*>(found);
    if (!typed)
        logWrongOutletClass(name, found, T::staticMetaObject.className());
    return typed;
}

}  // namespace platform
