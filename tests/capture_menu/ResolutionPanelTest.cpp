// The capture resolution panel: enablement by what the session can deliver, the
// stored resolution shown selected, and the pending choice that only Set stores.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "PanelHost.h"
#include "capture/MorvikWidgetCaptureResolution.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/SyntheticCamera.h"
#include "support/QtPrinters.h"

namespace {

using namespace platform::camera;
using capture_menu_testing::PanelHost;

// Records each resolution the panel reports, in order, so a test can tell one report from two and
// from none.
class ResolutionListener : public QObject, public MorvikResolutionWidgetProtocol {
public:
    void resolutionSelectedCallback(const QString& resolution) override { chosen.append(resolution); }
    QStringList chosen;
};

class ResolutionPanelTest : public PanelHost {
protected:
    // Each call without an argument makes a new session with no input added. The delegate and the
    // session check are set before the panel is shown. A failed ASSERT leaves only this function,
    // not the test that called it.
    void open(const std::shared_ptr<CaptureSession>& session = CaptureSession::create())
    {
        MorvikWidgetCaptureResolution* widget = MorvikWidgetCaptureResolution::init();
        ASSERT_NE(widget, nullptr);
        widget->setDelegate(&listener);
        widget->checkValidSettings(session);
        panel = show(widget);
        // The raw pointer is not cleared when the panel is deleted; this one is, so tests ask it
        // whether the panel has gone.
        alive = panel;
    }
    QAbstractButton* button(const char* name) const { return panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Names come in the order of the panel's own button list, and more than one name would show
    // that the choice is not exclusive.
    QStringList checkedButtons() const
    {
        QStringList names;
        for (QAbstractButton* b : panel->resolutionButtons())
            if (b->isChecked())
                names.append(b->objectName());
        return names;
    }
    QString stored() const { return defaults().stringForKey(QStringLiteral("captureresolution")); }

    ResolutionListener listener;
    MorvikWidgetCaptureResolution* panel = nullptr;
    QPointer<MorvikWidgetCaptureResolution> alive;  // null once the panel has gone
};

TEST_F(ResolutionPanelTest, EnablesWhatTheSessionCanDeliver)
{
    // The front camera gives 640x480 at most: no 1920x1080.
    const std::shared_ptr<CaptureSession> session = CaptureSession::create();
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(
        std::make_shared<SyntheticCaptureDevice>(QStringLiteral("front"), SyntheticCameraSpec::frontCamera())));
    open(session);
    QStringList enabled;
    for (QAbstractButton* b : panel->resolutionButtons())
        if (b->isEnabled())
            enabled.append(b->objectName());
    EXPECT_EQ(enabled, QStringList({"res360p", "res480p", "res720p", "resFullSensor"}));
    // A disabled resolution cannot be chosen.
    panel->changeResolutionHandler(button("res1080p"));
    EXPECT_TRUE(panel->pendingChoice().isEmpty());
}

TEST_F(ResolutionPanelTest, ShowsTheStoredResolutionSelected)
{
    // Pairs a stored value with the buttons that should be checked: "360p" checks res360p, while
    // "4k" matches no button and leaves all of them unchecked.
    const std::pair<const char*, QStringList> cases[] = {
        {"fullsensor", {"resFullSensor"}}, {"360p", {"res360p"}}, {"4k", {}}, {"", {}}};
    for (const auto& [value, selected] : cases) {
        SCOPED_TRACE(value);
        // Stored before the panel is opened, since the selection under test is the one it opens
        // with.
        defaults().setString(QString::fromLatin1(value), QStringLiteral("captureresolution"));
        open();
        EXPECT_EQ(checkedButtons(), selected);
        // Set without a choice made here stores nothing and tells nobody.
        click("setButton");
        // Closing takes time on the manual clock; advance also delivers the deferred delete that
        // clears the pointer.
        advance(0.3);
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(stored(), QString::fromLatin1(value));
    }
    // Checked after the loop, so it covers all four cases together.
    EXPECT_TRUE(listener.chosen.isEmpty());
}

TEST_F(ResolutionPanelTest, OnlySetStoresTheLastChoice)
{
    defaults().setString(QStringLiteral("720p"), QStringLiteral("captureresolution"));
    open();
    // Checking a button is only a pending choice: 480p shows as selected here, yet after Cancel
    // the stored value is still 720p and the reopened panel selects 720p again.
    click("res480p");
    EXPECT_EQ(checkedButtons(), QStringList({"res480p"}));
    click("cancelButton");
    advance(0.3);
    EXPECT_EQ(stored(), QStringLiteral("720p"));

    open();
    EXPECT_EQ(checkedButtons(), QStringList({"res720p"}));
    // Clicks the resolution already selected and then another, to show that the last click decides
    // and the earlier one leaves no second button checked.
    click("res720p");
    click("res1080p");
    EXPECT_EQ(checkedButtons(), QStringList({"res1080p"}));
    EXPECT_EQ(panel->pendingChoice(), QStringLiteral("1080p"));
    click("setButton");
    // Time has not moved since the first press, so the panel still exists and its button can be
    // found.
    click("setButton");  // a second press while closing changes nothing
    advance(0.3);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(stored(), QStringLiteral("1080p"));
    // A single entry proves both that the cancelled 480p was not reported and that the second
    // press on Set did not report 1080p again.
    EXPECT_EQ(listener.chosen, QStringList({"1080p"}));
}

}  // namespace
