/*
 * Builds three video service screens in turn, shows each in the fixture's navigation at three
 * window sizes and checks that its controls stay inside. outside() returns the object names of
 * controls that stick out, so a failed comparison with the empty list names them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "VideoScreenFixture.h"
#include "online/MorvikVimeoSignInViewController.h"
#include "online/MorvikVimeoUploadViewController.h"
#include "online/MorvikYtUploadViewController.h"
#include "platform/net/OAuthSigner.h"
#include "platform/net/OAuthWebSignIn.h"

namespace {

// Visible controls of the screen that reach outside the window.
QStringList outside(QWidget* screen)
{
    QStringList names;
    const QRect window = screen->rect();
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        // Controls without an object name are passed over, since the name is what a failure
        // reports. isVisibleTo() leaves out those hidden within the screen.
        if (!control->isVisibleTo(screen) || control->objectName().isEmpty() ||
            !(qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control)))
            continue;
        // A control's own position is relative to its parent, so it is mapped to the screen before
        // the comparison.
        const QRect frame(control->mapTo(screen, QPoint(0, 0)), control->size());
        if (!window.contains(frame))
            names.append(control->objectName());
    }
    return names;
}

class VideoLayoutTest : public VideoScreenFixture {};

TEST_F(VideoLayoutTest, EveryControlStaysInTheSmallestWindowInBothShapes)
{
    platform::net::OAuthSigner signer(QString::fromLatin1(testing_support::VimeoTestService::consumerKey),
                                      QString::fromLatin1(testing_support::VimeoTestService::consumerSecret));
    // Factories rather than finished screens, so each one is built only after the one before it
    // has been popped.
    const std::function<platform::ViewController*()> screens[] = {
        [&] {
            auto* ytScreen = new MorvikYtUploadViewController;
            ytScreen->setRenderedData(makeClip());
            return ytScreen;
        },
        [&] {
            auto* vimeoScreen = new MorvikVimeoUploadViewController;
            vimeoScreen->setRenderedData(makeClip());
            return vimeoScreen;
        },
        [&] {
            auto* signIn = new MorvikVimeoSignInViewController(&signer, services.baseUrl());
            // Reports success without opening anything, so the test starts no real browser.
            signIn->webSignIn()->setBrowserOpener([](const QUrl&) { return true; });
            return signIn;
        },
    };
    for (const auto& make : screens) {
        platform::ViewController* screen = make();
        push(screen);
        // The cast is null for the other two screens; the YouTube one gets its text and starts its
        // login before it is measured.
        if (auto* shown = qobject_cast<MorvikYtUploadViewController*>(screen)) {
            shown->titleInput()->setText(QStringLiteral("t"));
            shown->descInput()->setText(QStringLiteral("d"));
            shown->startLoginHandler();
        }
        for (const QSize size : {QSize(320, 480), QSize(480, 320), QSize(360, 640)}) {
            navigation.view()->resize(size);
            settle();
            // Checked first because outside() measures against the view's own rectangle, which
            // must really have the size under test.
            EXPECT_EQ(screen->view()->size(), size);
            EXPECT_EQ(outside(screen->view()), QStringList()) << screen->metaObject()->className() << " at "
                                                              << size.width() << "x" << size.height();
        }
        // Each screen is thus pushed into a window of the same starting size, apart from the
        // first.
        navigation.view()->resize(320, 480);
        navigation.popViewControllerAnimated(false);
        settle();
    }
}

}  // namespace
