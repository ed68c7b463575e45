/*
 * Starts the app for a probe, runs its event loop under a time limit and answers the alerts that
 * come up. A probe calls launchApp first and goes on only if it gives no status, then hands
 * runWatching a callback that polls the alerts and ends the loop when its work is done.
 */
#include "ProbeSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/MorvikStartUp.h"
#include "platform/camera/CameraSystem.h"
#include "platform/ui/Window.h"
#include "widgets/MorvikWidgetAlert.h"

namespace probe {
namespace {

QString textOf(const QLabel* label)
{
    return label ? label->text().replace(QLatin1Char('\n'), QStringLiteral("\\n")) : QString();
}

}  // namespace

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed line by line, since output to a pipe is otherwise held back in a buffer.
    std::fflush(stdout);
}

std::optional<int> launchApp(LaunchedApp* app)
{
    // Chosen before the delegate is made, so start-up code already finds the synthetic cameras.
    platform::camera::CameraSystem::useSyntheticCameras();
    app->delegate = MorvikStartUp::makeDelegate();
    if (!app->delegate) {
        print(QStringLiteral("not started"));
        // Not starting counts as a normal end with status 0, while a failed launch gives 3.
        return 0;
    }
    app->application = std::make_unique<platform::Application>(app->delegate.get());
    if (!app->application->launch())
        return 3;
    return std::nullopt;
}

int runWatching(const std::function<void()>& watch)
{
    // The timer lives on this stack frame, which lasts as long as exec does, so the watching stops
    // when the loop ends.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, watch);
    timer.start(20);
    QTimer::singleShot(60000, [] {
        print(QStringLiteral("timed out"));
        QCoreApplication::exit(5);
    });
    return QCoreApplication::exec();
}

namespace {

constexpr const char* answeredKey = "probeAnswered";

}  // namespace

void AlertAnswerer::poll()
{
    for (MorvikWidgetAlert* alert : m_window->findChildren<MorvikWidgetAlert*>()) {
        // Marked on the alert itself: a later alert may be made at a gone one's address.
        if (alert->property(answeredKey).toBool() || !alert->isVisible())
            continue;
        alert->setProperty(answeredKey, true);
        print(QStringLiteral("alert\t%1\t%2").arg(textOf(alert->titleLabel()), textOf(alert->messageLabel())));
        // Pressed once it has popped in, as a user would.
        QTimer::singleShot(600, alert, [alert] { alert->firstButton()->click(); });
    }
}

int AlertAnswerer::shown() const
{
    // Counts hidden alerts too, as long as they are still children of the window.
    return int(m_window->findChildren<MorvikWidgetAlert*>().size());
}

}  // namespace probe
