#pragma once

#include <QList>

#include "platform/net/AsyncImageView.h"
#include "online/MorvikRatingWidgetProtocol.h"
#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikRowMenu.h"
#include "widgets/MorvikWeakDelegate.h"

#include <QPushButton>

class QAbstractButton;
class QLabel;


// The star panel of the online gallery ("WidgetOnlineRating"): the clip's thumbnail,
// five stars and Confirm, which stays disabled until a star is chosen, and Dismiss.
// Confirm tells the delegate the stars; both buttons then pop the panel out. A row
// menu as delegate is kept alive by the panel until it has gone.
class MorvikWidgetOnlineRating : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetOnlineRating";
    static constexpr int confirmTag = 1;

    explicit MorvikWidgetOnlineRating(QWidget* parent = nullptr);
    // The file's last top-level object, loaded afresh; null (logged) when it is missing.
    static MorvikWidgetOnlineRating* create();

    QLabel* contentTitle() const { return m_contentTitle; }
    QList<QPushButton*> stars() const { return m_stars; }
    QPushButton* rateButton() const { return m_rateButton; }
    QPushButton* dismissButton() const { return m_dismissButton; }
    QLabel* confirmLabel() const { return m_confirmLabel; }
    QLabel* dismissLabel() const { return m_dismissLabel; }
    platform::net::AsyncImageView* thumbView() const { return m_thumbView; }

    MorvikRatingWidgetProtocol* delegate() const { return m_delegate.get(); }
    void setDelegate(MorvikRatingWidgetProtocol* delegate);
    int chosenRating() const { return m_rating; }

    void selectRatingHandler(QAbstractButton* star);
    void dismissWidgetWithAction(QAbstractButton* button);

protected:
    void awakeFromInterfaceFile() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_contentTitle = nullptr;
    QList<QPushButton*> m_stars;
    QPushButton* m_rateButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QLabel* m_dismissLabel = nullptr;
    platform::net::AsyncImageView* m_thumbView = nullptr;
    MorvikWeakDelegate<MorvikRatingWidgetProtocol> m_delegate;
    MorvikRowMenu::Hold m_menuHold;
    int m_rating = 0;
};
