#include "widgets/MorvikDesktopNotice.h"

#include <QLabel>

#include "platform/ui/DesktopLinks.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace MorvikDesktopNotice {
namespace {

constexpr int messageStyle = 1;  // a message line only
constexpr double showInterval = 3.0;

}  // namespace

void install()
{
    platform::DesktopLinks::setFailureNotice(&show);
}

void show(QWidget* screen, const QString& message)
{
    // Over the whole window: the screen that asked may be a panel on its way out.
    QWidget* host = screen ? screen->window() : nullptr;
    MorvikWidgetToast* toast = host ? MorvikWidgetToast::initWithStyle(messageStyle) : nullptr;
    QLabel* label = toast ? toast->messageLabel() : nullptr;
    if (!label) {
        delete toast;
        return;
    }
    // The toast grows to the message, as far as the window is wide.
    label->setText(message);
    toast->setShowInterval(showInterval);
    platform::addSubview(host, toast);
}

}  // namespace MorvikDesktopNotice
