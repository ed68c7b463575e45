/*
 * Publishes a rendered clip to the gallery and then leads the user back to a project or gallery
 * screen. viewDidLoad() reads the movie path and thumbnail from renderedData(), so the clip has to
 * be set before the view loads. startUploadHandler() opens the panel and starts a request, which
 * ends in answerReceived(), failureReceived() or cancelUpload(); these three drop m_request. A
 * success stores the page address in the clip, and the answer to its alert leaves the screen and
 * may open the share panel.
 */
#include "online/MorvikUploadViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "online/MorvikGalleryOnlineEntry.h"
#include "online/MorvikGalleryServer.h"
#include "online/MorvikUploadClient.h"
#include "online/MorvikUploadRequest.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/services/SharePanel.h"
#include "platform/ui/NavigationController.h"
#include "util/MorvikImageUtils.h"
#include "widgets/MorvikShareDescription.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// The screens an upload comes back to; named, as the gallery and project screens are
// built apart from the online screens.
bool isReturnPoint(const platform::ViewController* screen)
{
    // Compares class names at run time, base classes included. Renaming either class would still
    // compile but make this false, and navigationHeaderTapped() would then go to the root screen.
    return screen->inherits("MorvikProjectViewController") || screen->inherits("MorvikGalleryViewController");
}

}  // namespace

MorvikUploadViewController::MorvikUploadViewController(QObject* parent)
    : MorvikUploadScreen(QStringLiteral("ViewUpload"), parent)
{
}

MorvikUploadViewController::~MorvikUploadViewController()
{
    // An upload of a screen that is gone still ends: the idle timer comes back on.
    if (isUploading())
        finishUpload();
}

void MorvikUploadViewController::viewDidLoad()
{
    MorvikUploadScreen::viewDidLoad();
    m_thumbView = outlet<QLabel>("thumbView");
    m_dataContainer = outlet<QWidget>("dataContainer");
    m_titleInput = outlet<QLineEdit>("titleInput");
    m_descInput = outlet<QLineEdit>("descInput");
    m_tagsInput = outlet<QLineEdit>("tagsInput");
    m_uploadButton = outlet<QPushButton>("uploadButton");
    setFeedbackLabel(outlet<QLabel>("feedback"));
    setUpForm({m_titleInput, m_descInput, m_tagsInput}, "Gallery Upload");

    if (m_uploadButton) {
        m_uploadButton->setText(platform::localized("Start Upload"));
        connect(m_uploadButton, &QPushButton::clicked, this, &MorvikUploadViewController::startUploadHandler);
    }
    if (m_titleInput)
        m_titleInput->setPlaceholderText(platform::localized("Your project title"));
    if (m_descInput)
        m_descInput->setPlaceholderText(platform::localized("A small description"));
    if (m_tagsInput)
        m_tagsInput->setPlaceholderText(platform::localized("Type some optional tags"));

    if (RenderedRecord* clip = renderedData()) {
        m_movieFile = AppFolders::fileURLInLibrary(clip->filepath()).toLocalFile();
        const QUrl thumbnail = AppFolders::fileURLInLibrary(clip->thumbpath());
        if (!thumbnail.isEmpty() && m_thumbView) {
            // Kept apart from the label, so that placeControls() scales from this image at each
            // layout and not from an already shrunken pixmap.
            m_thumbnail = MorvikImageUtils::createCGImage(thumbnail.toLocalFile());
        }
    }
}

void MorvikUploadViewController::placeControls(bool portrait)
{
    QWidget* container = m_dataContainer;
    QLabel* thumb = m_thumbView;
    QLabel* feedback = feedbackLabel();
    QPushButton* upload = m_uploadButton;
    if (!container || !thumb || !feedback || !upload)
        return;
    if (portrait) {
        place(container, {44, 275});
        place(thumb, {44, thumb->y()}, 232, 127);
    } else {
        place(container, {240, 140});
        // The container is placed first because the thumbnail borrows its size in this
        // orientation.
        place(thumb, {5, thumb->y()}, container->width(), container->height());
    }
    place(feedback, {feedback->x(), portrait ? 390 : 248});
    place(upload, {upload->x(), portrait ? 410 : 260});
    // The picture is fitted two pixels inside the label each way: in a label of 232 by 127, a 1280
    // by 720 image gets 230 by 125 to fill and comes out as 222 by 125.
    if (!m_thumbnail.isNull())
        thumb->setPixmap(QPixmap::fromImage(
            m_thumbnail.scaled(thumb->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void MorvikUploadViewController::lastFieldReturned()
{
    resignActiveField();
    startUploadHandler();
}

void MorvikUploadViewController::startUploadHandler()
{
    setFeedback(QString());
    // The title is the one required field; a blank or missing description or tags field goes out
    // as empty text.
    if (!m_titleInput || m_titleInput->text().isEmpty()) {
        if (m_titleInput)
            m_titleInput->setFocus(Qt::OtherFocusReason);
        setFeedback(platform::localized("You must type a title"));
        return;
    }
    resignActiveField();
    // The panel opens before the request starts, so that early progress or an early failure finds
    // it there to update or close.
    showProgressAlert();

    const MorvikUploadRequest::Clip clip{m_loggedId, m_titleInput->text(), m_descInput ? m_descInput->text() : QString(),
                                         m_tagsInput ? m_tagsInput->text() : QString(), m_movieFile};
    // Deleting a request cancels it, so an upload still under way cannot report into the panel
    // just opened.
    delete m_request;
    // As a child of this screen the request is destroyed, and thereby cancelled, along with it;
    // the handlers below rely on that when they capture this.
    auto* request = new MorvikUploadRequest(MorvikUploadClient::shared(), clip, this);
    request->onProgress([this](double fraction) {
        platform::log(QStringLiteral("Progress %1").arg(fraction, 0, 'f', 6));
        showUploadProgress(fraction);
    });
    request->onAnswer([this](const QString& text) { answerReceived(text); });
    // A status such as 500 means the server replied and picks the server error alert; 0 means no
    // answer came and picks the general one.
    request->onFailure(
        [this](const QString& description, int statusCode) { failureReceived(description, statusCode != 0); });
    // Stored before start(), because the handlers look for the request here to drop it.
    m_request = request;
    request->start();
}

void MorvikUploadViewController::answerReceived(const QString& text)
{
    const int id = MorvikGalleryAnswers::readInteger(text);
    platform::log(QStringLiteral("Success id is %1 %2").arg(text).arg(id));
    finishUpload();
    // This runs inside a callback that the request owns. Deleting it at once would destroy the
    // function being executed, so the deletion waits for the event loop.
    if (m_request)
        m_request->deleteLater();
    m_request = nullptr;
    RenderedRecord* clip = renderedData();
    if (id <= 0 || !clip)
        return;
    // Stored in the clip because shareUploadedPage() reads it back from there. A failed save is
    // logged and the success alert still follows, since the server has already given the video its
    // id.
    clip->setUploadpath(MorvikGalleryServer::pageUrl(QString::number(id)).toString());
    if (platform::store::ManagedObjectContext* context = ProjectStore::shared().managedObjectContext()) {
        QString error;
        if (!context->save(&error))
            platform::log(QStringLiteral("The clip's gallery page could not be saved: %1").arg(error));
    }
    showSuccessAlert();
}

void MorvikUploadViewController::failureReceived(const QString& description, bool serverError)
{
    platform::log(QStringLiteral("Failure %1").arg(description));
    finishUpload();
    // Deferred for the same reason as in answerReceived(): the caller is the request's own
    // callback.
    if (m_request)
        m_request->deleteLater();
    m_request = nullptr;
    if (serverError)
        showServerErrorAlert();
    else
        showFailedAlert();
}

// After cancel() the request reports nothing more, so neither answerReceived() nor
// failureReceived() can follow; the base class closes the upload itself.
void MorvikUploadViewController::cancelUpload()
{
    platform::log(QStringLiteral("Cancel operation"));
    if (MorvikUploadRequest* request = m_request) {
        m_request = nullptr;
        request->cancel();
        request->deleteLater();
    }
}

void MorvikUploadViewController::showSuccessAlert()
{
    MorvikWidgetAlert* alert =
        makeAlert(successStyle, "Upload Complete", "Now you can share your video URL with your friends");
    if (!alert)
        return;
    // With this code the base class passes the pressed button on to completeAlertAnswered().
    alert->setResponseCode(completeResponse);
    alert->setDelegate(this);
    if (QPushButton* share = alert->firstButton())
        share->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Share")));
    if (QPushButton* later = alert->secondButton())
        later->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Later")));
}

// Either button leaves the screen; shareButton opens the share panel as well.
void MorvikUploadViewController::completeAlertAnswered(int buttonCode)
{
    // The sharing menu stands over the screen the user returns to.
    navigationHeaderTapped();
    if (buttonCode == shareButton)
        shareUploadedPage();
}

void MorvikUploadViewController::shareUploadedPage()
{
    RenderedRecord* clip = renderedData();
    if (!clip)
        return;
    const QString page = clip->uploadpath().value_or(QString());
    platform::log(QStringLiteral("Sharing to %1").arg(page));
    platform::NavigationController* navigation = navigationController();
    platform::ViewController* shownNext = navigation ? navigation->topViewController() : nullptr;
    // After the pop another screen is on top and its view hosts the panel. This screen's own view
    // serves when there is no navigation controller or this screen is still the top one.
    QWidget* host = shownNext && shownNext != this ? shownNext->view() : view();
    const ProjectRecord* project = clip->project();
    platform::SharePanel::present(host, {QUrl(page), project ? project->title() : QString(),
                                         MorvikShareDescription::text()});
}

void MorvikUploadViewController::navigationHeaderTapped()
{
    platform::NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    const QList<platform::ViewController*> stack = navigation->viewControllers();
    // Searched from the top down, so the nearest match wins: with the root, a project screen, some
    // other screen and this one on the stack, the user lands on the project screen and the one
    // between closes too.
    for (auto screen = stack.crbegin(); screen != stack.crend(); ++screen) {
        if (isReturnPoint(*screen)) {
            navigation->popToViewController(*screen, true);
            return;
        }
    }
    // Reached when the stack holds neither kind of screen.
    navigation->popToRootViewControllerAnimated(true);
}
