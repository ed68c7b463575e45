#pragma once

#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikProgressProtocol.h"
#include "widgets/MorvikWeakDelegate.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;

// The modal panel over long work. An owner builds one with initWithStyle and keeps it
// in a QPointer (the panel deletes itself once popped out, also after Cancel); it sets
// the geometry to the host view's, the title, the message and, where the style has
// them, the sub-label, the Cancel title, the delegate, the progress code and a
// progress of 0, and adds it last (platform::addSubview), since adding starts the
// pop-in that sizes a style-0 panel to its message. It rewrites the message and the
// progress as the work goes and calls animateOutAndRemove() when the work ends;
// closing twice is harmless.
//
// Styles ("WidgetProgress", object index = style): 0 title and message only, shrunk
// to the message at pop-in; 1 with a bar and Cancel; 2 with a sub-label, a bar and
// Cancel (the render panel).
class MorvikWidgetProgress : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetProgress";
    static constexpr int cancelCode = -1;

    // Made by the interface-file loader; owners use initWithStyle.
    explicit MorvikWidgetProgress(QWidget* parent = nullptr);

    // The panel of that style, loaded afresh, without a parent; null (logged) when
    // the file has no panel there.
    static MorvikWidgetProgress* initWithStyle(int style);

    // Where the style has no such outlet, a hidden stand-in: what is set on it shows nowhere.
    QLabel* titleLabel() const;
    QLabel* messageLabel() const;
    QLabel* subLabel() const;
    QProgressBar* progressBar() const;
    QPushButton* firstButton() const;

    // The bar at `fraction` (0 to 1); nothing for a style without a bar.
    void setProgress(double fraction);

    // Held weakly; the delegate must also be a QObject.
    MorvikProgressProtocol* delegate() const;
    void setDelegate(MorvikProgressProtocol* delegate);
    int progressCode() const;
    void setProgressCode(int code);

    // The Cancel button's action: reports the press, then pops out.
    void dismissWithButton(QAbstractButton* button);

protected:
    void awakeFromInterfaceFile() override;
    void sizeForPopIn() override;

private:
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_subLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_firstButton = nullptr;
    MorvikWeakDelegate<MorvikProgressProtocol> m_delegate;
    int m_progressCode = 0;
};
