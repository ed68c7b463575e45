#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "project/MorvikProjectViewController.h"

class ProjectRecord;
class QAbstractButton;
class QWidget;

namespace project_testing {

// A stored project of real JPEG frames in a real store, shown by the project screen
// pushed over a screen in a shown navigation controller, with time on a ManualClock.
class ProjectFixture : public ::testing::Test {
protected:
    enum class Below { Gallery, Capture };

    ProjectFixture();
    ~ProjectFixture() override;

    void setSetting(const QString& key, const QVariant& value);
    // Frame i is a flat picture in colourOf(i); the frames in `broken` are files that
    // are not images.
    void makeProject(int count, QSize size = {64, 36}, const QSet<int>& broken = {});
    static QColor colourOf(int index);
    // Within what a JPEG round trip changes.
    static bool near(QColor a, QColor b);
    // The preview's picture shows frame `index`.
    bool previewShows(int index) const;
    // Pushes the project screen over a plain screen (as the gallery opens it) or over
    // a capture screen, after popping what an earlier open pushed.
    void open(Below below = Below::Gallery);

    void click(QAbstractButton* button);
    void clickTab(int tag);
    // A real song of the Music folder chosen on the soundtrack tab through its picker,
    // as the user does.
    void chooseSong();
    // Moves time on, serving the playback thread between steps, and lets closed
    // screens and panels go.
    void advance(double seconds);
    // Until the preview shows the current frame.
    void waitDrawn();
    // Plays from the current index for `waits` waits of 33 ms; the frames the preview
    // showed, by index.
    std::vector<int> play(int waits);
    int shownIndex() const;

    platform::ManualClock clock;
    platform::LogCapture log;
    platform::ViewController* root;  // the navigation controller's
    platform::NavigationController navigation;
    QPointer<platform::ViewController> below;
    MorvikProjectViewController* screen = nullptr;  // the navigation controller's, while pushed
    ProjectRecord* project = nullptr;
    QString projectFolder;
    QList<int> shown;  // every frame the preview showed, by index

private:
    QStringList m_changedSettings;
    QList<ProjectRecord*> m_projects;
    QStringList m_projectFolders;
    QStringList m_songFolders;
};

}  // namespace project_testing
