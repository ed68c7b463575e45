#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "platform/ui/InterfaceOrientation.h"

namespace platform {

class ViewController;

// The app's one window. Its root screen's view fills it and lays itself out on every
// resize; a resize that turns its shape between portrait and landscape also rotates
// the root screen, if the screen agrees. It is never smaller than the smallest screen
// the interface files are drawn for (320 x 480 in portrait, 480 x 320 in landscape),
// remembers its size and place across runs once shown with makeKeyAndVisible, and
// quits the app on Ctrl+Q (through the normal termination).
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr double rotationDuration = 0.3;
    static constexpr QSize defaultSize{360, 640};  // the size the interface files are drawn for
    static constexpr QSize minimumPortraitSize{320, 480};
    // The least size for a shape: portrait when taller than wide.
    static QSize minimumSizeFor(const QSize& size);

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The controller is not owned; its view is shown in the window while it is root.
    void setRootViewController(ViewController* vc);
    ViewController* rootViewController() const;

    void setBackgroundColor(const QColor& color);
    // Puts the window where it was at the end of the last run, shows and activates it.
    void makeKeyAndVisible();

    // The root screen's orientation (which lags the shape while the screen refuses to
    // turn); the shape's when there is no root.
    InterfaceOrientation interfaceOrientation() const;

    // Turns the root screen to the window's shape when they differ and it agrees.
    // Called on resizes and after a navigation root shows a screen.
    void attemptRotationToWindowShape();

signals:
    void rootViewControllerChanged(platform::ViewController* vc);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutRoot();
    void detachRootView();
    void restorePlacement();
    void savePlacement() const;

    QPointer<ViewController> m_root;
    QMetaObject::Connection m_shownConnection;
    bool m_remembersPlacement = false;
};

}  // namespace platform
