#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include "online/MorvikUploadScreen.h"

class MorvikUploadRequest;
class QLineEdit;

// The gallery upload ("ViewUpload"): a title (required), a description and tags for
// the clip, then Start Upload posts the movie to the gallery server with the gallery
// user id. A positive answer is the new entry's id: its page address goes into the
// clip's "uploadpath" and the user may share it. Back, Later and Share return to the
// nearest project or gallery screen on the stack (the main menu when there is none).
class MorvikUploadViewController : public MorvikUploadScreen {
    Q_OBJECT
public:
    static constexpr int successStyle = 1;
    static constexpr int shareButton = 1;

    explicit MorvikUploadViewController(QObject* parent = nullptr);
    ~MorvikUploadViewController() override;

    int loggedId() const { return m_loggedId; }
    void setLoggedId(int userId) { m_loggedId = userId; }

    QLabel* thumbView() const { return m_thumbView; }
    QWidget* dataContainer() const { return m_dataContainer; }
    QLineEdit* titleInput() const { return m_titleInput; }
    QLineEdit* descInput() const { return m_descInput; }
    QLineEdit* tagsInput() const { return m_tagsInput; }
    QPushButton* uploadButton() const { return m_uploadButton; }
    // The movie of the clip, found when the view loads.
    QString movieFile() const { return m_movieFile; }

    void startUploadHandler();
    void navigationHeaderTapped() override;
    void showSuccessAlert();

    void viewDidLoad() override;

protected:
    void placeControls(bool portrait) override;
    void lastFieldReturned() override;
    void cancelUpload() override;
    void completeAlertAnswered(int buttonCode) override;

private:
    void answerReceived(const QString& text);
    void failureReceived(const QString& description, bool serverError);
    void shareUploadedPage();

    int m_loggedId = 0;
    QString m_movieFile;
    QImage m_thumbnail;
    QPointer<QLabel> m_thumbView;
    QPointer<QWidget> m_dataContainer;
    QPointer<QLineEdit> m_titleInput;
    QPointer<QLineEdit> m_descInput;
    QPointer<QLineEdit> m_tagsInput;
    QPointer<QPushButton> m_uploadButton;
    QPointer<MorvikUploadRequest> m_request;
};
