#pragma once

class QString;
class QWidget;

// The app's answer when the desktop cannot open a link, the mail program or a movie:
// a one-line toast over the window the user looks at.
namespace MorvikDesktopNotice {

// Makes it the notice of platform::DesktopLinks; the app does this at launch.
void install();
void show(QWidget* screen, const QString& message);

}  // namespace MorvikDesktopNotice
