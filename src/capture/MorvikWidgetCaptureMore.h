#pragma once

#include <QList>
#include <memory>

#include "capture/MorvikMoreWidgetProtocol.h"
#include "widgets/MorvikModalPanel.h"
#include "widgets/MorvikWeakDelegate.h"

class QAbstractButton;
class QPushButton;

namespace platform::camera {
class CaptureDevice;
}

// The camera configuration panel over the capture screen: the camera's exposure,
// focus, flash and white-balance modes, each a group of three selectable buttons of
// which only the modes the camera has are enabled, and Set (code 1), Touch Adjust
// (code 2) and Dismiss. Taken from "WidgetCaptureMore"; it pops in when added to a
// host view and leaves it after its pop-out. Main thread.
class MorvikWidgetCaptureMore : public MorvikModalPanel {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetCaptureMore";

    // Made by the interface-file loader; owners use init.
    explicit MorvikWidgetCaptureMore(QWidget* parent = nullptr);

    // The panel with its texts, without a parent; null (logged) when it cannot be loaded.
    static MorvikWidgetCaptureMore* init();

    // Every camera the app opens starts so, where it can: flash off, continuous
    // exposure, white balance and focus.
    static void setDefaultCameraConfiguration(const std::shared_ptr<platform::camera::CaptureDevice>& camera);

    // Held weakly; the delegate must also be a QObject.
    void setDelegate(MorvikMoreWidgetProtocol* delegate);

    // Enables each mode button the camera supports, and Touch Adjust when the camera
    // can focus and expose at a point.
    void checkValidSettings(const std::shared_ptr<platform::camera::CaptureDevice>& camera);
    // Remembers the camera and selects the buttons of its present modes.
    void selectCurrentModes(const std::shared_ptr<platform::camera::CaptureDevice>& camera);
    // The action of the mode buttons: the button becomes its group's choice.
    void selectModeHandler(QAbstractButton* button);
    // The action of Set, Touch Adjust and Dismiss; closes the panel.
    void dismissWithAction(QAbstractButton* button);
    // Gives the remembered camera the selected modes it supports.
    void setNewConfiguration();

    // The camera the open panel configures; null while none is open.
    static std::shared_ptr<platform::camera::CaptureDevice> configuredCamera();

protected:
    void awakeFromInterfaceFile() override;

private:
    struct ModeButton {
        QPushButton* button;
        int group;  // index into the groups: exposure, focus, flash, white balance
        int mode;   // the camera's value of the mode
    };

    void setTexts();
    const ModeButton* modeButtonFor(const QAbstractButton* button) const;
    static bool supports(const platform::camera::CaptureDevice& camera, int group, int mode);
    static int currentMode(const platform::camera::CaptureDevice& camera, int group);
    static void applyMode(platform::camera::CaptureDevice& camera, int group, int mode);

    QList<ModeButton> m_modeButtons;  // by group, each in the order auto, continuous, locked (flash: auto, off, on)
    QPushButton* m_touchAdjust = nullptr;
    MorvikWeakDelegate<MorvikMoreWidgetProtocol> m_delegate;
};
