#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"

class MorvikCaptureThread;

namespace capture_menu_testing {

// The capture screen with its real menu, pushed over a plain screen in a shown
// navigation controller, on synthetic cameras, with a real store and real files and
// time on a ManualClock. A capture still running at the end is stopped.
class MenuScreen : public ::testing::Test {
protected:
    MenuScreen();
    ~MenuScreen() override;

    void setSetting(const QString& key, const QVariant& value);
    // A press and a release on the item (or at points of the menu).
    void tap(int item);
    void press(QPoint at);
    void moveTo(QPoint at);
    void release(QPoint at);
    QPoint centreOf(int item) const;

    // Moves time on, serving the capture thread between steps.
    void advance(double seconds);
    // Until the capture thread waits again with no still outstanding.
    void settle();
    std::shared_ptr<MorvikCaptureThread> thread() const;
    bool screenIsShown() const;
    // Panels and alerts over the screen now, by class.
    template <class T>
    QList<T*> shownOnScreen() const
    {
        MorvikCaptureViewController* shown = screen.data();
        return shown ? shown->view()->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly) : QList<T*>();
    }
    QString label(int item) const;
    QString projectsFolder() const;

    platform::ManualClock clock;
    platform::ViewController* below;  // the navigation controller's
    platform::NavigationController navigation;
    QPointer<MorvikCaptureViewController> screen;  // the navigation controller's
    MorvikCaptureMenu* menu = nullptr;

private:
    QStringList m_changedSettings;
    std::shared_ptr<MorvikCaptureThread> m_lastThread;
};

}  // namespace capture_menu_testing
