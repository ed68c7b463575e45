#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "capture/MorvikResolutionWidgetProtocol.h"
#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikWeakDelegate.h"

#include <QAbstractButton>

namespace platform::camera {
class CaptureSession;
}

// The capture resolution panel over the capture screen: five resolutions, of which
// those the camera session can deliver are enabled and the stored one shows
// selected, then Set (code 1) and Dismiss. Only a resolution pressed in this panel is
// stored and handed to the delegate on Set. Taken from "WidgetCaptureResolution".
// Main thread.
class MorvikWidgetCaptureResolution : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetCaptureResolution";

    // Made by the interface-file loader; owners use init.
    explicit MorvikWidgetCaptureResolution(QWidget* parent = nullptr);

    // The panel with the stored resolution selected, without a parent; null (logged)
    // when it cannot be loaded.
    static MorvikWidgetCaptureResolution* init();

    // Held weakly; the delegate must also be a QObject.
    MorvikResolutionWidgetProtocol* delegate() const;
    void setDelegate(MorvikResolutionWidgetProtocol* delegate);

    // Enables each resolution the session can be set to.
    void checkValidSettings(const std::shared_ptr<platform::camera::CaptureSession>& session);
    // The action of the resolution buttons.
    void changeResolutionHandler(QAbstractButton* button);
    // The action of Set and Dismiss; closes the panel.
    void dismissAlertWithAction(QAbstractButton* button);

    // The resolution buttons, tags 1 to 5 in order.
    QList<QAbstractButton*> resolutionButtons() const;
    // Empty until a resolution button is pressed.
    QString pendingChoice() const;

protected:
    void awakeFromInterfaceFile() override;
    void didPopOut() override;

private:
    void select(QAbstractButton* button);

    QList<QAbstractButton*> m_buttons;
    QPointer<QAbstractButton> m_selected;
    QString m_pending;
    MorvikWeakDelegate<MorvikResolutionWidgetProtocol> m_delegate;
};
