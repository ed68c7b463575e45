#pragma once

#include "platform/media/MovieWriter.h"
#include "render/MorvikRenderFailure.h"
#include "widgets/MorvikAlertProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class MorvikRenderJob;
class MorvikRenderProjectScreen;
class MorvikRenderTab;
class MorvikWidgetProgress;
class ProjectRecord;
class QWidget;
class RenderedRecord;

namespace platform {
class FullScreenMoviePlayer;
}

// Turns the frames of one project (or its trimmed range) into an H.264 movie in the
// project's "rendered" folder, followed by the ending clip, then makes the clip's
// thumbnail and record and shows the result.
//
// The render tab creates one per render (on the main thread), gives it the tab and the
// project and starts it. The start runs on a thread of its own; the frames are written
// on the serial queue "mediaInputQueue", which waits for the main thread where frames
// are fitted or filtered and where records and screens are touched. The object stays
// the delegate of the result dialogs after the render. Deleting it stops a render
// still writing, as Cancel does; the render then cleans up on its own. A tab that goes
// (or starts the next render) hands its thread to release(), so that a render past its
// frames still delivers its result.
class MorvikRenderThread : public QObject, public MorvikAlertProtocol {
    Q_OBJECT
public:
    explicit MorvikRenderThread(QObject* parent = nullptr);
    ~MorvikRenderThread() override;

    // Not owned; the tab outlives this object, or hands it to release() first.
    void setRenderController(MorvikRenderTab* renderController);
    MorvikRenderTab* renderController() const;
    // A tab's render thread as the tab lets go of it (main thread). While frames are
    // being written, or before the start, the thread is deleted and the render stops.
    // Past its frames it is kept, let go of its tab (keeping the tab's camera-roll
    // choice), and lives on with the project screen's view, so that the clip record, the
    // camera-roll copy and the result alert still come.
    static void release(std::unique_ptr<MorvikRenderThread> thread);
    // The render tab's camera-roll check, or its last state once the tab has gone.
    bool wantsCameraRollCopy() const;
    // Not owned (the store's context keeps it).
    void setCurrentProject(ProjectRecord* project);
    ProjectRecord* currentProject() const;

    // Starts the render: once per object.
    void start();

    // Frames are being written.
    bool isRendering() const;
    // The render's work (start, frames, finishing) is over, whatever its outcome; with a
    // song, once the mix has taken over. False before start().
    bool hasEnded() const;
    // Some render's work is not over, even one whose thread object has gone.
    static bool isRenderInProgress();
    bool isCanceled() const;
    // A stop request: the render stops before its next frame and counts as failed.
    void setIsCanceled(bool canceled);
    // The memory warning's stop, only while frames are being written.
    void outOfMemoryFailed();

    // The progress panel and its texts (main thread).
    void showProgressAlert();
    void updateProgressHandler(int frameNumber);
    void includeMorvikEnding();

    // The dialogs (main thread). The first three close the progress panel first.
    void showRenderedAlert();
    void showFailedAlert();
    // "Render Failed" with the message of a known cause.
    void showFailedAlert(const QString& message);
    void showMemoryFailedAlert();
    // The soundtrack mix did not complete: the clip stays without it, and why.
    void showSoundtrackFailedAlert(MorvikRenderFailure cause);
    void showRateAlert();
    // The answer of "Render Completed": 1 Watch, 2 Publish, 0 Cancel.
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;
    void showUploadOptions();
    void movieFinishedCallback();
    // The end of a copy to the photo library.
    void video(const QString& moviePath, const QString& error);
    static void logPhotoLibraryResult(const QString& error);
    // From a worker queue: copies the finished movie into the photo library when the
    // render tab's check asks for it (`wantedWithoutThread` once the thread has gone)
    // and the library takes it.
    static void offerToPhotoLibrary(const QPointer<MorvikRenderThread>& thread, const QString& moviePath,
                                    bool wantedWithoutThread);

    // Inserts and saves the "Rendered" record of the movie just written (main thread);
    // null when the save failed.
    RenderedRecord* createRenderedData(const QString& moviePath, const QString& thumbPath);
    // Takes back a record made by createRenderedData whose movie could not be put in
    // place (main thread); null does nothing.
    void discardRenderedData(RenderedRecord* clip);

    // Render-wide values, one for the whole run (main thread, but for the ending flag).
    static RenderedRecord* lastRenderedClip();
    // The last render wrote its ending clip in full.
    static bool isEndingAppended();
    static MorvikWidgetProgress* openProgressPanel();
    // This render's progress panel while it is shown (main thread).
    MorvikWidgetProgress* progressPanel() const;
    static platform::FullScreenMoviePlayer* moviePlayer();

    // The publish choice for the last rendered clip, shown over `host`; it calls
    // `answered` once the user has picked (or cancelled). Until one is set, and when the
    // clip's record could not be saved, Publish only brings the result back.
    using PublishChoice = std::function<void(QWidget* host, RenderedRecord* clip, std::function<void()> answered)>;
    static void setPublishChoice(PublishChoice choice);

    // The pause after every appended frame, 0.05 s. Benchmarks set 0 to time the
    // pipeline alone.
    static void setFramePause(double seconds);
    static double framePause();
    // How renders make their movie writer; null puts back the default.
    using MovieWriterFactory =
        std::function<std::unique_ptr<platform::MovieWriter>(const QString& path, platform::MovieWriter::FileType)>;
    static void setMovieWriterFactory(MovieWriterFactory factory);
    static std::unique_ptr<platform::MovieWriter> makeMovieWriter(const QString& path,
                                                                  platform::MovieWriter::FileType type);

private:
    MorvikRenderProjectScreen* projectScreen() const;
    QWidget* hostView() const;
    void closeProgressPanel();
    void showAlert(int style, const QString& title, const QString& message, MorvikAlertProtocol* delegate);
    void watch();
    void drawRatingLottery();

    MorvikRenderTab* m_renderController = nullptr;
    // Once the tab has let go: the view the dialogs stand over, and the tab's last check.
    QPointer<QWidget> m_releasedHost;
    bool m_releasedCameraRoll = false;
    QPointer<MorvikWidgetProgress> m_progressPanel;
    ProjectRecord* m_currentProject = nullptr;
    std::shared_ptr<MorvikRenderJob> m_job;
};
