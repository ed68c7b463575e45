#pragma once

#include <QPointer>

#include "settings/MorvikReadingScreen.h"

class QPushButton;

// The frequently asked questions ("ViewFaq").
class MorvikFaqViewController : public MorvikReadingScreen {
    Q_OBJECT
public:
    static constexpr int contentBottomMargin = 10;

    explicit MorvikFaqViewController(QObject* parent = nullptr);

    QPushButton* navBack() const;
    // The back button's action: pops the screen.
    void backHandler();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // The scroll view's width by the content's height plus the margin.
    QSize contentSize() override;

private:
    QPointer<QPushButton> m_navBack;
};
