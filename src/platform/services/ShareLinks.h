#pragma once

#include <QString>
#include <QUrl>

#include "platform/services/MailComposer.h"

namespace platform {

// What is shared: a page with its title and a line about it.
struct ShareItem {
    QUrl url;
    QString title;
    QString description;
};

// The pages and the mail the sharing menu opens for an item.
namespace ShareLinks {

// Twitter's post intent: the description (the title when there is none) as the text,
// the page and, when given, the "via" name.
QUrl twitter(const ShareItem& item, const QString& via);
// Facebook's sharer for the page.
QUrl facebook(const ShareItem& item);
// A mail without recipients: the title as subject, the description and the page as body.
MailMessage mail(const ShareItem& item);

}  // namespace ShareLinks
}  // namespace platform
