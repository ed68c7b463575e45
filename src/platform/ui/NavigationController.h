#pragma once

#include <QList>
#include <QPointer>
#include <optional>

#include "platform/ui/ViewController.h"

class QLabel;

namespace platform {

class ClockAnimation;

// A stack of screens, of which the top one fills the view. Pushes slide the new screen
// in from the right, pops slide the top one out to the right. Owns every screen on
// its stack; a popped screen is deleted (deleteLater) once it has disappeared.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double slideDuration = 0.35;

    // Takes ownership of root.
    explicit NavigationController(ViewController* root, QObject* parent = nullptr);
    ~NavigationController() override;

    // Takes ownership of vc.
    void pushViewController(ViewController* vc, bool animated);
    // The popped screen, or nullptr when only the root is left.
    ViewController* popViewControllerAnimated(bool animated);
    // The popped screens, bottom to top.
    QList<ViewController*> popToRootViewControllerAnimated(bool animated);
    QList<ViewController*> popToViewController(ViewController* vc, bool animated);

    QList<ViewController*> viewControllers() const;  // bottom to top
    ViewController* topViewController() const;
    bool isTransitioning() const;

    // Screens carry bars of their own, so the bar only shows the top screen's title.
    // It shows or hides at once, animated or not.
    void setNavigationBarHidden(bool hidden, bool animated);
    bool isNavigationBarHidden() const;

    void loadView() override;
    void unloadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Rotation is the top screen's to decide and to carry out; every screen on the
    // stack follows the orientation, so one that comes back lays out for it.
    void setInterfaceOrientation(InterfaceOrientation orientation) override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override;

signals:
    // After each screen has appeared, the first one included.
    void didShowViewController(platform::ViewController* vc);

private:
    friend class ViewController;
    enum class Direction { Push, Pop };
    struct Transition {
        QPointer<ViewController> from;
        QPointer<ViewController> to;
        Direction direction;
        QList<QPointer<ViewController>> removed;
    };

    void adopt(ViewController* vc);
    void release(ViewController* vc);
    QList<ViewController*> popToIndex(qsizetype index, bool animated);
    void startTransition(ViewController* from, ViewController* to, Direction direction, bool animated,
                         const QList<ViewController*>& removed);
    void completeTransition();
    void finishRunningTransition();
    void slide(double progress);
    void layoutScreens();
    void areaResized();
    void updateNavigationBar();

    QList<ViewController*> m_stack;
    bool m_barHidden = false;
    QPointer<QWidget> m_bar;
    QPointer<QLabel> m_barTitle;
    QPointer<QWidget> m_area;
    std::optional<Transition> m_transition;
    QPointer<ClockAnimation> m_slide;
};

}  // namespace platform
