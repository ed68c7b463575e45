#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <memory>

#include "platform/dispatch/Clock.h"

namespace widgets_test {

// A shown white screen that panels are added to, with the time under the test's
// control. Panels delete themselves later (deleteLater); advance() lets them go.
class HostedPanels : public ::testing::Test {
protected:
    HostedPanels() : host(std::make_unique<QWidget>())
    {
        host->resize(360, 640);
        host->setAutoFillBackground(true);
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, Qt::white);
        host->setPalette(palette);
        host->show();
    }

    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the screen shows now, panels drawn as they are at this moment.
    QColor pixel(QPoint at) const { return host->grab().toImage().pixelColor(at); }
    bool showsWhite(QPoint at) const { return pixel(at) == QColor(Qt::white); }

    platform::ManualClock clock;  // first in, last out: panels' timers go before it
    std::unique_ptr<QWidget> host;
};

}  // namespace widgets_test
