#include "app/ProjectStoreNotice.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

#include "app/MorvikAppDelegate.h"
#include "platform/core/Localize.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Window.h"
#include "widgets/MorvikAlertProtocol.h"
#include "widgets/MorvikWidgetAlert.h"

namespace ProjectStoreNotice {
namespace {

class Dismissal : public QObject, public MorvikAlertProtocol {
public:
    explicit Dismissal(QEventLoop& loop) : m_loop(loop) {}
    void alertDismissedWithResponse(int, int) override { m_loop.quit(); }

private:
    QEventLoop& m_loop;
};

QString message(const QString& error, const QString& storePath)
{
    return platform::localized("%1.\n\nThe file has been left untouched at\n%2\n\nMorvik closes now.")
        .arg(error, storePath);
}

}  // namespace

void show(const QString& error, const QString& storePath)
{
    MorvikAppDelegate* delegate = MorvikAppDelegate::shared();
    platform::Window* window = delegate ? delegate->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(0);
    if (!alert)
        return;
    if (QLabel* title = alert->titleLabel())
        title->setText(platform::localized("Can't open projects"));
    if (QLabel* text = alert->messageLabel())
        text->setText(message(error, storePath));
    if (QPushButton* button = alert->firstButton())
        button->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Ok")));

    // The store is needed where this is called from, so that caller waits here while
    // the window goes on serving the alert.
    QEventLoop loop;
    Dismissal dismissal(loop);
    alert->setDelegate(&dismissal);
    QObject::connect(alert, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    alert->setGeometry(window->rect());
    platform::addSubview(window, alert);
    loop.exec();
}

}  // namespace ProjectStoreNotice
