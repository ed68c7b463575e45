#include "platform/services/MailComposer.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/services/UrlQuery.h"

namespace platform {

bool MailComposer::canSendMail()
{
    return SchemeHandlers::hasHandler(QStringLiteral("mailto"));
}

QUrl MailComposer::mailtoUrl(const MailMessage& message)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(message.recipients.join(QLatin1Char(',')));
    QList<std::pair<QString, QString>> fields;
    if (!message.subject.isEmpty())
        fields.append({QStringLiteral("subject"), message.subject});
    if (!message.body.isEmpty())
        fields.append({QStringLiteral("body"), message.body});
    if (!fields.isEmpty())
        url.setQuery(encodedQuery(fields), QUrl::StrictMode);
    return url;
}

bool MailComposer::compose(const MailMessage& message)
{
    if (QDesktopServices::openUrl(mailtoUrl(message)))
        return true;
    log(QStringLiteral("Mail not handed over: the desktop did not open the mailto link"));
    return false;
}

QMessageBox* MailComposer::showCannotSendAlert(QWidget* parent)
{
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(localized("Can't send email"));
    alert->setText(localized("Can't send email"));
    alert->setInformativeText(localized("Your device doesn't seem to have an email account"));
    alert->addButton(localized("Ok"), QMessageBox::AcceptRole);
    alert->open();
    return alert;
}

}  // namespace platform
