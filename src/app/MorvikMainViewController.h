#pragma once

#include "platform/ui/ViewController.h"

class MorvikAppDelegate;
class QLabel;
class QPushButton;

// The app's first screen, root of the navigation controller.
class MorvikMainViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit MorvikMainViewController(QObject* parent = nullptr);

    MorvikAppDelegate* app() const { return m_app; }
    void setApp(MorvikAppDelegate* app) { m_app = app; }
    // True until the end of the first appearance, which is the app's start.
    bool justEntered() const { return m_justEntered; }
    void setJustEntered(bool justEntered) { m_justEntered = justEntered; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

private:
    MorvikAppDelegate* m_app = nullptr;
    bool m_justEntered = false;
};
