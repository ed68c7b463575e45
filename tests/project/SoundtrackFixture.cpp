#include "SoundtrackFixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "platform/defaults/UserDefaults.h"
#include "project/MorvikDrawAudio.h"

namespace soundtrack_testing {

SoundtrackFixture::SoundtrackFixture()
{
    music.mkpath(QStringLiteral("."));
    setSetting(QStringLiteral("renderfps"), QStringLiteral("30"));
    // Keeps a pick from starting a waveform reading; tests of the waveform store 1 before they
    // choose a song.
    setSetting(QStringLiteral("readspectrum"), 0);
}

SoundtrackFixture::~SoundtrackFixture()
{
    // The tab goes first, while the screen and clock it uses still exist.
    hideTab();
    MorvikMusicViewController::stopAudioPlayer();
    MorvikMusicViewController::setStartAt(0);
    MorvikMusicViewController::nillSpectrumImage();
    advance(1.0);
    music.removeRecursively();
    QFile::remove(MorvikDrawAudio::exportFilePath());
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
}

platform::MediaItem SoundtrackFixture::addSong(const QString& name, const testing_support::SongSpec& spec)
{
    const QString path = music.filePath(name);
    EXPECT_TRUE(testing_support::writeSong(path, spec));
    // A song that cannot be read comes back as an empty item.
    return platform::MusicFolderLibrary::readSong(path).value_or(platform::MediaItem{});
}

void SoundtrackFixture::choose(const platform::MediaItem& song)
{
    // Through the picker, by its keyboard: down to the song, then Return.
    showTab();
    tab->ui().addButton->click();
    platform::MediaPickerController* picker = tab->picker();
    ASSERT_NE(picker, nullptr);
    const QList<platform::MediaItem> songs = picker->songs();
    const auto found = std::find_if(songs.begin(), songs.end(),
                                    [&](const platform::MediaItem& item) { return item.assetURL == song.assetURL; });
    ASSERT_NE(found, songs.end());
    // The first Down lands on the first row, so the song at index 2 takes three presses; hence <=.
    for (qsizetype i = 0; i <= found - songs.begin(); ++i)
        QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Return);
    advance(0.31);
}

void SoundtrackFixture::showTab()
{
    hideTab();
    tab = std::make_unique<MorvikMusicViewController>();
    tab->setProjectController(&screen);
    QWidget* view = tab->view();
    // The view gets its parent and size before viewWillAppear(), so the tab can lay itself out
    // against real widths.
    view->setParent(screen.host.get());
    view->setGeometry(0, 350, screen.host->width(), 290);
    tab->viewWillAppear(false);
    view->show();
    tab->viewDidAppear(false);
    QCoreApplication::processEvents();
}

void SoundtrackFixture::hideTab()
{
    // Makes a second call harmless; showTab() and the destructor both call this without asking.
    if (!tab)
        return;
    tab->viewWillDisappear(false);
    tab->viewDidDisappear(false);
    tab.reset();
}

void SoundtrackFixture::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

void SoundtrackFixture::advance(double seconds)
{
    clock.advance(seconds);
    // processEvents() leaves deleteLater() objects alone outside an event loop, so they are
    // deleted explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

namespace {

void sendMouse(QWidget* target, QEvent::Type type, int waveX, const QWidget* waveView)
{
    const QPoint inWave(waveX, waveView->height() / 2);
    const QPointF global = waveView->mapToGlobal(QPointF(inWave));
    // `waveX` counts from the waveform's left edge whatever the target is, so a bar that moves
    // under the mouse still gets the intended point.
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

void SoundtrackFixture::press(QWidget* target, int x)
{
    sendMouse(target, QEvent::MouseButtonPress, x, tab->ui().waveView);
}

void SoundtrackFixture::dragTo(QWidget* target, int x)
{
    sendMouse(target, QEvent::MouseMove, x, tab->ui().waveView);
}

void SoundtrackFixture::release(QWidget* target, int x)
{
    sendMouse(target, QEvent::MouseButtonRelease, x, tab->ui().waveView);
}

}  // namespace soundtrack_testing
