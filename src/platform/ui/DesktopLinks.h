#pragma once

#include <QString>
#include <functional>

class QUrl;
class QWidget;

// Links, mail and movies go to the desktop's own programs. When the desktop cannot
// open one, the user hears it in the app's style (the app installs a notice, a
// toast), not only the log.
namespace platform::DesktopLinks {

// `screen` is what the user looks at; the notice stands over its window.
using Notice = std::function<void(QWidget* screen, const QString& message)>;
void setFailureNotice(Notice notice);

// Opens the link; when the desktop does not take it, logs `logLine` and tells
// `message` over `screen` (nothing is shown without a screen or a notice).
bool open(const QUrl& link, QWidget* screen, const QString& message, const QString& logLine);
void tellFailure(QWidget* screen, const QString& message);

}  // namespace platform::DesktopLinks
