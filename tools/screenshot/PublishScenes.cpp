/*
 * Shows the login, signup and upload forms with sample entries already typed in. The list of
 * examples is also the list of accepted names, so a scene is checked against it before the window
 * is turned or a form is made. The upload form needs a clip to show, so a project and a rendered
 * clip are put into the shared store, with a thumbnail painted on the spot.
 */
#include "PublishScenes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikSignupViewController.h"
#include "online/MorvikUploadViewController.h"
#include "platform/ui/NavigationController.h"

namespace PublishScenes {

// No movie is needed to show a form.
RenderedRecord* sampleClip()
{
    const QString folder = AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("/Projects/sample/rendered");
    QDir().mkpath(folder);
    // A new QImage holds undefined pixels; the gradient fill below covers all of it before the
    // rest is drawn.
    QImage thumbnail(640, 360, QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(255, 170, 90));
    sky.setColorAt(1, QColor(40, 70, 130));
    painter.fillRect(thumbnail.rect(), sky);
    painter.setBrush(QColor(255, 230, 160));
    painter.setPen(Qt::NoPen);
    // Centre and radii: the disc spans 410 to 510 across and 100 to 200 down, clear of the dark
    // strip that starts at 260.
    painter.drawEllipse(QPoint(460, 150), 50, 50);
    painter.fillRect(0, 260, 640, 100, QColor(20, 40, 70));
    // Painting has to be finished before the image is saved.
    painter.end();
    thumbnail.save(folder + QStringLiteral("/thumb.jpg"), "JPG", 90);

    // Each call inserts another project and clip, while the thumbnail file is simply written over.
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("Harbour at dawn"));
    project->setDirectory(QStringLiteral("Projects/sample"));
    project->setTimestamp(QDateTime::currentDateTimeUtc());
    project->setResolution(QStringLiteral("720p"));
    RenderedRecord* clip = RenderedRecord::insertNew(context);
    clip->setFilename(QStringLiteral("harbour.mp4"));
    clip->setFilepath(QStringLiteral("Projects/sample/rendered/harbour.mp4"));
    // The same file as saved above, but relative to the Library, as the records store it.
    clip->setThumbpath(QStringLiteral("Projects/sample/rendered/thumb.jpg"));
    clip->setQuality(QStringLiteral("bitratemedium"));
    clip->setResolution(QStringLiteral("720p"));
    clip->setDuration(12.0f);
    clip->setFramerate(24);
    clip->setTimestamp(QDateTime::currentDateTimeUtc());
    clip->setProject(project);
    context.save();
    return clip;
}

QStringList examples()
{
    // A name added here is accepted when opening. Any screen other than login and signup ends up
    // in the upload form, so a new one needs its own branch as well.
    return {QStringLiteral("publish/login"),  QStringLiteral("publish/login/landscape"),
            QStringLiteral("publish/signup"), QStringLiteral("publish/signup/landscape"),
            QStringLiteral("publish/upload"), QStringLiteral("publish/upload/landscape")};
}

bool handles(const QString& scene)
{
    return scene.split(QLatin1Char('/')).value(0) == QLatin1String("publish");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    // Past this point the name has a second step, so reading it by index below cannot run out of
    // range.
    if (!examples().contains(scene)) {
        QTextStream(stderr) << "No such screen: " << scene << '\n';
        return false;
    }
    const QStringList steps = scene.split(QLatin1Char('/'));
    if (steps.value(2) == QLatin1String("landscape")) {
        QWidget* window = navigation.view()->window();
        // Swaps the sides, so a 360 by 640 window becomes 640 by 360. Both values are read before
        // the resize takes effect, and it comes before the form is pushed.
        window->resize(window->height(), window->width());
    }
    const QString screen = steps.at(1);
    if (screen == QLatin1String("login")) {
        auto* login = new MorvikLoginViewController;
        navigation.pushViewController(login, false);
        // The fields are filled after the push, here and in the other forms.
        login->usernameField()->setText(QStringLiteral("ana"));
        login->passwordField()->setText(QStringLiteral("harbour"));
        login->storeCheck()->setChecked(true);
        login->feedbackLabel()->setText(QStringLiteral("These credentials doesn't match"));
    } else if (screen == QLatin1String("signup")) {
        auto* signup = new MorvikSignupViewController;
        navigation.pushViewController(signup, false);
        signup->usernameInput()->setText(QStringLiteral("ana"));
        signup->emailInput()->setText(QStringLiteral("ana@example.org"));
        signup->feedbackLabel()->setText(QStringLiteral("Type a valid password"));
    } else {
        auto* upload = new MorvikUploadViewController;
        // Unlike the typed texts, the clip and the id are handed over before the push, so the form
        // has them when it is first shown.
        upload->setRenderedData(sampleClip());
        upload->setLoggedId(12);
        navigation.pushViewController(upload, false);
        upload->titleInput()->setText(QStringLiteral("Harbour at dawn"));
        upload->descInput()->setText(QStringLiteral("Boats leaving at first light"));
    }
    return true;
}

}  // namespace PublishScenes
