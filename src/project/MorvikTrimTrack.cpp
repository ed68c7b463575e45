// The trim tab's track: the handles placed from the range, dragged by the mouse (a
// press, moves and a release stand for a touch) and mapped back to frames, and the
// tab's layout from its size.
#include "project/MorvikTrimViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikTabLayout.h"

namespace {

constexpr int margin = 12;
constexpr int lineSpacing = 10;
constexpr int trackHeight = 60;
constexpr int stripInset = 6;  // the strip under the track, inside the handles' height
constexpr int fieldWidth = 84;

}  // namespace

// Brings the handles and both fields in line with the screen's range. Frames count from 0 in the
// screen and from 1 in the fields, so a stored start of 0 reads 1.
void MorvikTrimViewController::updateTrimPosition()
{
    MorvikProjectViewController* screen = m_projectController.data();
    if (!screen)
        return;
    placeHandles();
    if (QLineEdit* field = startFrame())
        field->setText(QString::number(screen->trimStartFrame() + 1));
    if (QLineEdit* field = endFrame())
        field->setText(QString::number(screen->trimEndFrame() + 1));
}

// Maps frames to handle positions. The travel is the track less both handles: a 320 wide track
// with 20 wide handles leaves 280. With 101 frames, start frame 25 puts the start handle at 70,
// and end frame 75 puts the end handle at 20 + 210 = 230.
void MorvikTrimViewController::placeHandles()
{
    MorvikProjectViewController* screen = m_projectController.data();
    QWidget* track = trackView();
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    if (!screen || !track || !start || !end)
        return;
    const int count = frameCount();
    const float length = float(track->width() - start->width() - end->width());
    // With a single frame `last` would be 0 and the division meaningless, so the handles stay
    // where the layout put them.
    if (count >= 2) {
        const float last = float(count - 1);
        start->move(int(float(screen->trimStartFrame()) / last * length), start->y());
        end->move(int(float(start->width()) + float(screen->trimEndFrame()) / last * length), end->y());
    }
    showRange();
}

// Picks the handle that later moves will drag. The position is in the tab's coordinates and the
// handles' geometry in the track's, hence the translation. The start handle is tested first and
// wins where both contain the point.
void MorvikTrimViewController::touchesBegan(QPoint position)
{
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    QWidget* track = trackView();
    m_dragged = Handle::None;
    if (track && start && start->geometry().translated(track->pos()).contains(position))
        m_dragged = Handle::Start;
    else if (track && end && end->geometry().translated(track->pos()).contains(position))
        m_dragged = Handle::End;
    // Any press on the tab outside its controls turns the range on.
    if (QAbstractButton* trim = trimSwitch())
        trim->setChecked(true);
    // setChecked reports only a change of state, so the screen is told here as well, which also
    // covers a tab without the switch.
    if (MorvikProjectViewController* screen = m_projectController.data())
        screen->setIsTrimming(true);
}

// Turns the mouse position into an x inside the track for the held handle, limits it, and leaves
// the move and the new frame to moveHandle.
void MorvikTrimViewController::touchesMoved(QPoint position)
{
    QWidget* track = trackView();
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    if (m_dragged == Handle::None || !track || !start || !end)
        return;
    const int x = position.x();
    const int left = track->x();
    const int width = track->width();
    const int startWidth = start->width();
    const int handleWidth = m_dragged == Handle::Start ? startWidth : end->width();
    const int xs = start->x();
    const int xe = end->x();
    // The current place is the default: a start handle dragged past the right end, or an end
    // handle past the left one, stays where it is.
    int moved = m_dragged == Handle::Start ? xs : xe;
    // With the track at 12, 320 wide, and 20 wide handles, x from 12 to 312 is handled here. If
    // the end handle is at 230, the start handle follows x 150 to 138 but stops at 210, where the
    // two touch.
    if (left <= x && x <= left + width - handleWidth) {
        // The handles never overlap or cross.
        if (m_dragged == Handle::Start)
            moved = x - left < xe - startWidth ? x - left : xe - startWidth;
        else
            moved = x - left > xs + startWidth ? x - left : xs + startWidth;
    } else if (m_dragged == Handle::Start && x < left) {
        moved = 0;
    } else if (m_dragged == Handle::End && x > left + width - handleWidth) {
        // The furthest place of the end handle, which moveHandle maps to the last frame.
        moved = width - end->width();
    }
    moveHandle(m_dragged, moved);
}

// The inverse of placeHandles: moves one handle, then derives its frame and stores it in the
// screen. Both handles and the track must exist, as touchesMoved has checked.
void MorvikTrimViewController::moveHandle(Handle handle, int x)
{
    MorvikProjectViewController* screen = m_projectController.data();
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    QLabel* moved = handle == Handle::Start ? start : end;
    moved->move(x, moved->y());
    showRange();
    const int count = frameCount();
    const float length = float(trackView()->width() - start->width() - end->width());
    // Without frames or travel there is nothing to map to; the handle has moved, but the range
    // keeps its values.
    if (!screen || count == 0 || length <= 0.0f)
        return;
    const float last = float(count - 1);
    int frame = 0;
    if (handle == Handle::Start) {
        // With 280 of travel and 101 frames, x 70 gives frame 25. Fractions are cut, so x 71 gives
        // 25 too.
        frame = int(float(start->x()) / length * last);
        screen->setTrimStartFrame(frame);
        if (QLineEdit* field = startFrame())
            field->setText(QString::number(frame + 1));
    } else {
        // The end handle's travel begins after the start handle's width: at x 230 with a 20 wide
        // start handle, 210 of 280 gives frame 75.
        frame = int(last * float(end->x() - start->width()) / length);
        screen->setTrimEndFrame(frame);
        if (QLineEdit* field = endFrame())
            field->setText(QString::number(frame + 1));
    }
    // While stopped, the preview follows the handle; during playback the drag leaves the preview
    // and the current index alone.
    if (!screen->isSequencePlaying())
        showFrame(frame);
}

// Shows one frame by its index from 0, and makes it the screen's current one so that index and
// picture agree. An index outside the frames is ignored.
void MorvikTrimViewController::showFrame(int index)
{
    MorvikProjectViewController* screen = m_projectController.data();
    const QList<FrameRecord*> frames = screen ? screen->framesArray() : QList<FrameRecord*>();
    if (!screen || index < 0 || index >= frames.size())
        return;
    screen->setCurrentSequenceIndex(index);
    screen->updateImageFrameBuffer(AppFolders::fileURLInLibrary(frames.at(index)->filepath()));
}

void MorvikTrimViewController::touchesEnded()
{
    // Moves are ignored from here until a press lands on a handle again.
    m_dragged = Handle::None;
}

void MorvikTrimViewController::showRange()
{
    // The frame between the handles and the shade outside them: stronger while the
    // range is in force.
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    QWidget* track = trackView();
    if (!start || !end || !track)
        return;
    const MorvikProjectViewController* screen = m_projectController.data();
    const bool trimming = screen && screen->isTrimming();
    // The frame runs between the handles' middles, the shades from their outer edges: 20 wide
    // handles at 70 and 230 on a 320 wide track give a frame from 80 to 240 and shades of 70 on
    // each side.
    const int inner = start->x() + start->width() / 2;
    const int outer = end->x() + end->width() / 2;
    const struct {
        const char* name;
        QRect frame;
    } parts[] = {
        {"rangeFrame", QRect(inner, 0, std::max(0, outer - inner), track->height())},
        {"shadeBefore", QRect(0, 0, std::max(0, start->x()), track->height())},
        {"shadeAfter", QRect(end->x() + end->width(), 0, std::max(0, track->width() - end->x() - end->width()), track->height())},
    };
    for (const auto& part : parts) {
        auto* view = track->findChild<QWidget*>(QLatin1String(part.name), Qt::FindDirectChildrenOnly);
        if (!view)
            continue;
        view->setGeometry(part.frame);
        // An unset property also reads as false, so the validity test makes the first call set it
        // and apply the style even when trimming is off.
        if (view->property("trimming").toBool() != trimming || !view->property("trimming").isValid()) {
            view->setProperty("trimming", trimming);
            view->style()->unpolish(view);  // the property's style again
            view->style()->polish(view);
        }
        // Lowering each part keeps it beneath the handles, which share the track as parent.
        view->lower();
    }
}

// Stacks the rows from the top, with `y` as the next free line. It runs on each resize of the tab
// and when the Done bar is shown or hidden.
void MorvikTrimViewController::layoutViews()
{
    const int width = view()->width();
    const int right = width - margin;
    int y = margin;
    // "Trim" and its switch, centred on one line.
    if (QAbstractButton* trim = trimSwitch(); trim && trimLabel()) {
        // Sized before placeLine does it, because the row's height is needed first.
        trimLabel()->adjustSize();
        const int height = std::max(trim->height(), trimLabel()->height());
        MorvikTabLayout::placeLine({{trimLabel(), 0}, {trim, 10, false}}, margin, y, right);
        // placeLine aligns tops, so both are shifted to the middle: a 16 high label beside a 24
        // high switch goes down by 4.
        trimLabel()->move(trimLabel()->x(), y + (height - trimLabel()->height()) / 2);
        trim->move(trim->x(), y + (height - trim->height()) / 2);
        y += height + lineSpacing;
    }
    QWidget* track = trackView();
    QLabel* start = startTrim();
    QLabel* end = endTrim();
    if (track && start && end) {
        track->setGeometry(margin, y, std::max(0, right - margin), trackHeight);
        // The handles start at the two ends and at full height; placeHandles below changes only
        // their x.
        start->setGeometry(0, 0, start->width(), trackHeight);
        end->setGeometry(std::max(0, track->width() - end->width()), 0, end->width(), trackHeight);
        if (QWidget* strip = thumbsContainer()) {
            // The strip covers just the handles' travel, so it begins after the start handle's
            // width and ends before the end handle's.
            strip->setGeometry(margin + start->width(), y + stripInset,
                               std::max(0, track->width() - start->width() - end->width()), trackHeight - 2 * stripInset);
            const QList<MorvikLayerView*> thumbs = thumbViews();
            for (int i = 0; i < thumbs.size(); ++i) {
                // Both edges come from the same formula, so neighbours meet without gaps: three
                // pictures in 100 pixels get edges 0, 33, 66 and 100.
                const int left = strip->width() * i / int(thumbs.size());
                const int next = strip->width() * (i + 1) / int(thumbs.size());
                thumbs.at(i)->setGeometry(left, 0, next - left, strip->height());
            }
            strip->lower();
        }
        track->raise();
        placeHandles();  // the fields keep what is being typed
        y += trackHeight + lineSpacing + 4;
    }
    // The two fields, each after its label; the end pair wraps below when narrow.
    for (QLineEdit* field : {startFrame(), endFrame()})
        if (field)
            field->resize(fieldWidth, field->sizeHint().height());
    // The fields are resized before this call, since placeLine uses the present width of a piece
    // that is not fitted to its text.
    const int fieldsBottom = MorvikTabLayout::placeLine(
        {{startFrameLabel(), 0, true, true}, {startFrame(), 8, false}, {endFrameLabel(), 20, true, true}, {endFrame(), 8, false}}, margin, y,
        right);
    // Labels centred on their fields' line.
    for (auto [label, field] : {std::pair{startFrameLabel(), startFrame()}, std::pair{endFrameLabel(), endFrame()}}) {
        if (label && field)
            label->move(label->x(), field->y() + (field->height() - label->height()) / 2);
    }
    y = fieldsBottom + margin;
    // The Done bar right under the fields while one is edited.
    if (QWidget* bar = m_numberPadBar.data(); bar && bar->isVisible()) {
        bar->setGeometry(0, fieldsBottom + 6, width, bar->sizeHint().height());
        // QRect's bottom is the last row inside it, hence the 1: a bar at 200 that is 40 high ends
        // at 239, and the free space begins at 240.
        y = bar->geometry().bottom() + 1 + margin;
    }
    view()->setMinimumHeight(y);
}
