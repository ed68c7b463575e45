/*
 * Turns a scene path into a video upload or sign-in screen, filled with sample data and pushed
 * without animation. The second part of the path picks the service, the third a panel, and a last
 * part "landscape" turns the window first. open() takes only paths that examples() lists, which is
 * why it can index the parts freely; handles() checks the first part alone, so a path it accepts
 * may still be refused by open().
 */
#include "VideoScenes.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTextStream>

#include "PublishScenes.h"
#include "online/MorvikVimeoSignInViewController.h"
#include "online/MorvikVimeoUploadViewController.h"
#include "online/MorvikYtUploadViewController.h"
#include "platform/net/OAuthSigner.h"
#include "platform/net/OAuthWebSignIn.h"
#include "platform/ui/NavigationController.h"

namespace VideoScenes {

QStringList examples()
{
    QStringList scenes;
    // Each entry yields two scenes, such as "video/vimeo" and "video/vimeo/landscape", eight in
    // total.
    for (const char* scene : {"video/youtube", "video/youtube/login", "video/vimeo", "video/vimeo/signin"}) {
        scenes.append(QString::fromLatin1(scene));
        scenes.append(QString::fromLatin1(scene) + QStringLiteral("/landscape"));
    }
    return scenes;
}

bool handles(const QString& scene)
{
    return scene.split(QLatin1Char('/')).value(0) == QLatin1String("video");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    if (!examples().contains(scene)) {
        QTextStream(stderr) << "No such screen: " << scene << '\n';
        return false;
    }
    const QStringList steps = scene.split(QLatin1Char('/'));
    // Swaps the sides of the whole top-level window, so 360x640 becomes 640x360 before the screen
    // is built.
    if (steps.last() == QLatin1String("landscape")) {
        QWidget* window = navigation.view()->window();
        window->resize(window->height(), window->width());
    }
    // The forms as a user who has set the services' keys sees them.
    for (const char* key : {"MORVIK_YOUTUBEDEVELOPERKEY", "MORVIK_VIMEOCONSUMERKEY", "MORVIK_VIMEOCONSUMERSECRET"})
        qputenv(key, "screenshot");
    // Empty for "video/vimeo" and "landscape" for "video/vimeo/landscape"; neither matches a panel
    // name, so both show the plain form.
    const QString part = steps.value(2);
    if (steps.at(1) == QLatin1String("youtube")) {
        auto* youTube = new MorvikYtUploadViewController;
        youTube->setRenderedData(PublishScenes::sampleClip());
        navigation.pushViewController(youTube, false);
        youTube->titleInput()->setText(QStringLiteral("Harbour at dawn"));
        youTube->descInput()->setText(QStringLiteral("Boats leaving at first light"));
        youTube->tagsInput()->setText(QStringLiteral("harbour, dawn, boats"));
        if (part == QLatin1String("login")) {
            youTube->startLoginHandler();
            youTube->ytLogin()->setText(QStringLiteral("ana.timelapse"));
            youTube->ytPass()->setText(QStringLiteral("harbour"));
        }
        return true;
    }
    if (part == QLatin1String("signin")) {
        // A service that takes the request and never answers keeps the screen waiting.
        auto* silent = new QTcpServer(QCoreApplication::instance());
        // Port 0 lets the system pick a free port, which serverPort() reads back below. The
        // application owns the server, so it goes on listening after open() returns.
        silent->listen(QHostAddress::LocalHost, 0);
        auto* signer = new platform::net::OAuthSigner(QStringLiteral("key"), QStringLiteral("secret"),
                                                      QCoreApplication::instance());
        auto* signIn = new MorvikVimeoSignInViewController(
            signer, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent->serverPort())));
        // Reports success without starting a browser, so drawing the scene opens nothing outside
        // the process.
        signIn->webSignIn()->setBrowserOpener([](const QUrl&) { return true; });
        navigation.pushViewController(signIn, false);
        return true;
    }
    // Only the plain Vimeo form is left here, since examples() has ruled out other services and
    // panels.
    auto* vimeo = new MorvikVimeoUploadViewController;
    vimeo->setRenderedData(PublishScenes::sampleClip());
    navigation.pushViewController(vimeo, false);
    vimeo->titleInput()->setText(QStringLiteral("Harbour at dawn"));
    vimeo->descInput()->setPlainText(QStringLiteral("Boats leaving at first light,\nfilmed over two hours."));
    return true;
}

}  // namespace VideoScenes
