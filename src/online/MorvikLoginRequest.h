#pragma once

#include <QPointer>
#include <memory>

#include "online/MorvikGalleryConnection.h"

class MorvikLoginViewController;

// The log-in check sent to the gallery server for the log-in screen: user name and
// password as a form; the answer, an integer, goes back to the screen while it exists.
class MorvikLoginRequest : public MorvikGalleryConnection {
public:
    static constexpr const char* path = "/upload/login.php";

    static std::shared_ptr<MorvikLoginRequest> create(MorvikLoginViewController* screen);

    void checkLogin(const QString& username, const QString& password);

protected:
    void answerReceived(const QByteArray& answer) override;
    void connectionFailed(const std::optional<platform::net::NetworkError>& error) override;
    void serverFailed(int statusCode) override;

private:
    explicit MorvikLoginRequest(MorvikLoginViewController* screen) : m_screen(screen) {}

    QPointer<MorvikLoginViewController> m_screen;
};
