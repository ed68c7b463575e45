#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/PopPanel.h"

namespace capture_menu_testing {

// A shown screen-sized view that capture panels are added to, with the capture
// settings cleared and the time under the test's control.
class PanelHost : public ::testing::Test {
protected:
    PanelHost() : host(std::make_unique<QWidget>())
    {
        for (const char* key : {"captureinterval", "capturetimescale", "captureresolution"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        host->resize(360, 640);
        host->show();
    }

    template <class Panel>
    Panel* show(Panel* panel)
    {
        panel->setGeometry(host->rect());
        platform::addSubview(host.get(), panel);
        advance(0.3);
        return panel;
    }

    // Moves time on and lets panels that removed themselves go.
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    platform::ManualClock clock;  // first in, last out: panels' timers go before it
    std::unique_ptr<QWidget> host;
};

}  // namespace capture_menu_testing
