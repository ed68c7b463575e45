#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QMessageBox;
class QWidget;

namespace platform {

struct MailMessage {
    QStringList recipients;
    QString subject;
    QString body;
};

// Mail goes out through the desktop's mail program: the message becomes a "mailto:"
// link that QDesktopServices hands to it.
class MailComposer {
public:
    MailComposer() = delete;

    // Whether the desktop has a mail program for "mailto:" links (SchemeHandlers).
    static bool canSendMail();
    static QUrl mailtoUrl(const MailMessage& message);
    // Opens the mail program with the message; false, with a log line and a notice
    // over `screen` (DesktopLinks), when the desktop did not take the link.
    static bool compose(const MailMessage& message, QWidget* screen = nullptr);

    // The system alert for a desktop without a mail program: "Can't send email",
    // "Your device doesn't seem to have an email account", one button "Ok". Shown
    // window-modal over `parent` without blocking; it deletes itself when closed.
    static QMessageBox* showCannotSendAlert(QWidget* parent);
};

}  // namespace platform
