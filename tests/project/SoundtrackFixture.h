#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/media/MusicLibrary.h"
#include "project/MorvikMusicViewController.h"
#include "render/MorvikRenderProjectScreen.h"
#include "support/SoundFixtures.h"
#include "support/WaitUntil.h"

class FrameRecord;

namespace soundtrack_testing {

using testing_support::waitUntil;

// The project screen as the tab sees it: a frame count, a trimmed range and a view.
class StandInProjectScreen : public MorvikRenderProjectScreen {
public:
    StandInProjectScreen() : host(std::make_unique<QWidget>())
    {
        host->resize(360, 640);
        host->show();
    }
    QList<FrameRecord*> framesArray() const override { return QList<FrameRecord*>(frameCount, nullptr); }
    bool isTrimming() const override { return trimming; }
    int trimStartFrame() const override { return trimStart; }
    int trimEndFrame() const override { return trimEnd; }
    QWidget* view() const override { return host.get(); }

    int frameCount = 60;
    bool trimming = false;
    int trimStart = 0;
    int trimEnd = 0;
    std::unique_ptr<QWidget> host;
};

// The tab shown in the lower part of a project screen, songs in the user's Music
// folder, "renderfps" 30 and time driven by a ManualClock.
class SoundtrackFixture : public ::testing::Test {
protected:
    SoundtrackFixture();
    ~SoundtrackFixture() override;

    // A song in the Music folder; its item as the library reads it.
    platform::MediaItem addSong(const QString& name, const testing_support::SongSpec& spec);
    void choose(const platform::MediaItem& song);
    // A new tab shown over the lower part of the screen, as the project screen does.
    void showTab();
    void hideTab();
    void setSetting(const QString& key, const QVariant& value);
    void advance(double seconds);
    // Presses, moves to and releases at `x` of the waveform area.
    void press(QWidget* target, int x);
    void dragTo(QWidget* target, int x);
    void release(QWidget* target, int x);

    platform::ManualClock clock;
    StandInProjectScreen screen;
    std::unique_ptr<MorvikMusicViewController> tab;
    QDir music{QStandardPaths::writableLocation(QStandardPaths::MusicLocation)};

private:
    QStringList m_changedSettings;
};

}  // namespace soundtrack_testing
