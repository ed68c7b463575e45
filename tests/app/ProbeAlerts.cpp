/*
 * Stands in for a user facing alerts: each poll looks through the window's alerts, prints the
 * visible ones not yet answered and schedules a press of their first button.
 */
#include "ProbeAlerts.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "platform/ui/Window.h"
#include "widgets/MorvikWidgetAlert.h"

namespace probe {
namespace {

// A missing label gives an empty field, and escaped line breaks keep one alert on one output line.
QString textOf(const QLabel* label)
{
    return label ? label->text().replace(QLatin1Char('\n'), QStringLiteral("\\n")) : QString();
}

}  // namespace

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void AlertAnswerer::poll()
{
    for (MorvikWidgetAlert* alert : m_window->findChildren<MorvikWidgetAlert*>()) {
        // An alert still hidden is not recorded, so a later poll can pick it up.
        if (m_answered.contains(alert) || !alert->isVisible())
            continue;
        m_answered.insert(alert);
        print(QStringLiteral("alert\t%1\t%2").arg(textOf(alert->titleLabel()), textOf(alert->messageLabel())));
        // Pressed once it has popped in, as a user would.
        QTimer::singleShot(600, alert, [alert] { alert->firstButton()->click(); });
    }
}

int AlertAnswerer::shown() const
{
    return int(m_window->findChildren<MorvikWidgetAlert*>().size());
}

}  // namespace probe
