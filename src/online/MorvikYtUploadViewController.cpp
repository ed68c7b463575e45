/*
 * Runs the form that sends one clip to YouTube. The upload button checks the title and description
 * and opens a credentials panel lying over the form; its Upload button closes the panel and starts
 * the transfer through a service object shared by the whole run. m_uploadTicket stands for the
 * running transfer: while it is set no second one starts, progress is matched against it, and it
 * is cleared by both cancelling and finishing. The end of the transfer arrives in finished(),
 * which shows the alert for success or failure.
 */
#include "online/MorvikYtUploadViewController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/core/Secrets.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/YouTubeService.h"
#include "platform/ui/NavigationController.h"
#include "widgets/MorvikWidgetAlert.h"

using platform::net::YouTubeService;

namespace {

// The developer key is the user's own configuration, never part of the program.
QString developerKey()
{
    // Read anew on each call, so a changed key counts from the next upload on.
    return platform::Secrets::value(QStringLiteral("youtubedeveloperkey"));
}

}  // namespace

MorvikYtUploadViewController::MorvikYtUploadViewController(QObject* parent)
    : MorvikUploadScreen(QStringLiteral("ViewUploadYoutube"), parent)
{
}

// The cancelling comes before finishUpload(), so that the transfer has been told to stop when the
// upload state is wound up.
MorvikYtUploadViewController::~MorvikYtUploadViewController()
{
    // The upload of a screen that is gone stops, and the idle timer comes back on.
    if (isUploading()) {
        cancelUpload();
        finishUpload();
    }
}

// Makes the service on first use and hands the same one out afterwards, with addresses,
// credentials and key set anew each time. A reference from an earlier call therefore also sees the
// latest user. The application object owns the service, so it outlives the single screens, and the
// QPointer turns null when it is destroyed.
YouTubeService& MorvikYtUploadViewController::youTubeService(const QString& userName, const QString& password)
{
    static QPointer<YouTubeService> service;
    const auto addresses = platform::net::YouTubeAddresses::fromSettings(platform::UserDefaults::standard());
    if (!service)
        service = new YouTubeService(addresses, QCoreApplication::instance());
    // The settings may have moved the service since the last upload.
    service->setAddresses(addresses);
    service->setUserCredentials(userName, password);
    service->setDeveloperKey(developerKey());
    return *service;
}

void MorvikYtUploadViewController::viewDidLoad()
{
    MorvikUploadScreen::viewDidLoad();
    m_thumbView = outlet<QLabel>("thumbView");
    m_dataContainer = outlet<QWidget>("dataContainer");
    m_titleInput = outlet<QLineEdit>("titleInput");
    m_descInput = outlet<QLineEdit>("descInput");
    m_tagsInput = outlet<QLineEdit>("tagsInput");
    m_uploadButton = outlet<QPushButton>("uploadButton");
    m_loginView = outlet<QWidget>("loginView");
    m_modalView = outlet<QWidget>("modalView");
    m_contentView = outlet<QWidget>("contentView");
    m_ytLogin = outlet<QLineEdit>("ytLogin");
    m_ytPass = outlet<QLineEdit>("ytPass");
    m_ytUpload = outlet<QPushButton>("ytUpload");
    m_ytCancel = outlet<QPushButton>("ytCancel");
    setFeedbackLabel(outlet<QLabel>("feedback"));
    // Unlike title and description, the keywords may stay empty; startLoginHandler() does not look
    // at them.
    setUpForm({m_titleInput, m_descInput, m_tagsInput}, "YouTube Upload");
    if (QLabel* sub = subLabel())
        sub->setText(platform::localized("get some followers in your YouTube channel"));
    view()->setStyleSheet(view()->styleSheet() + QStringLiteral("#ViewUploadYoutube { background: #141b23; }"));

    if (m_uploadButton) {
        m_uploadButton->setText(platform::localized("Start Upload"));
        connect(m_uploadButton, &QPushButton::clicked, this, &MorvikYtUploadViewController::startLoginHandler);
    }
    const std::pair<QLineEdit*, const char*> placeholders[] = {
        {m_titleInput, "Your video title"}, {m_descInput, "A small description"}, {m_tagsInput, "Type some keywords"},
        {m_ytLogin, "YouTube username ..."}, {m_ytPass, "YouTube password ..."}};
    // Fields the interface file lacks are skipped, here and in the loops below, so the screen
    // still loads without them.
    for (const auto& [field, text] : placeholders) {
        if (field)
            field->setPlaceholderText(platform::localized(text));
    }
    const std::pair<QLabel*, const char*> texts[] = {{outlet<QLabel>("contentTitle"), "YouTube Login"},
                                                     {outlet<QLabel>("contentSubTitle"), "Please type your YouTube credentials"},
                                                     {outlet<QLabel>("contentInfoLabel"), "This information will not be saved"}};
    for (const auto& [label, text] : texts) {
        if (label)
            label->setText(platform::localized(text));
    }
    // data() gives plain pointers, so that both pairs have one type and the list can be built from
    // them.
    for (const auto& [button, text] : {std::pair{m_ytUpload.data(), "Upload"}, std::pair{m_ytCancel.data(), "Cancel"}}) {
        if (!button)
            continue;
        button->setText(MorvikWidgetAlert::buttonTitle(platform::localized(text)));
        // A copy: Clang 14 captures no structured binding.
        QPushButton* pressed = button;
        connect(button, &QPushButton::clicked, this, [this, pressed] { dismissLoginWithAction(pressed); });
    }
    for (QLineEdit* field : {m_ytLogin.data(), m_ytPass.data()}) {
        if (!field)
            continue;
        // The filter gives Return and Escape their meaning inside the panel; see eventFilter().
        field->installEventFilter(this);
        // A click on Upload comes before the field's editing ends on a desktop.
        connect(field, &QLineEdit::textChanged, this, &MorvikYtUploadViewController::updateUploadEnabled);
        connect(field, &QLineEdit::editingFinished, this, &MorvikYtUploadViewController::updateUploadEnabled);
    }
    // Run once by hand, because no signal has come yet and Upload has to start out disabled while
    // the fields are empty.
    updateUploadEnabled();
    // Hidden until animateLoginIn() shows it.
    if (m_loginView)
        m_loginView->hide();
    m_clip = MorvikClipForm::load(renderedData());
}

// Lays out the form first and then stretches the credentials panel over the whole view, with its
// box in the middle. Without the panel or its box only the form is placed.
void MorvikYtUploadViewController::placeControls(bool portrait)
{
    MorvikClipForm::place(portrait, m_dataContainer, m_thumbView, feedbackLabel(), m_uploadButton, m_clip.thumbnail);
    QWidget* login = m_loginView;
    QWidget* box = m_contentView;
    if (!login || !box)
        return;
    login->setGeometry(view()->rect());
    if (m_modalView)
        m_modalView->setGeometry(login->rect());
    // Half the spare room goes on each side: a box 280 wide in a panel 320 wide starts at 20. A
    // box wider than the panel would give a negative start, so it is held at 0 and its top left
    // corner stays in view.
    box->move(std::max(0, (login->width() - box->width()) / 2), std::max(0, (login->height() - box->height()) / 2));
    // The panel has to lie above the controls of the form, which it covers while it is shown.
    login->raise();
}

// Upload can be pressed only while both credentials hold some text. A missing field counts as
// empty and keeps the button disabled.
void MorvikYtUploadViewController::updateUploadEnabled()
{
    if (m_ytUpload)
        m_ytUpload->setEnabled(m_ytLogin && m_ytPass && !m_ytLogin->text().isEmpty() && !m_ytPass->text().isEmpty());
}

// Stops at the first empty field, so the user sees one message at a time, and opens the panel only
// when both texts are there. Nothing is sent yet; that waits for the panel's Upload.
void MorvikYtUploadViewController::startLoginHandler()
{
    if (!m_titleInput || m_titleInput->text().isEmpty()) {
        setFeedback(platform::localized("Please type a valid title"));
        return;
    }
    if (!m_descInput || m_descInput->text().isEmpty()) {
        setFeedback(platform::localized("Please type a valid description"));
        return;
    }
    animateLoginIn();
}

void MorvikYtUploadViewController::animateLoginIn()
{
    // The field of the form gives up the focus first, so that typing goes to the panel and not to
    // the form beneath it.
    resignActiveField();
    if (QWidget* login = m_loginView) {
        login->show();
        login->raise();
        if (m_ytLogin)
            m_ytLogin->setFocus(Qt::OtherFocusReason);
    }
}

void MorvikYtUploadViewController::animateLoginOut()
{
    if (QWidget* login = m_loginView) {
        // Hiding a widget that holds the focus makes Qt pass the focus on to another one; clearing
        // it first prevents that.
        if (QWidget* focused = login->focusWidget())
            focused->clearFocus();
        login->hide();
    }
}

// Both buttons and the keys caught in eventFilter() come through here. The panel is closed before
// the upload starts, so it does not lie in the way of the progress alert.
void MorvikYtUploadViewController::dismissLoginWithAction(QPushButton* button)
{
    animateLoginOut();
    if (button == m_ytUpload)
        startUploadHandler();
}

void MorvikYtUploadViewController::startUploadHandler()
{
    // A ticket still set means a transfer is running. The fields are tested because their texts
    // are read below; only the keywords field may be missing.
    if (m_uploadTicket || !m_ytLogin || !m_ytPass || !m_titleInput || !m_descInput)
        return;
    const QString user = m_ytLogin->text();
    YouTubeService& service = youTubeService(user, m_ytPass->text());
    service.setDeveloperKey(developerKey());
    platform::net::YouTubeUploadEntry entry;
    entry.mediaGroup.title = m_titleInput->text();
    entry.mediaGroup.description = m_descInput->text();
    entry.mediaGroup.categoryTerm = QStringLiteral("People");
    entry.mediaGroup.keywords =
        platform::net::YouTubeMediaGroup::keywordsFromText(m_tagsInput ? m_tagsInput->text() : QString());
    entry.filePath = m_clip.movieFile;
    entry.mimeType = platform::net::mimeTypeForPath(m_clip.movieFile);
    // The name without its folders: a movie at /clips/ride.mp4 is sent as ride.mp4.
    entry.slug = QFileInfo(m_clip.movieFile).fileName();
    // The service lives longer than this screen and keeps the handler, so the handler holds a
    // QPointer instead of a bare this. Reports for a ticket other than the current one, such as a
    // cancelled one, are dropped, and a total of 0 is turned away before the division.
    service.setUploadProgressHandler([screen = QPointer<MorvikYtUploadViewController>(this)](
                                         platform::net::YouTubeUploadTicket* ticket, quint64 delivered, quint64 total) {
        platform::log(QStringLiteral("Youtube Progress"));
        MorvikYtUploadViewController* shown = screen.data();
        if (!shown || ticket != shown->uploadTicket() || total == 0)
            return;
        const float fraction = float(delivered) / float(total);
        // Rounding in float can reach 1 too early: 99,999,999 of 100,000,000 bytes divides to
        // exactly 1.0. The cap at 0.999 keeps the bar short of full until delivered equals total.
        shown->showUploadProgress(delivered < total ? std::min(fraction, 0.999f) : 1.0);
    });
    m_uploadTicket = service.insertEntry(entry, service.uploadUrlForUser(user), this,
                                         [this](platform::net::YouTubeUploadTicket*, const auto& video, const auto& error) {
                                             // An entry that comes together with an error counts
                                             // as a failure.
                                             finished(video.has_value() && !error.has_value());
                                         });
    showProgressAlert();
}

void MorvikYtUploadViewController::finished(bool succeeded)
{
    // Cleared before anything else, so that from here on a Cancel has no effect and a new upload
    // is allowed.
    m_uploadTicket = nullptr;
    finishUpload();
    if (!succeeded) {
        platform::log(QStringLiteral("Failed"));
        makeAlert(0, "Upload Failed",
                  "A error ocurred when uploading, make sure your credentials are correct and please try again !");
        return;
    }
    platform::log(QStringLiteral("Success"));
    setFeedback(platform::localized("Upload success"));
    showSuccessAlert();
}

void MorvikYtUploadViewController::showSuccessAlert()
{
    showUploadCompleteAlert("Your clip will appear in your YouTube channel in a few moments\n\nThank you for sharing !");
}

void MorvikYtUploadViewController::progressDismissedWithCode(int code, int buttonCode)
{
    // Cancel means something only while an upload runs.
    if (m_uploadTicket)
        MorvikUploadScreen::progressDismissedWithCode(code, buttonCode);
}

void MorvikYtUploadViewController::cancelUpload()
{
    if (platform::net::YouTubeUploadTicket* ticket = m_uploadTicket) {
        // The member is cleared before cancel() is called, so a progress report sent during the
        // call no longer matches, and a second cancelUpload() finds nothing to do.
        m_uploadTicket = nullptr;
        ticket->cancel();
    }
}

// The button code is ignored: whichever way the alert is answered, the screen is left.
void MorvikYtUploadViewController::completeAlertAnswered(int)
{
    navigationHeaderTapped();
}

void MorvikYtUploadViewController::navigationHeaderTapped()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Handles keys typed into the two credential fields. Return in the user name goes on to the
// password, and Return in the password works like Upload if that is enabled. Escape works like
// Cancel. Other keys and other objects are left to the base class.
bool MorvikYtUploadViewController::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_ytLogin || watched == m_ytPass) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            setFeedback(QString());
            QLineEdit* password = m_ytPass;
            QPushButton* upload = m_ytUpload;
            if (watched == m_ytLogin && password)
                password->setFocus(Qt::TabFocusReason);
            else if (upload && upload->isEnabled())
                dismissLoginWithAction(upload);
            // Returning true keeps Return from the line edit even when Upload is disabled and
            // nothing else happened.
            return true;
        }
        if (key == Qt::Key_Escape) {
            dismissLoginWithAction(m_ytCancel);
            return true;
        }
    }
    return MorvikUploadScreen::eventFilter(watched, event);
}
