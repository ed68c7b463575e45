// The render's panel and dialogs, on the main thread: the progress panel, the failure
// alerts, and the result alert with Watch, Publish and Cancel.
#include "render/MorvikRenderFailure.h"
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderProjectScreen.h"
#include "render/MorvikRenderRandom.h"
#include "render/MorvikRenderTab.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderTimeline.h"

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/services/Analytics.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <initializer_list>

namespace {

// The progress code of the render panel, which its delegate (the render tab) tests.
constexpr int kRenderProgressCode = 10;
// showAlert also tests for this style: only then does it set the three button titles.
constexpr int kResultAlertStyle = 2;
constexpr int kFailureAlertStyle = 0;
// Passed to dispatch::after before the result alert comes back from publishing.
constexpr double kPublishReturnDelay = 1.0;
constexpr double kRatePromptDelay = 0.5;

// Names the newest panel of all renders, while each render keeps its own in m_progressPanel. Being
// guarded, it turns null by itself when the widget is destroyed.
QPointer<MorvikWidgetProgress> openPanel;
QPointer<platform::FullScreenMoviePlayer> player;
// One choice for all renders. While it is empty, Publish just brings the result alert back.
MorvikRenderThread::PublishChoice publishChoice;
int endingDotsCounter = 0;  // shared by all renders, never reset

// Fills the "%i" fields of a looked-up format, in order.
QString withNumbers(QString format, std::initializer_list<int> numbers)
{
    // The search goes on behind the text just inserted, so each number takes the next field: 3 and
    // 20 turn "Processing frame %i of %i" into "Processing frame 3 of 20". Surplus numbers are
    // dropped and surplus fields stay as they are.
    qsizetype from = 0;
    for (int number : numbers) {
        const qsizetype field = format.indexOf(QLatin1String("%i"), from);
        if (field < 0)
            break;
        const QString text = QString::number(number);
        format.replace(field, 2, text);
        from = field + text.size();
    }
    return format;
}

}  // namespace

MorvikRenderProjectScreen* MorvikRenderThread::projectScreen() const
{
    return m_renderController ? m_renderController->projectController() : nullptr;
}

// Finds the view that panels and alerts are laid over: the project screen's while that screen can
// be reached, else the one held in m_releasedHost. It can be null, so each caller has to test it
// before showing anything.
QWidget* MorvikRenderThread::hostView() const
{
    MorvikRenderProjectScreen* screen = projectScreen();
    QWidget* view = screen ? screen->view() : m_releasedHost.data();
    if (!view)
        platform::log(QStringLiteral("Render panel not shown: the project screen has gone"));
    return view;
}

MorvikWidgetProgress* MorvikRenderThread::openProgressPanel()
{
    return openPanel;
}

MorvikWidgetProgress* MorvikRenderThread::progressPanel() const
{
    return m_progressPanel;
}

platform::FullScreenMoviePlayer* MorvikRenderThread::moviePlayer()
{
    return player;
}

void MorvikRenderThread::setPublishChoice(PublishChoice choice)
{
    publishChoice = std::move(choice);
}

void MorvikRenderThread::showProgressAlert()
{
    QWidget* host = hostView();
    MorvikWidgetProgress* panel = host ? MorvikWidgetProgress::initWithStyle(2) : nullptr;
    if (panel) {
        panel->setGeometry(host->rect());
        panel->titleLabel()->setText(platform::localized("Rendering Project"));
        panel->messageLabel()->setText(platform::localized("Starting frame process ..."));
        panel->subLabel()->setText(platform::localized("The app must remain in foreground until the render finishes"));
        panel->firstButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Cancel")));
        panel->setDelegate(m_renderController);
        panel->setProgressCode(kRenderProgressCode);
        panel->setProgress(0);
        platform::addSubview(host, panel);
        // Set together: openPanel serves callers that have no render object, m_progressPanel lets
        // this render update and close its own panel.
        openPanel = panel;
        m_progressPanel = panel;
    }
    platform::Analytics::shared().logEvent(QStringLiteral("RENDER COMPLETE"));
}

void MorvikRenderThread::updateProgressHandler(int frameNumber)
{
    if (!m_progressPanel || !m_job)
        return;
    // Frame numbers count from the start of the project, the panel from the start of the range.
    // With a range of 40 frames starting at 10, frame 20 shows as 10 of 40 and sets the progress
    // to 0.25.
    const int done = frameNumber - m_job->rangeStart();
    const int total = m_job->rangeFrames();
    m_progressPanel->messageLabel()->setText(
        withNumbers(platform::localized("Processing frame %i of %i"), {done, total}));
    m_progressPanel->setProgress(double(done) / double(total));
}

void MorvikRenderThread::includeMorvikEnding()
{
    const QString dots = MorvikRenderTimeline::endingDots(endingDotsCounter);
    // The counter moves on even when there is no panel, and the next render continues from where
    // this one stopped.
    endingDotsCounter = MorvikRenderTimeline::nextEndingDotsCounter(endingDotsCounter);
    if (m_progressPanel)
        m_progressPanel->messageLabel()->setText(
            QStringLiteral("%1 %2").arg(platform::localized("Processing ending"), dots));
}

// Only this render's own panel: a later render's may be up by now.
void MorvikRenderThread::closeProgressPanel()
{
    if (m_progressPanel)
        m_progressPanel->animateOutAndRemove();
    // Must come before m_progressPanel is cleared, or the comparison would miss this render's
    // panel and openPanel would go on naming it. A second call without a panel changes nothing,
    // which matters because showRenderedAlert can run several times for one render.
    if (openPanel == m_progressPanel)
        openPanel = nullptr;
    m_progressPanel = nullptr;
}

// The common route of all alerts here; without a host view it shows nothing. The delegate is told
// which button was pressed, and only the result alert passes one.
void MorvikRenderThread::showAlert(int style, const QString& title, const QString& message,
                                   MorvikAlertProtocol* delegate)
{
    QWidget* host = hostView();
    MorvikWidgetAlert* alert = host ? MorvikWidgetAlert::initWithStyle(style) : nullptr;
    if (!alert)
        return;
    alert->setGeometry(host->rect());
    alert->setDelegate(delegate);
    // An empty title or message leaves the label's own text in place, which is how showRateAlert
    // uses it.
    if (!title.isEmpty())
        alert->titleLabel()->setText(title);
    if (!message.isEmpty())
        alert->messageLabel()->setText(message);
    if (style == kResultAlertStyle) {
        alert->firstButton()->setText(platform::localized("Watch"));
        alert->secondButton()->setText(platform::localized("Publish"));
        alert->thirdButton()->setText(platform::localized("Cancel"));
    }
    platform::addSubview(host, alert);
}

// Serves both the end of a render and the return from Watch or Publish. It passes this object as
// the delegate, so the pressed button arrives in alertDismissedWithResponse.
void MorvikRenderThread::showRenderedAlert()
{
    closeProgressPanel();
    showAlert(kResultAlertStyle, platform::localized("Render Completed"),
              platform::localized("Your clip was rendered sucessfully, now you can watch and publish your clip online."),
              this);
}

void MorvikRenderThread::showFailedAlert()
{
    showFailedAlert(MorvikRenderFailures::message(MorvikRenderFailure::Unknown));
}

void MorvikRenderThread::showFailedAlert(const QString& message)
{
    closeProgressPanel();
    showAlert(kFailureAlertStyle, platform::localized("Render Failed"), message, nullptr);
}

// The silent clip still exists, so the title is the soundtrack's own and not "Render Failed".
void MorvikRenderThread::showSoundtrackFailedAlert(MorvikRenderFailure cause)
{
    closeProgressPanel();
    showAlert(kFailureAlertStyle, MorvikRenderFailures::soundtrackTitle(), MorvikRenderFailures::soundtrackMessage(cause),
              nullptr);
}

void MorvikRenderThread::showMemoryFailedAlert()
{
    closeProgressPanel();
    showAlert(kFailureAlertStyle, platform::localized("Render Failed"),
              platform::localized("There is not enough memory to continue rendering, closing other running apps may "
                                  "help.\n\nIf this error persists try capturing in a lower resolution and contact us !"),
              nullptr);
}

void MorvikRenderThread::showRateAlert()
{
    showAlert(MorvikWidgetAlert::rateStyle, QString(), QString(), nullptr);
}

void MorvikRenderThread::alertDismissedWithResponse(int /*responseCode*/, int buttonCode)
{
    platform::log(QStringLiteral("Button code %1").arg(buttonCode));
    // 1 plays the movie, 2 goes on to publishing and 0 leaves the result alert, perhaps with a
    // rating prompt. The first two lead back to the same alert when they are done, so the user can
    // go round until choosing 0.
    switch (buttonCode) {
    case 1:
        watch();
        break;
    case 2:
        showUploadOptions();
        break;
    case 0:
        drawRatingLottery();
        break;
    default:
        break;
    }
}

void MorvikRenderThread::watch()
{
    QWidget* host = hostView();
    // The job is needed for the movie's path, the host for a place to show the player.
    if (!host || !m_job)
        return;
    player = new platform::FullScreenMoviePlayer(QUrl::fromLocalFile(m_job->videoPath()));
    // Connected before playback starts, so the end of even a very short movie is noticed and the
    // result alert returns.
    connect(player, &platform::FullScreenMoviePlayer::playbackFinished, this,
            &MorvikRenderThread::movieFinishedCallback, Qt::UniqueConnection);
    player->prepareToPlay();
    player->present(host);
    player->play();
}

void MorvikRenderThread::movieFinishedCallback()
{
    // The player has closed its screen and deletes itself.
    player = nullptr;
    showRenderedAlert();
}

void MorvikRenderThread::showUploadOptions()
{
    // publishChoice may keep this callback and run it much later, so it holds a guarded pointer
    // and does nothing once the render object has gone.
    const auto bringResultBack = [self = QPointer<MorvikRenderThread>(this)] {
        if (self)
            platform::dispatch::after(kPublishReturnDelay, self, [self] { self->showRenderedAlert(); });
    };
    // Without a saved record there is no clip to publish; the result just comes back.
    RenderedRecord* clip = lastRenderedClip();
    // The host is looked up only when there is a clip, so a missing record does not also log a
    // missing screen.
    QWidget* host = clip ? hostView() : nullptr;
    if (!clip)
        platform::log(QStringLiteral("Publish: the clip has no record to publish"));
    // Exactly one side brings the result back: publishChoice is handed the callback, or it is
    // called here at once.
    if (publishChoice && host)
        publishChoice(host, clip, bringResultBack);
    else
        bringResultBack();
}

void MorvikRenderThread::drawRatingLottery()
{
    const qint64 userRate = platform::UserDefaults::standard().integerForKey(QStringLiteral("userrate"));
    // The draw is 0, 1 or 2 and only 2 prompts, so about one cancelled alert in three asks for a
    // rating, unless the stored value says the user is not to be asked. The draw is made and
    // logged in either case.
    const quint32 draw = MorvikRenderRandom::draw() % 3;
    platform::log(QStringLiteral("Show rating dialog %1").arg(draw));
    if (userRate != MorvikWidgetAlert::rateUserValue && draw == 2)
        platform::dispatch::after(kRatePromptDelay, this, [this] { showRateAlert(); });
}

// The photo library's outcome is only logged; it does not change the result alert or the record.
void MorvikRenderThread::video(const QString& /*moviePath*/, const QString& error)
{
    logPhotoLibraryResult(error);
}

void MorvikRenderThread::logPhotoLibraryResult(const QString& error)
{
    platform::log(QStringLiteral("Finished with error: %1").arg(error.isEmpty() ? QStringLiteral("(null)") : error));
}
