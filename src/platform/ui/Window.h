#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "platform/ui/InterfaceOrientation.h"

namespace platform {

class ViewController;

// The app's one window. Its root screen's view fills it; a resize that turns its shape
// between portrait and landscape rotates the root screen, if the screen agrees.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr double rotationDuration = 0.3;
    static constexpr QSize defaultSize{360, 640};  // the size the interface files are drawn for

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The controller is not owned; its view is shown in the window while it is root.
    void setRootViewController(ViewController* vc);
    ViewController* rootViewController() const;

    void setBackgroundColor(const QColor& color);
    // Shows and activates the window, and has the application watch it for the life cycle.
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

private:
    void layoutRoot();
    void detachRootView();

    QPointer<ViewController> m_root;
    QMetaObject::Connection m_shownConnection;
};

}  // namespace platform
