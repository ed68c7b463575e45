/*
 * Turns a message into a mailto link and passes it to the desktop, and offers an alert for when no
 * mail program exists. compose() does not call canSendMail() or show that alert itself; choosing
 * between them is up to the caller. The link building has no side effects, so it can be used
 * without opening anything.
 */
#include "platform/services/MailComposer.h"

#include <QMessageBox>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/services/UrlQuery.h"

namespace platform {

// Tells only that some program takes mailto links, not that an account is set up in it.
bool MailComposer::canSendMail()
{
    return SchemeHandlers::hasHandler(QStringLiteral("mailto"));
}

QUrl MailComposer::mailtoUrl(const MailMessage& message)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Recipients share one comma-separated path; with none, the path is empty and the link names
    // no recipient.
    url.setPath(message.recipients.join(QLatin1Char(',')));
    QList<std::pair<QString, QString>> fields;
    if (!message.subject.isEmpty())
        fields.append({QStringLiteral("subject"), message.subject});
    if (!message.body.isEmpty())
        fields.append({QStringLiteral("body"), message.body});
    // Empty fields are left out: subject "Hi" with an empty body gives a query with the subject
    // alone, and with both empty no query is set. The text is already percent-encoded, so strict
    // mode is used to keep the parser from repairing it.
    if (!fields.isEmpty())
        url.setQuery(encodedQuery(fields), QUrl::StrictMode);
    return url;
}

bool MailComposer::compose(const MailMessage& message, QWidget* screen)
{
    return DesktopLinks::open(mailtoUrl(message), screen, localized("The mail program could not be opened"),
                              QStringLiteral("Mail not handed over: the desktop did not open the mailto link"));
}

namespace {

// The system alert in the app's dark panel look, whatever sheet the screen under it has.
constexpr char systemAlertStyle[] = R"(
QMessageBox { background: #1c2632; border: 1px solid rgba(143, 184, 222, 0.45); }
QMessageBox QLabel { color: #e8edf2; background: transparent; font-size: 14px; }
QMessageBox QPushButton { color: #ffffff; min-width: 80px; min-height: 32px; padding: 0 12px;
    border: 1px solid rgba(143, 184, 222, 0.6); border-radius: 8px; background: #2f5f8f; }
QMessageBox QPushButton:pressed { background: #3f7fbf; }
QMessageBox QPushButton:focus { border: 2px solid #f2a541; }
)";

}  // namespace

// The returned pointer dangles once the user closes the alert, so a caller that keeps it should
// hold a QPointer.
QMessageBox* MailComposer::showCannotSendAlert(QWidget* parent)
{
    auto* alert = new QMessageBox(parent);
    alert->setStyleSheet(QString::fromLatin1(systemAlertStyle));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(localized("Can't send email"));
    alert->setText(localized("Can't send email"));
    alert->setInformativeText(localized("Your device doesn't seem to have an email account"));
    alert->addButton(localized("Ok"), QMessageBox::AcceptRole);
    alert->open();
    // In the middle of the app's window, not where the window manager puts dialogs.
    if (const QWidget* window = parent ? parent->window() : nullptr) {
        alert->adjustSize();
        // The size must be settled first, as half of it is subtracted. A 1000x600 window at (100,
        // 50) has its center at (599, 349); a 400x200 alert has (199, 99), so it moves to (400,
        // 250), leaving 300 pixels on either side.
        alert->move(window->geometry().center() - alert->rect().center());
    }
    return alert;
}

}  // namespace platform
