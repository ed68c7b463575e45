#pragma once

#include "support/WaitUntil.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "RenderStandIns.h"
#include "render/MorvikRenderThread.h"

class FrameRecord;
class MorvikWidgetAlert;
class ProjectRecord;
class RenderedRecord;

namespace render_testing {

using testing_support::waitUntil;

// A stored project of real JPEG frames in the Library folder, a real store, and time
// driven by a ManualClock. Settings start at 10 frames per second, "mp4", ending on.
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture();
    ~RenderFixture() override;

    void setSetting(const QString& key, const QVariant& value);
    // A new project, shown on the screen: frame i is a picture of `size` in
    // colourOf(i), unless `picture` draws it.
    void makeProject(int count, QSize size, const std::function<QImage(int)>& picture = {});
    static QColor colourOf(int index);
    QString framePath(int index) const;
    QString renderedFolder() const;

    // Starts a render as the render tab does: a new thread given the tab and project.
    void startRender();
    // One pause of the frame loop; false once the render has ended.
    bool step();
    // Drives the render to its end (frames, ending and finishing steps).
    void finishRender();
    void render();
    // The render's work is over (also when its thread object has gone).
    bool renderEnded() const;

    // The movies in the "rendered" folder (not their thumbnails).
    QStringList movies() const;
    QString onlyMovie() const;
    // Alerts shown over the project screen and not closing.
    QList<MorvikWidgetAlert*> openAlerts() const;
    MorvikWidgetAlert* onlyOpenAlert() const;
    // Moves time on and lets closed panels go.
    void advance(double seconds);

    platform::ManualClock clock;
    platform::LogCapture log;
    StandInProjectScreen screen;
    StandInRenderTab tab;
    std::unique_ptr<MorvikRenderThread> thread;
    ProjectRecord* project = nullptr;
    QString projectFolder;
    // The progress panel after each step of the render.
    struct PanelState {
        QString message;
        double progress;
    };
    QList<PanelState> panelStates;

private:
    QStringList m_changedSettings;
    QList<ProjectRecord*> m_projects;
    QStringList m_projectFolders;
};

}  // namespace render_testing
