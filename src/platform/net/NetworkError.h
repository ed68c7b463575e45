#pragma once

#include <QNetworkReply>
#include <QString>

namespace platform::net {

// Why a request ended without an answer: the connection's own failure (refused,
// unreachable, timed out, cut), never an HTTP status.
struct NetworkError {
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString description;
};

}  // namespace platform::net
