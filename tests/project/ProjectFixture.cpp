/*
 * Builds projects of JPEG files and store records, shows them on the project screen and drives
 * that screen with clicks and a clock that moves when told. A test calls makeProject() first, then
 * open(), which hands the newest project to a new screen; the clicking and playing helpers need
 * that screen. Pictures the preview shows after opening are collected in `shown` by frame index,
 * and play() returns them. The destructor takes everything down in the reverse direction:
 * playback, screens, records, then files and settings.
 */
#include "ProjectFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <atomic>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/JpegWriter.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikMusicViewController.h"
#include "platform/media/picker/MediaPickerController.h"
#include "project/MorvikSequencePlayback.h"
#include "support/SoundFixtures.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

// Counted up before use, so the first project is project-1. It is shared by all tests of the
// process, which keeps a later project out of an earlier one's folder.
std::atomic<int> projectNumber{0};

// Records are inserted, saved and deleted through this one context of the shared store, so the
// destructor can delete what makeProject() inserted.
platform::store::ManagedObjectContext& context()
{
    return *ProjectStore::shared().managedObjectContext();
}

}  // namespace

ProjectFixture::ProjectFixture() : root(new platform::ViewController()), navigation(root)
{
    MorvikCaptureMenu::registerInterfaceClass();
    // Chosen before open(Below::Capture) can make a capture screen, which would otherwise look for
    // real cameras.
    platform::camera::CameraSystem::useSyntheticCameras();
    // The effect is static and outlives a screen, so each test sets out from 1 whatever ran before
    // it.
    MorvikEffectsViewController::setRenderEffect(1);
    navigation.setNavigationBarHidden(true, false);
    navigation.view()->resize(360, 640);
    navigation.view()->show();
    // No window presents the navigation controller here, so its appearance is announced by hand;
    // screens pushed later then appear under a parent that has appeared.
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
}

// The order matters: the playback thread is stopped and woken, the screens are popped and deleted,
// and after that the records and files they read are removed.
ProjectFixture::~ProjectFixture()
{
    if (screen)
        screen->pauseSequenceThread();
    // A playback thread ends at its next wake.
    clock.advance(0.1);
    navigation.popToRootViewControllerAnimated(false);
    // A plain pointer isn't cleared when the popped screen is deleted, so it is dropped before
    // advance() carries out the deletions.
    screen = nullptr;
    advance(1.0);
    for (ProjectRecord* made : std::as_const(m_projects))
        context().deleteObject(made);
    EXPECT_TRUE(context().save());
    for (const QString& folder : std::as_const(m_projectFolders))
        QDir(folder).removeRecursively();
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
    // Effect, audio player and spectrum image are static too and would carry over into the next
    // test.
    MorvikEffectsViewController::setRenderEffect(1);
    MorvikMusicViewController::stopAudioPlayer();
    MorvikMusicViewController::nillSpectrumImage();
    for (const QString& folder : std::as_const(m_songFolders))
        QDir(folder).removeRecursively();
}

// The key is noted so that the destructor can remove it. A value the key had before the test is
// not put back.
void ProjectFixture::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

// Neighbouring frames differ by 47 degrees of hue. Among the first 23 frames any two hues are at
// least 15 degrees apart, which near() can tell. Frame 23 comes to 1081 % 360 = 1, almost the hue
// of frame 0, so colour checks suit projects of up to 23 frames.
QColor ProjectFixture::colourOf(int index)
{
    return QColor::fromHsv((index * 47) % 360, 230, 230);
}

// Each channel may differ by up to 11; a difference of 12 fails.
bool ProjectFixture::near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// Looks at the picture itself, where shownIndex() goes by the file name. Without a screen or a
// picture the answer is false.
bool ProjectFixture::previewShows(int index) const
{
    const QImage picture = screen ? screen->previewImage()->contents() : QImage();
    return !picture.isNull() && near(picture.pixelColor(picture.width() / 2, picture.height() / 2), colourOf(index));
}

// Each call makes a further project and points `project` and `projectFolder` at it; the earlier
// ones stay listed for the destructor. A count of 0 gives a saved project without frames.
void ProjectFixture::makeProject(int count, QSize size, const QSet<int>& broken)
{
    const QString name = QStringLiteral("project-%1").arg(++projectNumber);
    // No separator is put in before "Projects/", so the Library path has to end with one.
    projectFolder = AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/") + name;
    QDir().mkpath(projectFolder);
    m_projectFolders.append(projectFolder);
    project = ProjectRecord::insertNew(context());
    m_projects.append(project);
    project->setTitle(QStringLiteral("Project test"));
    project->setDirectory(QStringLiteral("Projects/") + name);
    project->setResolution(QStringLiteral("720p"));
    project->setTimestamp(QDateTime::currentDateTime());
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colourOf(i));
        // File names count from 1 and frames from 0: frame 0 is Image1.jpg. shownIndex() undoes
        // this. The file is closed at the end of each round, so its bytes are written out before a
        // screen reads it.
        QFile file(QDir(projectFolder).filePath(QStringLiteral("Image%1.jpg").arg(i + 1)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken.contains(i) ? QByteArray("not a picture") : platform::image::encodeJpeg(image, 95));
        FrameRecord* frame = FrameRecord::insertNew(context());
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i + 1));
        frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(name).arg(i + 1));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    ASSERT_TRUE(context().save());
}

void ProjectFixture::open(Below kind)
{
    // The old screen is paused and popped with whatever lay below it, down to the root. The
    // advance wakes its playback thread and deletes it before a new one is pushed.
    if (screen) {
        screen->pauseSequenceThread();
        navigation.popToRootViewControllerAnimated(false);
        screen = nullptr;
        advance(0.1);
    }
    if (kind == Below::Capture) {
        below = new MorvikCaptureViewController();
        navigation.pushViewController(below, false);
    } else if (kind == Below::Gallery) {
        below = new platform::ViewController();
        navigation.pushViewController(below, false);
    }
    auto* opened = new MorvikProjectViewController;
    // The project is handed over before the push, because the push makes the screen appear and
    // load its content.
    opened->setProjectData(project);
    screen = opened;
    navigation.pushViewController(opened, false);
    // Connected after the push, so pictures set during the push are not recorded. With the screen
    // as context object the connection ends when the screen is deleted.
    QObject::connect(opened->previewImage(), &MorvikLayerView::contentsChanged, opened,
                     [this] { shown.append(shownIndex()); });
    advance(0.1);
    // Without frames there is nothing to be drawn, and the wait would run out.
    if (!project->frames().isEmpty())
        waitDrawn();
}

int ProjectFixture::shownIndex() const
{
    // Cuts off the five letters of "Image" and the four characters of ".jpg": "Image12.jpg" has 11
    // characters, so two are taken from position 5, and 12 becomes index 11. An empty name gives 0
    // and so -1, meaning no frame.
    const QString file = screen ? screen->currentFrameLocation().fileName() : QString();
    return file.mid(5, file.size() - 9).toInt() - 1;  // "Image<n>.jpg"
}

void ProjectFixture::click(QAbstractButton* button)
{
    // A fatal assertion leaves just this helper; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The tag serves as the position in tabButtons().
void ProjectFixture::clickTab(int tag)
{
    const QList<QAbstractButton*> tabs = screen->tabButtons();
    ASSERT_LT(tag, tabs.size());
    click(tabs.at(tag));
}

void ProjectFixture::chooseSong()
{
    const QDir music(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    music.mkpath(QStringLiteral("."));
    testing_support::SongSpec spec;
    spec.title = QStringLiteral("Keys");
    ASSERT_TRUE(testing_support::writeSong(music.filePath(QStringLiteral("keys.wav")), spec));
    // The destructor removes this whole folder, not just the song. A second call in the same test
    // writes keys.wav again, so the picker still finds one song.
    m_songFolders.append(music.absolutePath());
    clickTab(MorvikProjectViewController::SoundtrackTab);
    auto* tab = qobject_cast<MorvikMusicViewController*>(screen->contentController());
    ASSERT_NE(tab, nullptr);
    tab->ui().addButton->click();
    platform::MediaPickerController* picker = tab->picker();
    ASSERT_NE(picker, nullptr);
    // With a single song, Down and Return can't pick another one.
    ASSERT_EQ(picker->songs().size(), 1);
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Return);
    advance(0.31);
    ASSERT_TRUE(MorvikMusicViewController::mediaItem());
}

void ProjectFixture::advance(double seconds)
{
    clock.advance(seconds);
    // Deferred deletions have to be asked for by type, since ordinary event processing outside a
    // running event loop leaves them waiting. They come after the clock has moved, so that objects
    // released by that step go too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProjectFixture::waitDrawn()
{
    EXPECT_TRUE(testing_support::waitUntil([this] { return !screen || screen->isFrameDrawn(); }))
        << "the preview never drew its frame";
}

// Time moves on when the thread is known to be asleep, so each step wakes it once and the result
// doesn't depend on the machine's speed.
std::vector<int> ProjectFixture::play(int waits)
{
    shown.clear();
    // One frame per 33 ms: 1000 / 30 in whole milliseconds.
    const double pace = 0.033;
    click(screen->controlButton(MorvikProjectViewController::PlayPause));
    for (int i = 0; i < waits; ++i) {
        // The thread hands its frame over, then waits for the pace.
        EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }))
            << "the playback thread never waited";
        clock.advance(pace);
    }
    // After the last step the thread either sleeps again or has ended. Both mean that its last
    // frame has been handed over and is in `shown`.
    EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0 || !screen->isSequencePlaying(); }));
    // A plain vector: comparing an emptied list with an empty one passes null to memcmp.
    return {shown.begin(), shown.end()};
}

}  // namespace project_testing
