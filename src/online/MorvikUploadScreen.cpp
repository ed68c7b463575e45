/*
 * Carries the visible state of an upload from the progress panel to the closing alert.
 * showProgressAlert() sets the uploading flag, the panel and the disabled idle timer together, and
 * finishUpload() undoes them together, so a start has to be matched by a finish. Panel and alert
 * report back with the code they were given, and the two handlers at the end pass matching ones to
 * the subclass through cancelUpload() and completeAlertAnswered().
 */
#include "online/MorvikUploadScreen.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/core/Secrets.h"
#include "platform/device/IdleTimer.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

void MorvikUploadScreen::setFeedback(const QString& text)
{
    if (m_feedback)
        m_feedback->setText(text);
}

void MorvikUploadScreen::showProgressAlert()
{
    // Set before the panel is made: without a panel the upload still counts as running, and
    // finishUpload() still resets the flag and the timer.
    m_uploading = true;
    platform::IdleTimer::shared().setDisabled(true);
    MorvikWidgetProgress* panel = MorvikWidgetProgress::initWithStyle(1);
    if (!panel)
        return;
    panel->setGeometry(view()->rect());
    panel->setDelegate(this);
    panel->titleLabel()->setText(platform::localized("Upload in Progress"));
    panel->messageLabel()->setText(platform::localized("Starting upload process ..."));
    if (QPushButton* cancel = panel->firstButton())
        cancel->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Cancel")));
    panel->setProgressCode(progressCode);
    panel->setProgress(0);
    m_progress = panel;
    platform::addSubview(view(), panel);
}

void MorvikUploadScreen::showUploadProgress(double fraction)
{
    MorvikWidgetProgress* panel = m_progress;
    if (!panel)
        return;
    // Rounded down, so 0.456 reads 45% and 0.999 reads 99%. At 1.0 the body has gone out but the
    // answer is still due, so the text changes and the bar stays where it was.
    if (fraction < 1.0) {
        panel->messageLabel()->setText(
            platform::localized("Uploading Progress %1%").arg(int(std::floor(fraction * 100.0))));
        panel->setProgress(fraction);
    } else {
        panel->messageLabel()->setText(platform::localized("Processing on Server"));
    }
}

void MorvikUploadScreen::finishUpload()
{
    m_uploading = false;
    if (MorvikWidgetProgress* panel = m_progress)
        panel->animateOutAndRemove();
    m_progress = nullptr;
    platform::IdleTimer::shared().setDisabled(false);
}

void MorvikUploadScreen::showUploadCompleteAlert(const char* message)
{
    MorvikWidgetAlert* alert = makeAlert(0, "Upload Complete", message);
    if (!alert)
        return;
    // makeAlert() has just queued the alert, so its code, delegate and button title are in place
    // before it is shown.
    alert->setResponseCode(completeResponse);
    alert->setDelegate(this);
    if (QPushButton* great = alert->firstButton())
        great->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Great !")));
}

MorvikWidgetAlert* MorvikUploadScreen::makeAlert(int style, const char* title, const char* message)
{
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(style);
    if (!alert)
        return nullptr;
    alert->setGeometry(view()->rect());
    alert->titleLabel()->setText(platform::localized(title));
    alert->messageLabel()->setText(platform::localized(message));
    // Shown once the handler that asked for it has returned.
    QMetaObject::invokeMethod(
        alert,
        [alert, host = QPointer<QWidget>(view())] {
            // The view may be destroyed before this queued call runs; the alert, not yet placed in
            // it, is then deleted here.
            if (host)
                platform::addSubview(host, alert);
            else
                alert->deleteLater();
        },
        Qt::QueuedConnection);
    return alert;
}

void MorvikUploadScreen::showFailedAlert()
{
    makeAlert(0, "Upload Failed", "A error ocurred when uploading, please try again");
}

void MorvikUploadScreen::showServerErrorAlert()
{
    makeAlert(0, "Upload Failed", serverErrorText);
}

// Collects the missing names before reporting, so one alert covers them together. The result is
// false even when that alert cannot be made.
bool MorvikUploadScreen::checkServiceKeys(const char* service, const QStringList& names)
{
    QStringList missing;
    for (const QString& name : names) {
        if (platform::Secrets::value(name).isEmpty())
            missing.append(name);
    }
    if (missing.isEmpty())
        return true;
    QStringList variables;
    // Prefix and upper case, nothing more: "apiKey" becomes "MORVIK_APIKEY".
    for (const QString& name : std::as_const(missing))
        variables.append(QStringLiteral("MORVIK_") + name.toUpper());  // as Secrets reads them
    platform::log(QStringLiteral("%1 uploads need %2, which is not set")
                      .arg(QString::fromLatin1(service), missing.join(QLatin1String(", "))));
    // The message stays empty here because its placeholders have to be filled in after
    // translation.
    MorvikWidgetAlert* alert = makeAlert(0, "Service key missing", "");
    if (alert)
        alert->messageLabel()->setText(
            platform::localized("%1 uploads need the setting %2: set it as the environment variable %3 or in the [keys] "
                                "group of %4")
                .arg(QString::fromLatin1(service), missing.join(QLatin1String(" and ")),
                     variables.join(QLatin1String(" and ")), platform::Secrets::configFilePath()));
    return false;
}

void MorvikUploadScreen::progressDismissedWithCode(int code, int buttonCode)
{
    if (code != progressCode || buttonCode != MorvikWidgetProgress::cancelCode)
        return;
    // The upload stops first, so that no late handler can finish it again or raise a failure alert
    // after "Upload cancelled".
    cancelUpload();
    setFeedback(platform::localized("Upload cancelled"));
    m_progress = nullptr;  // closes itself
    finishUpload();
}

void MorvikUploadScreen::alertDismissedWithResponse(int responseCode, int buttonCode)
{
    if (responseCode == completeResponse)
        completeAlertAnswered(buttonCode);
}
