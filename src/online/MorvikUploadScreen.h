#pragma once

#include <QPointer>
#include <QString>

#include "online/MorvikFormScreen.h"
#include "widgets/MorvikAlertProtocol.h"
#include "widgets/MorvikProgressProtocol.h"
#include "widgets/MorvikWidgetProgress.h"

class MorvikWidgetAlert;
class RenderedRecord;

// What the gallery, YouTube and Vimeo upload screens share: the clip being published,
// the feedback line under the form, the progress panel of a running upload with its
// Cancel, the idle timer held off while it runs, and the alerts that end it. The
// screen starts its upload after showProgressAlert(), reports its progress with
// showUploadProgress(), and ends it with finishUpload() before it reports the outcome.
class MorvikUploadScreen : public MorvikFormScreen, public MorvikProgressProtocol, public MorvikAlertProtocol {
    Q_OBJECT
public:
    static constexpr int progressCode = 3;
    static constexpr int completeResponse = 5;

    RenderedRecord* renderedData() const { return m_renderedData; }
    void setRenderedData(RenderedRecord* record) { m_renderedData = record; }

    QLabel* feedbackLabel() const { return m_feedback; }
    MorvikWidgetProgress* progressPanel() const { return m_progress; }
    bool isUploading() const { return m_uploading; }

    // The panel's Cancel: the screen's own upload stops (cancelUpload), the form says
    // "Upload cancelled".
    void progressDismissedWithCode(int progressCode, int buttonCode) override;
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;

protected:
    using MorvikFormScreen::MorvikFormScreen;

    void setFeedbackLabel(QLabel* label) { m_feedback = label; }
    void setFeedback(const QString& text);

    // The idle timer goes off and "Upload in Progress" pops in over the screen.
    void showProgressAlert();
    // "Uploading Progress N%" and the bar while below 1, then "Processing on Server".
    void showUploadProgress(double fraction);
    // The panel closes and the idle timer comes back on.
    void finishUpload();
    void showFailedAlert();
    // "Upload Failed" for a server that answered with a failure status.
    void showServerErrorAlert();
    // When one of the service keys `names` is not configured: says which and where
    // they go, in an alert, and answers false.
    bool checkServiceKeys(const char* service, const QStringList& names);
    // An alert over the screen, shown on a later pass of the main loop.
    MorvikWidgetAlert* makeAlert(int style, const char* title, const char* message);
    // "Upload Complete" with `message` and a "Great !" button, answered with code 5.
    void showUploadCompleteAlert(const char* message);

    // Stops the running upload so that none of its handlers runs.
    virtual void cancelUpload() = 0;
    // The answer to an alert of response code 5.
    virtual void completeAlertAnswered(int buttonCode) = 0;

private:
    RenderedRecord* m_renderedData = nullptr;
    QPointer<QLabel> m_feedback;
    QPointer<MorvikWidgetProgress> m_progress;
    bool m_uploading = false;
};
