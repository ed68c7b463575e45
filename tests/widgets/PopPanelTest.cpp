// The shared pop-in and pop-out: what is drawn when, the end of the pop-out, the
// layout over the host and the modal input.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "HostedPanels.h"
#include "platform/ui/PopPanel.h"

namespace {

using platform::PopPanel;

// Moves PopPanel through its animation with a hand-driven clock and reads single pixels of the
// host, so the checks are about what is visible as well as what the object reports. Flat red,
// black and white make one pixel enough to tell content, backdrop and bare host apart. In the
// fixture, adding the panel to the host is what starts the pop-in, through the addedToHost
// connection; tests then advance to chosen moments. Panels that need another shape, such as one
// without a backdrop, are built inside their own tests.
QWidget* solid(QWidget* parent, const QColor& colour, const QRect& geometry)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(geometry);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

// A modal panel as the interface files draw them: a black backdrop over the whole
// 360x640 design and a red 200x100 content in its centre (80..280, 270..370).
class PopPanelTest : public widgets_test::HostedPanels {
protected:
    PopPanelTest()
    {
        panel = new QWidget();
        panel->resize(360, 640);
        backdrop = solid(panel, Qt::black, QRect(0, 0, 360, 640));
        content = solid(panel, Qt::red, QRect(80, 270, 200, 100));
        pop = new PopPanel(panel, content, backdrop);
        // PopPanel announces that it was added but leaves the start to its owner; without this
        // connection the fixture's panel would not pop in.
        QObject::connect(pop, &PopPanel::addedToHost, pop, [this] { pop->popIn(); });
    }
    // A panel that was added belongs to the host and is deleted with it, and one that popped out
    // has already turned the QPointer null. Only a panel without a parent is left to delete here.
    ~PopPanelTest() override
    {
        if (QWidget* unused = panel; unused && !unused->parentWidget())
            delete unused;
    }

    void popInAndRest()
    {
        platform::addSubview(host.get(), panel);
        // Goes slightly past the end, so that the tests start from the resting state and not from
        // the last step of the animation.
        advance(PopPanel::duration + 0.01);
    }

    bool showsRed(QPoint at) const { return pixel(at) == QColor(Qt::red); }
    // The point (5, 5) stays clear of the content even at scale 1.2, where it spans 60..300 by
    // 260..380. One channel is enough because white under black is grey.
    int backdropGrey() const { return pixel(QPoint(5, 5)).red(); }

    QPointer<QWidget> panel;
    QWidget* backdrop = nullptr;
    QWidget* content = nullptr;
    PopPanel* pop = nullptr;
};

TEST_F(PopPanelTest, PopsInScaledAboutTheCentreOverAFadingBackdrop)
{
    struct Frame {
        double at;
        int grey;           // white under black at the backdrop's opacity
        bool cornerRed;     // just inside the content's corner
        bool outsideRed;    // 10 px left of the content's edge
    };
    // At rest the grey is 255 * (1 - 0.6) = 102, and halfway, at opacity 0.3, about 178. The 200
    // px wide content is 240 px at scale 1.2, so its left edge moves from 80 to 60 and covers x =
    // 70; at scale 0.1 it is only 20 px wide and misses both outer points.
    const Frame frames[] = {
        {0.0, 255, false, false},   // scale 0.1: only the middle
        {0.15, 178, true, true},    // scale 1.2: past its edges
        {0.31, 102, true, false},   // at rest
    };
    platform::addSubview(host.get(), panel);
    double now = 0.0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.at);
        // The table holds times since the start, while advance() takes a step, hence the
        // difference.
        advance(f.at - now);
        now = f.at;
        EXPECT_TRUE(showsRed(QPoint(180, 320)));
        EXPECT_EQ(showsRed(QPoint(82, 272)), f.cornerRed);
        EXPECT_EQ(showsRed(QPoint(70, 320)), f.outsideRed);
        EXPECT_NEAR(backdropGrey(), f.grey, 4);
    }
    EXPECT_DOUBLE_EQ(pop->contentScale(), 1.0);
    EXPECT_DOUBLE_EQ(pop->backdropOpacity(), PopPanel::backdropAlpha);
    EXPECT_FALSE(pop->isPoppingIn());
}

TEST_F(PopPanelTest, PopsOutHeldAtNothingThenLeavesTheHost)
{
    popInAndRest();
    int stopped = 0;
    QWidget* leaving = panel;
    // The callback must still find the panel on its host, so an owner can use the panel there
    // before it goes.
    pop->popOutAndRemove([&] {
        ++stopped;
        EXPECT_EQ(leaving->parentWidget(), host.get()) << "stopped runs before the panel leaves";
    });

    advance(0.15);
    EXPECT_TRUE(showsRed(QPoint(70, 320)));  // 1.2 on the way out too
    EXPECT_NEAR(backdropGrey(), 178, 4);
    // Now 0.28 s into the pop-out: the content has shrunk away, but the panel is still held and
    // the callback has not run. The next step, to 0.31 s, passes the end.
    advance(0.13);
    EXPECT_FALSE(showsRed(QPoint(82, 272)));
    EXPECT_EQ(stopped, 0);

    advance(0.03);
    EXPECT_EQ(stopped, 1);
    // Null because advance() also delivers the deferred deletes; moving the clock alone would
    // leave the panel alive.
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(showsWhite(QPoint(180, 320)));
    EXPECT_TRUE(showsWhite(QPoint(5, 5)));
}

TEST_F(PopPanelTest, OnceOnItsWayOutFurtherCallsChangeNothing)
{
    popInAndRest();
    int first = 0;
    int second = 0;
    pop->popOutAndRemove([&] { ++first; });
    advance(0.1);
    // Had this call restarted the animation, the panel would last until about 0.4 s and the second
    // callback would run. It has to be gone at 0.1 + 0.21 = 0.31 s.
    pop->popOutAndRemove([&] { ++second; });
    pop->popIn();
    EXPECT_TRUE(pop->isPoppingOut());

    advance(0.21);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(panel.isNull()) << "gone on the first pop-out's time";
}

TEST_F(PopPanelTest, APopOutDuringThePopInStartsFromFullSize)
{
    platform::addSubview(host.get(), panel);
    advance(0.05);
    pop->popOutAndRemove();
    // The scale jumps to 1.0 at once instead of going on from the half-grown size. The pop-out
    // then takes its full time from this call: still there after 0.29 s, gone after 0.31 s.
    EXPECT_DOUBLE_EQ(pop->contentScale(), 1.0);
    advance(0.29);
    ASSERT_FALSE(panel.isNull());
    advance(0.02);
    EXPECT_TRUE(panel.isNull());
}

TEST_F(PopPanelTest, AModalPanelFillsItsHostWithTheContentCentredInEveryShape)
{
    panel->setGeometry(0, 0, 100, 100);  // whatever the owner set
    popInAndRest();
    const QSize shapes[] = {{360, 640}, {640, 360}, {800, 600}};
    for (const QSize& shape : shapes) {
        SCOPED_TRACE(shape.width());
        // The clock is not moved after this, so the new layout has to follow from the resize
        // itself.
        host->resize(shape);
        EXPECT_EQ(panel->geometry(), host->rect());
        EXPECT_EQ(backdrop->geometry(), host->rect());
        EXPECT_EQ(content->size(), QSize(200, 100));
        EXPECT_EQ(pop->frame()->geometry().center(), host->rect().center());
        EXPECT_TRUE(showsRed(host->rect().center()));
    }
}

TEST_F(PopPanelTest, AContentTooLargeForItsHostScrollsThereAndGrowsBackWithIt)
{
    popInAndRest();
    // Smaller than the 200x100 content in both directions, so the frame has to shrink and keep its
    // margin. Going back to 360x640 below proves that the shrinking is not permanent.
    host->resize(150, 80);
    const QRect frame = pop->frame()->geometry();
    EXPECT_TRUE(host->rect().adjusted(PopPanel::windowMargin, PopPanel::windowMargin, -PopPanel::windowMargin,
                                      -PopPanel::windowMargin)
                    .contains(frame));
    EXPECT_EQ(content->height(), 100);  // whole, scrolled inside the frame
    EXPECT_LT(frame.height(), content->height());
    host->resize(360, 640);
    EXPECT_EQ(content->size(), QSize(200, 100));
    EXPECT_EQ(pop->frame()->size(), content->size());
}

TEST_F(PopPanelTest, AScrolledContentShowsTheControlTheKeyboardFocuses)
{
    auto* first = new QPushButton(QStringLiteral("Share"), content);
    first->setGeometry(20, 6, 160, 24);
    auto* last = new QPushButton(QStringLiteral("Cancel"), content);
    last->setGeometry(20, 70, 160, 24);
    popInAndRest();
    // Only 60 px high for a content of 100: the first button, at 6..30, fits without scrolling,
    // while the last, at 70..94, lies below the visible part.
    host->resize(240, 60);
    host->activateWindow();
    // Keyboard focus reaches a widget only in the active window, so without this wait the focus
    // changes below might not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto* bar = qobject_cast<QAbstractScrollArea*>(pop->frame())->verticalScrollBar();
    first->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->value(), 0);
    last->setFocus(Qt::TabFocusReason);
    // Mapping to the frame takes the scroll position into account, which shows where the button
    // really is and not where it lies in the content.
    const QRect shown(last->mapTo(pop->frame(), QPoint(0, 0)), last->size());
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(pop->frame()->rect().contains(shown));
}

TEST_F(PopPanelTest, APressOnTheBackdropIsTold)
{
    popInAndRest();
    int pressed = 0;
    QObject::connect(pop, &PopPanel::backdropPressed, pop, [&pressed] { ++pressed; });
    // Clicks go to the window and not to a chosen widget, so Qt's own hit testing decides who gets
    // them. The centre falls on the content and must not count as the backdrop.
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, host->rect().center());
    EXPECT_EQ(pressed, 0);
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed, 1);
}

// Counts the presses that reach it.
class PressCountingHost : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

TEST(PopPanelInput, AModalPanelKeepsPressesFromItsHostAndAPanelWithoutBackdropDoesNot)
{
    platform::ManualClock clock;
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal);
        PressCountingHost host;
        host.resize(360, 640);
        host.show();
        auto* panel = new QWidget();
        // The panel covers the whole host in both rounds, so the press at (10, 10) lands on it and
        // not beside it. Only the backdrop makes the difference: with it the host counts 0
        // presses, without it 1.
        panel->resize(360, 640);
        auto* backdrop = modal ? solid(panel, Qt::black, panel->rect()) : nullptr;
        auto* content = solid(panel, Qt::red, QRect(80, 270, 200, 100));
        new PopPanel(panel, content, backdrop);
        platform::addSubview(&host, panel);

        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(host.presses, modal ? 0 : 1);
    }
}

TEST_F(PopPanelTest, AConcealedPanelShowsNothingUntilItPopsIn)
{
    // A toast-like panel: no backdrop, the panel is its own content.
    QPointer<QWidget> toast = solid(nullptr, Qt::red, QRect(80, 500, 200, 60));
    auto* toastPop = new PopPanel(toast, toast);
    // A fixed place whatever the sizes are, so the tested pixel (180, 530) is the middle of the
    // 200x60 toast: 80 + 100 and 500 + 30.
    toastPop->setPlacement([](const QSize&, const QSize&) { return QPoint(80, 500); });
    platform::addSubview(host.get(), toast);
    toastPop->conceal();
    EXPECT_TRUE(showsWhite(QPoint(180, 530)));

    // Starting the pop-in also ends the concealment; no separate call is needed to make the toast
    // visible.
    toastPop->popIn();
    advance(0.31);
    EXPECT_TRUE(showsRed(QPoint(180, 530)));

    toastPop->conceal();
    // Concealing hides the drawing but does not shorten the pop-out: the toast is deleted only
    // after the usual time, here 0.15 + 0.16 = 0.31 s.
    toastPop->popOutAndRemove();
    advance(0.15);
    EXPECT_TRUE(showsWhite(QPoint(180, 530))) << "a concealed pop-out stays invisible";
    advance(0.16);
    EXPECT_TRUE(toast.isNull());
}

}  // namespace
