#pragma once

#include <QString>

namespace platform {

// What the sharing menu is given at launch. Apart from `via`, these come from the
// user's key file and are never logged or written anywhere.
struct SharingConfiguration {
    QString appId;
    QString publisherId;
    QString facebookAppId;
    QString twitterConsumerKey;
    QString twitterConsumerSecret;
    QString via;  // the name added to Twitter posts
};

}  // namespace platform
