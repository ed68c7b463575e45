#pragma once

#include <QPointer>
#include <QSize>

#include "platform/ui/ViewController.h"

class QLabel;
class QScrollArea;

// A read-only screen reached from the settings list. Its interface file holds the
// screen's view, then one long content view, which is shown inside the view's
// scroll view ("scrollView") under the screen's own bar ("navItem").
class MorvikReadingScreen : public platform::ViewController {
    Q_OBJECT
public:
    QScrollArea* scrollView() const;
    QWidget* contentView() const;
    QLabel* navItem() const;

    // The first object of the file is the view; the second is kept as the content.
    void loadView() override;
    // Adds the content to the scroll view and sizes the scroll content (contentSize()).
    void viewDidLoad() override;
    void viewDidUnload() override;
    // The content takes the scroll view's width (its texts wrap again) on every resize.
    void viewWillLayoutSubviews() override;
    // The back button's step: one screen back.
    bool goBack() override;

protected:
    MorvikReadingScreen(const QString& interfaceFile, QObject* parent);
    // The scroll content's size once the content view is in the scroll view.
    virtual QSize contentSize() = 0;
    void popScreen();

private:
    QPointer<QWidget> m_content;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QLabel> m_navItem;
};
