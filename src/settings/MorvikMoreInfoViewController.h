#pragma once

#include <QPointer>

#include "settings/MorvikReadingScreen.h"

class QPushButton;

// The information and licence text ("ViewInfo").
class MorvikMoreInfoViewController : public MorvikReadingScreen {
    Q_OBJECT
public:
    explicit MorvikMoreInfoViewController(QObject* parent = nullptr);

    QPushButton* backButton();
    // The back button's action: pops the screen.
    void tapHomeHandler();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // The screen view's width by the content's height.
    QSize contentSize() override;

private:
    QPointer<QPushButton> m_backButton;
};
