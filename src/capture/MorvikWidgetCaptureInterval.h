#pragma once

#include <QString>

#include "capture/MorvikIntervalWidgetProtocol.h"
#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikWeakDelegate.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QToolBar;

// The capture interval panel over the capture screen: the value (at most five
// characters), its unit as three segments (milliseconds, seconds, minutes), and Set,
// Stop Motion and Dismiss. Set corrects and stores the interval before telling the
// delegate. While the value is edited, a bar with Done shows; the panel stays where
// it stands (no on-screen keyboard to make room for). Taken from "WidgetCaptureInterval". Main thread.
class MorvikWidgetCaptureInterval : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetCaptureInterval";

    // Made by the interface-file loader; owners use init.
    explicit MorvikWidgetCaptureInterval(QWidget* parent = nullptr);

    // The panel showing the stored interval, without a parent; null (logged) when it
    // cannot be loaded.
    static MorvikWidgetCaptureInterval* init();

    // Held weakly; the delegate must also be a QObject.
    MorvikIntervalWidgetProtocol* delegate() const;
    void setDelegate(MorvikIntervalWidgetProtocol* delegate);

    QLineEdit* valueField() const;
    // The segment buttons, in unit order.
    QList<QAbstractButton*> segments() const;
    QToolBar* numberPadBar() const;

    // Titles of nine characters or more keep their first and last four around dots.
    static QString resizeSegmentIfNeeded(const QString& title);
    // The action of Set, Stop Motion and Dismiss; closes the panel.
    void dismissWidgetWithAction(QAbstractButton* button);
    // Done on the bar: ends the editing of the value.
    void dismissKeyboard();

protected:
    void awakeFromInterfaceFile() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* getNumberPadBar();
    void setTexts();
    void selectStoredTimeScale();
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();
    void storeInterval();
    QString selectedTimeScale() const;

    QLineEdit* m_valueField = nullptr;
    QButtonGroup* m_timeScale = nullptr;
    QToolBar* m_numberPadBar = nullptr;
    QAbstractButton* m_setButton = nullptr;
    QAbstractButton* m_motionButton = nullptr;
    bool m_editing = false;
    MorvikWeakDelegate<MorvikIntervalWidgetProtocol> m_delegate;
};
