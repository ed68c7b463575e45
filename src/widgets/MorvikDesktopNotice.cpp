#include "widgets/MorvikDesktopNotice.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "platform/ui/DesktopLinks.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace MorvikDesktopNotice {
namespace {

constexpr int messageStyle = 1;  // a message line only
constexpr double showInterval = 3.0;
constexpr int textPadding = 24;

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
    label->setText(message);
    const int room = host->width() - 2 * platform::PopPanel::windowMargin;
    const int width = std::min(room, std::max(toast->width(), QFontMetrics(label->font()).horizontalAdvance(message) + textPadding));
    toast->resize(width, toast->height());
    label->setGeometry(label->x(), label->y(), width - 2 * label->x(), label->height());
    toast->setShowInterval(showInterval);
    platform::addSubview(host, toast);
}

}  // namespace MorvikDesktopNotice
