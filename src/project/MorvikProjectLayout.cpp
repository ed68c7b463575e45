// The project screen's layout: every frame from the view's size on each resize, the
// orientation's hint and title, the controls bar sliding out and in, and touches on
// the preview.
#include "project/MorvikProjectViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

#include "platform/core/Localize.h"
#include "platform/ui/ClockAnimation.h"
#include "project/MorvikLayerView.h"
#include "render/MorvikRenderViewController.h"

namespace {

constexpr int barHeight = 44;          // the screen's own navigation bar
constexpr int tabBarHeight = 44;
constexpr int portraitPreviewHeight = 185;  // the least, in the smallest window
// What the tallest tab (the render tab) needs under the tab bar in portrait; the
// preview takes the rest of the window's height.
constexpr int portraitTabRoom = 300;
constexpr int barMargin = 6;
constexpr int titleGap = 8;
constexpr int landscapeTabColumn = 300;  // the tabs' width beside the preview, at least
constexpr int controlSize = 44;
constexpr int progressHeight = 6;
constexpr int hintHeight = 28;

}  // namespace

void MorvikProjectViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation orientation,
                                                                   double duration)
{
    platform::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    applyOrientation(orientation);
}

void MorvikProjectViewController::applyOrientation(platform::InterfaceOrientation orientation)
{
    QLabel* title = navItem();
    QWidget* hint = portraitView();
    if (platform::isPortrait(orientation)) {
        m_shownInPortrait = true;
        if (title)
            title->setText(platform::localized("Project Details"));
        if (hint)
            hint->setVisible(false);
        return;
    }
    if (hint)
        hint->setVisible(!m_shownInPortrait);
    if (auto* render = qobject_cast<MorvikRenderViewController*>(contentController()); render && render->filenameInput())
        render->filenameInput()->clearFocus();
    if (title)
        title->setText(platform::localized("Project Preview"));
}

bool MorvikProjectViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filteredView && event->type() == QEvent::Resize)
        layoutViews();
    else if (watched == m_filteredPreview && event->type() == QEvent::MouseButtonPress)
        touchesBegan();
    return platform::ViewController::eventFilter(watched, event);
}

void MorvikProjectViewController::layoutViews()
{
    // Portrait: the preview over the tabs, as tall as the Part's screens give it.
    // Landscape: the tabs in a column beside the preview, so that they stay in the
    // window however low it is.
    const QSize size = view()->size();
    const bool portrait = size.height() >= size.width();
    if (QWidget* bar = outlet<QWidget>("navigationBar"))
        bar->setGeometry(0, 0, size.width(), barHeight);
    layoutTitle(size.width());

    QRect preview;
    QRect tabs;
    if (portrait) {
        // The preview fills what the tabs leave; the picture keeps its shape inside it.
        const int height = std::max(portraitPreviewHeight, size.height() - barHeight - tabBarHeight - portraitTabRoom);
        preview = QRect(0, barHeight, size.width(), height);
        tabs = QRect(0, preview.y() + height - 2, size.width(), tabBarHeight);
    } else {
        const int column = std::clamp(size.width() * 45 / 100, std::min(landscapeTabColumn, size.width() / 2),
                                      std::max(size.width() - 160, landscapeTabColumn));
        preview = QRect(0, barHeight, size.width() - column, size.height() - barHeight);
        tabs = QRect(preview.right() + 1, barHeight, column, tabBarHeight);
    }
    const QRect content(tabs.x(), tabs.bottom() + 1, tabs.width(), std::max(0, size.height() - tabs.bottom() - 1));
    if (QWidget* container = previewContainer())
        container->setGeometry(preview);
    if (QWidget* bar = projectTabs()) {
        bar->setGeometry(tabs);
        const QList<QAbstractButton*> buttons = tabButtons();
        for (int i = 0; i < buttons.size(); ++i) {
            const int left = tabs.width() * i / int(buttons.size());
            const int right = tabs.width() * (i + 1) / int(buttons.size());
            buttons.at(i)->setGeometry(left, 0, right - left, tabBarHeight);
        }
    }
    if (QScrollArea* area = projectContainer())
        area->setGeometry(content);
    layoutControls();
}

void MorvikProjectViewController::layoutTitle(int width)
{
    // The back button as wide as its title; the title centred in the window when it
    // has room there, else in the room right of the button, wrapped if it must.
    int backRight = barMargin;
    if (QPushButton* back = backItem()) {
        back->setGeometry(barMargin, barMargin, back->sizeHint().width(), barHeight - 2 * barMargin);
        backRight = back->geometry().right() + 1;
    }
    QLabel* title = navItem();
    if (!title)
        return;
    const int side = backRight + titleGap;
    const int centred = std::max(0, width - 2 * side);
    title->setWordWrap(false);
    if (title->sizeHint().width() <= centred) {
        title->setGeometry(side, 0, centred, barHeight);
        return;
    }
    const int room = std::max(0, width - side - barMargin);
    title->setWordWrap(title->sizeHint().width() > room);
    title->setGeometry(side, 0, room, barHeight);
}

void MorvikProjectViewController::layoutControls()
{
    QWidget* container = previewContainer();
    if (!container)
        return;
    const QRect bounds = container->rect();
    if (MorvikLayerView* image = previewImage())
        image->setGeometry(bounds);
    if (QProgressBar* bar = previewProgress())
        bar->setGeometry(0, bounds.height() - progressHeight, bounds.width(), progressHeight);
    if (QWidget* hint = portraitView()) {
        hint->setGeometry(0, 0, bounds.width(), hintHeight);
        if (QLabel* text = hint->findChild<QLabel*>())
            text->setGeometry(hint->rect());
    }
    if (QWidget* controls = controlsContainer()) {
        const int width = 3 * controlSize + 9;
        controls->resize(width, controlSize + 6);
        controls->move(m_controlsShown ? -3 : -width, bounds.height() - progressHeight - controls->height() - 4);
        // Back, play, forward from the left; the play button is the first subview.
        const int order[] = {StepBack, PlayPause, StepForward};
        for (int i = 0; i < 3; ++i) {
            if (QAbstractButton* button = controlButton(order[i]))
                button->setGeometry(6 + i * controlSize, 3, controlSize, controlSize);
        }
    }
}

void MorvikProjectViewController::animateControlsContainer(bool hide)
{
    QWidget* controls = controlsContainer();
    if (!controls)
        return;
    const QRect from = controls->geometry();
    QRect to = from;
    to.moveLeft(hide ? -from.width() : -3);
    // The bar belongs to this screen's view, so the animation never outlives the screen.
    platform::ClockAnimation::animate(
        controls, controlsSlideDuration, {from, to},
        [controls](const QVariant& value) { controls->setGeometry(value.toRect()); },
        [this, hide] { m_controlsShown = !hide; });
}

void MorvikProjectViewController::touchesBegan()
{
    animateControlsContainer(m_controlsShown);
}
