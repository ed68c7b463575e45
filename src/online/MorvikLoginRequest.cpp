/*
 * Posts the user name and password as form fields and passes each outcome to the log-in screen:
 * the answer as an integer, a failed connection or a failure status. The QPointer becomes null
 * when the screen is destroyed, so a late outcome is dropped.
 */
#include "online/MorvikLoginRequest.h"

#include "online/MorvikGalleryOnlineEntry.h"
#include "online/MorvikLoginViewController.h"

std::shared_ptr<MorvikLoginRequest> MorvikLoginRequest::create(MorvikLoginViewController* screen)
{
    return std::shared_ptr<MorvikLoginRequest>(new MorvikLoginRequest(screen));
}

void MorvikLoginRequest::checkLogin(const QString& username, const QString& password)
{
    post(QString::fromLatin1(path), {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
}

void MorvikLoginRequest::answerReceived(const QByteArray& answer)
{
    if (MorvikLoginViewController* screen = m_screen)
        screen->loginAnswered(MorvikGalleryAnswers::readInteger(QByteArrayView(answer)));
}

void MorvikLoginRequest::connectionFailed(const std::optional<platform::net::NetworkError>&)
{
    if (MorvikLoginViewController* screen = m_screen)
        screen->loginFailed();
}

// The status code is not passed on; the screen is told only that the server failed.
void MorvikLoginRequest::serverFailed(int)
{
    if (MorvikLoginViewController* screen = m_screen)
        screen->loginServerFailed();
}
