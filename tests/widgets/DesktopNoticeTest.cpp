// A link the desktop cannot open is told in a toast over the window, not only logged.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStandardPaths>
#include <QUrl>

#include "HostedPanels.h"
#include "platform/core/Log.h"
#include "platform/ui/DesktopLinks.h"
#include "widgets/MorvikDesktopNotice.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// Makes opening a link fail on purpose and checks both places where the failure has to appear, the
// log and a toast on the window. The inherited fixture supplies that window and a hand-driven
// clock, so the toast's whole life passes without real waiting.
class DesktopNoticeTest : public widgets_test::HostedPanels {};

TEST_F(DesktopNoticeTest, ALinkTheDesktopCannotOpenShowsAToastOverTheWindow)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "this desktop hands every link to xdg-open";
    MorvikDesktopNotice::install();
    QWidget screen(host.get());  // a screen inside the window, smaller than it
    screen.setGeometry(0, 0, 100, 100);
    screen.show();
    platform::LogCapture log;

    EXPECT_FALSE(platform::DesktopLinks::open(QUrl(QStringLiteral("x-morvik-nowhere:page")), &screen,
                                              QStringLiteral("The browser could not be opened"),
                                              QStringLiteral("page not opened")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("page not opened")));
    // Looking at direct children alone proves that the toast went to the window: the call was
    // given the small inner screen, and a toast placed in there would not be found here.
    const QList<MorvikWidgetToast*> toasts = host->findChildren<MorvikWidgetToast*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->messageLabel()->text(), QStringLiteral("The browser could not be opened"));
    EXPECT_TRUE(host->rect().contains(toasts[0]->geometry()));
    EXPECT_GE(toasts[0]->messageLabel()->width(),
              toasts[0]->messageLabel()->fontMetrics().horizontalAdvance(toasts[0]->messageLabel()->text()));
    advance(10.0);
    EXPECT_TRUE(host->findChildren<MorvikWidgetToast*>().isEmpty());
    // The notice is set through a static call and would outlive this test, so it is emptied before
    // other tests run in the same process.
    platform::DesktopLinks::setFailureNotice({});
}

}  // namespace
