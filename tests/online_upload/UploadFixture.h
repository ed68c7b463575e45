#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "online/MorvikGalleryServer.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "support/GalleryTestServer.h"
#include "widgets/MorvikWidgetAlert.h"

class RenderedRecord;

// Stand-ins for the screens an upload returns to: the upload finds them by class name.
class MorvikProjectViewController : public platform::ViewController {
    Q_OBJECT
};
class MorvikGalleryViewController : public platform::ViewController {
    Q_OBJECT
};

// One part of a multipart form as the server received it.
struct ReceivedPart {
    QByteArray name;
    QByteArray fileName;  // empty for a text field
    QByteArray contentType;
    QByteArray body;
};
QList<ReceivedPart> multipartParts(const testing_support::RecordedRequest& request);
// The fields of a form-encoded body, decoded, in order.
QList<std::pair<QString, QString>> formFields(const QByteArray& body);

// A loopback gallery server the app's gallery setting points at, the app's window
// with a main menu at the bottom of the navigation stack, animations on a manual
// clock, and everything logged kept.
class UploadFixture : public ::testing::Test {
protected:
    static constexpr const char* loginPath = "/upload/login.php";
    static constexpr const char* signupPath = "/upload/sendSubscription.php";
    static constexpr const char* uploadPath = "/upload/galleryUploadiOS.php";

    // Which Secret Service the keychain reaches: the test's own, or none at all.
    enum class Keychain { Own, None };
    explicit UploadFixture(Keychain keychain = Keychain::Own);
    ~UploadFixture() override;

    // Pushes a screen and lets it appear.
    void push(platform::ViewController* screen);
    void settle(double seconds = 1.0);
    // Serves events until `done`, the clock moving on only as fast as real time: the
    // animations on the way run, while a request in flight keeps its real time-out.
    bool waitWhileTimeRuns(const std::function<bool()>& done);
    // The alerts shown over the top screen, not on their way out.
    QStringList alertTitles();
    MorvikWidgetAlert* shownAlert();
    bool waitForRequests(const char* path, int count = 1);
    // A clip record with a small movie file and a thumbnail in the Library folder.
    RenderedRecord* makeClip(const QByteArray& movieBytes = QByteArray(64 * 1024, 'm'));
    // Waits for the progress panel over the top screen to say "Uploading Progress N%"
    // and checks that N is below 100 and its bar shows the same share.
    void expectPartProgress();
    // Points the gallery setting at a loopback port nobody listens on.
    void pointAtClosedPort();
    // Every settings file of the test home, read whole.
    QByteArray settingsFiles() const;

    testing_support::GalleryTestServer server;
    platform::ManualClock clock;
    platform::NavigationController navigation{new platform::ViewController};
    platform::LogCapture logs;
    QString movieFile;
};
