#pragma once

#include <QString>

#include "widgets/MorvikAlertProtocol.h"
#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikWeakDelegate.h"

class QAbstractButton;
class QLabel;
class QPushButton;

// The app's modal alert. An owner builds one with initWithStyle, sets its texts (and,
// to hear the answer, a delegate and a response code), sets its geometry to the host
// view's and adds it last (platform::addSubview, or setParent and show), since adding
// starts the pop-in that fits the texts set by then. The host owns it from then on;
// it removes and deletes itself after the pop-out that follows a press.
//
// Styles ("WidgetAlert", object index = style): 0 one button; 1 firstButton (code 1,
// the confirming one) and secondButton; 2 firstButton 1, secondButton 2, thirdButton
// 0, laid out as drawn; 4 the rating prompt with its own texts, "Rate Now" (code 1)
// and "Later"; 6 one button under a long message. Styles 0, 1, 4 and 6 fit the
// message between 13 and 8 points and the first button to its title at pop-in.
class MorvikWidgetAlert : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetAlert";
    static constexpr int rateStyle = 4;
    static constexpr int rateUserValue = 14;  // stored under "userrate" after "Rate Now"

    // Made by the interface-file loader; owners use initWithStyle.
    explicit MorvikWidgetAlert(QWidget* parent = nullptr);
    ~MorvikWidgetAlert() override;

    // The alert of that style, loaded afresh, without a parent; null (logged) when the
    // file has no alert there. Becomes the current alert style of all alerts.
    static MorvikWidgetAlert* initWithStyle(int style);

    // The one-button alert most failures use: title, message and "Ok", no delegate.
    // Null (logged) when the interface file has none; the owner adds it to its view.
    static MorvikWidgetAlert* initWithMessage(const QString& title, const QString& message);

    // A button title as most owners write it: "  %1".
    static QString buttonTitle(const QString& title);

    // Where the style has no such outlet, a hidden stand-in: what is set on it shows nowhere.
    QLabel* titleLabel() const;
    QLabel* messageLabel() const;
    QLabel* subMessageLabel() const;
    QPushButton* firstButton() const;
    QPushButton* secondButton() const;
    QPushButton* thirdButton() const;

    // Held weakly; the delegate must also be a QObject.
    MorvikAlertProtocol* delegate() const;
    void setDelegate(MorvikAlertProtocol* delegate);
    int responseCode() const;
    void setResponseCode(int code);

    // The action of every button: reports the press, then pops out.
    void dismissWithAction(QAbstractButton* button);

protected:
    void awakeFromInterfaceFile() override;
    void sizeForPopIn() override;
    void didPopOut() override;

private:
    void setRatingTexts();
    void fitFirstButton();
    // After "Rate Now": the stored answer and the review page.
    void followUpRating();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_subMessageLabel = nullptr;
    QLabel* m_rateFirstLabel = nullptr;
    QPushButton* m_firstButton = nullptr;
    QPushButton* m_secondButton = nullptr;
    QPushButton* m_thirdButton = nullptr;
    MorvikWeakDelegate<MorvikAlertProtocol> m_delegate;
    int m_responseCode = 0;
    bool m_poppedOut = false;
};
