#pragma once

#include <QString>
#include <QUrl>

#include "platform/services/ShareLinks.h"

// The addresses the "other" rows of the settings list open, from the build settings.
namespace SettingsLinks {

// The tutorial video's page: the page address with the path "/watch" and "v" set to
// the video's id.
QUrl tutorialPage();
// The store's review page for the app.
QUrl reviewPage();
// What the share row hands the sharing menu: the app's web site with its title and
// the share description.
platform::ShareItem appShareItem();
QString feedbackAddress();
// The feedback mail's subject.
QString feedbackSubject();

}  // namespace SettingsLinks
