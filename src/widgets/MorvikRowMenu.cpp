/*
 * Slides a menu over a list row, turns presses on its tagged children into delayed actions, and
 * looks after its own deletion. A press is followed from mousePressEvent() through the moves to
 * the release, which schedules doWhatItDoes(). Both ways of closing go through slideOut() to
 * removeFromSuperview(), which detaches the menu and either schedules its deletion or leaves that
 * to the last Hold.
 */
#include "widgets/MorvikRowMenu.h"

#include <QLabel>
#include <QMouseEvent>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ClockAnimation.h"
#include "util/MorvikGeneralUtils.h"

namespace {

const char* const highlightSheet = "background-color: rgb(80, 80, 80);";

constexpr int iconSpacing = 2;

// Watches the menu it belongs to for a new row and that row for its resizes.
class RowSizeFollower : public QObject {
public:
    explicit RowSizeFollower(QWidget* menu) : QObject(menu), m_menu(menu)
    {
        menu->installEventFilter(this);
        watchRow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ParentAboutToChange comes while the old row is still the parent, so the filter leaves
        // that row before watchRow() puts it on the next one.
        if (watched == m_menu && event->type() == QEvent::ParentAboutToChange && m_row)
            m_row->removeEventFilter(this);
        else if (watched == m_menu && event->type() == QEvent::ParentChange)
            watchRow();
        else if (watched == m_row && event->type() == QEvent::Resize)
            m_menu->resize(m_row->size());
        // False lets the menu and the row handle the event as usual; the follower only looks on.
        return false;
    }

private:
    void watchRow()
    {
        // Null while the menu is in no row; the next ParentChange looks again.
        m_row = m_menu->parentWidget();
        if (m_row)
            m_row->installEventFilter(this);
    }

    QWidget* m_menu;  // the parent
    QWidget* m_row = nullptr;  // the menu's parent: it goes before the row does
};

}  // namespace

void MorvikRowMenu::followRowSize(QWidget* menu)
{
    new RowSizeFollower(menu);
}

void MorvikRowMenu::shareWidthAmong(const QList<QWidget*>& items, const QRect& band, const QMargins& margins,
                                    int maxSize, int minSize)
{
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        QWidget* entry = items.at(i);
        // Both edges are computed from the whole width instead of adding up rounded widths, so the
        // items leave no gap: a width of 100 among 3 items gives left edges 0, 33 and 66 and
        // widths 33, 33 and 34.
        const int left = int(band.width() * i / count);
        entry->setGeometry(band.x() + left, band.y(), int(band.width() * (i + 1) / count) - left, band.height());
        QRect room = entry->rect().marginsRemoved(margins);
        const QList<QLabel*> labels = entry->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel* icon : labels) {
            if (icon->pixmap().isNull())
                continue;
            // QRect::center() rounds down for an even width: a room from 0 to 99 gives 49, and the
            // added 1 makes it 50, so an icon 20 wide starts at 40.
            icon->move(room.center().x() + 1 - icon->width() / 2, room.top());
            room.setTop(room.top() + icon->height() + iconSpacing);
        }
        // Texts need a second pass, because their room is known only when the icons have taken
        // their height from the top.
        for (QLabel* label : labels) {
            if (!label->pixmap().isNull())
                continue;
            label->setGeometry(room);
            MorvikGeneralUtils::resizeFontForLabel(label, maxSize, minSize);
        }
    }
}

MorvikRowMenu::Hold::Hold(MorvikRowMenu* menu) : m_menu(menu)
{
    if (menu)
        ++menu->m_holds;
}

MorvikRowMenu::Hold::Hold(const Hold& other) : Hold(other.m_menu.data()) {}

MorvikRowMenu::Hold& MorvikRowMenu::Hold::operator=(const Hold& other)
{
    if (this != &other) {
        // The new menu is counted before the old one is released. If both are the same removed
        // menu, its count never touches 0 in between, which would schedule its deletion.
        MorvikRowMenu* menu = other.m_menu;
        if (menu)
            ++menu->m_holds;
        release();
        m_menu = menu;
    }
    return *this;
}

MorvikRowMenu::Hold::~Hold()
{
    release();
}

void MorvikRowMenu::Hold::release()
{
    MorvikRowMenu* menu = m_menu;
    // Cleared first, so that a second release() cannot lower the count again.
    m_menu = nullptr;
    if (!menu)
        return;
    // A menu still in its row is left to its parent; only one already taken out is deleted by its
    // last Hold.
    if (--menu->m_holds == 0 && menu->m_removed)
        menu->deleteLater();
}

MorvikRowMenu::MorvikRowMenu(QWidget* parent) : QWidget(parent)
{
    followRowSize(this);
    setAttribute(Qt::WA_StyledBackground);
}

MorvikRowMenu::~MorvikRowMenu() = default;

void MorvikRowMenu::animateIn()
{
    move(-width(), y());
    m_slide = platform::ClockAnimation::animate(this, slideInDuration, {double(-width()), 0.0},
                                                [this](const QVariant& x) { move(int(x.toDouble()), y()); });
}

void MorvikRowMenu::animateOutAndRemove()
{
    slideOut(slideOutDuration);
}

void MorvikRowMenu::animateOffAndRemove()
{
    slideOut(slideOffDuration);
}

void MorvikRowMenu::slideOut(double duration)
{
    if (m_leaving)
        return;
    m_leaving = true;
    // A slide-in still under way is stopped, so that two animations do not both move the menu; the
    // way out starts from the x it had reached.
    if (platform::ClockAnimation* slide = m_slide)
        slide->stop();
    m_slide = platform::ClockAnimation::animate(
        this, duration, {double(x()), double(-width())}, [this](const QVariant& x) { move(int(x.toDouble()), y()); },
        [this] { removeFromSuperview(); });
}

void MorvikRowMenu::removeFromSuperview()
{
    m_removed = true;
    hide();
    // Once detached, a held menu no longer goes when its row is deleted.
    setParent(nullptr);
    if (m_holds == 0)
        deleteLater();
}

QWidget* MorvikRowMenu::item(int tag) const
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child without the property reads as tag 0.
        if (child->property("tag").toInt() == tag)
            return child;
    }
    return nullptr;
}

QWidget* MorvikRowMenu::itemAt(const QPoint& position) const
{
    // childAt() gives the innermost widget, such as an item's label, so the loop climbs to the
    // direct child of the menu.
    for (QWidget* child = childAt(position); child && child != this; child = child->parentWidget()) {
        if (child->parentWidget() == this)
            return child;
    }
    return nullptr;
}

void MorvikRowMenu::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    if (QWidget* touched = m_touchedItem) {
        touched->setAttribute(Qt::WA_StyledBackground);
        touched->setStyleSheet(highlighted ? QString::fromLatin1(highlightSheet) : QString());
    }
}

void MorvikRowMenu::mousePressEvent(QMouseEvent* event)
{
    m_touchedItem = itemAt(event->position().toPoint());
    if (m_touchedItem)
        setHighlighted(true);
    event->accept();
}

void MorvikRowMenu::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* touched = m_touchedItem;
    if (!touched)
        return;
    const bool inside = touched->geometry().contains(event->position().toPoint());
    if (inside != m_highlighted)
        setHighlighted(inside);
}

void MorvikRowMenu::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget* touched = m_touchedItem;
    if (touched) {
        if (m_highlighted)
            setHighlighted(false);
        if (touched->geometry().contains(event->position().toPoint())) {
            // Read now and copied into the action, which then does not need the item to exist when
            // the delay ends.
            const int tag = touched->property("tag").toInt();
            platform::dispatch::after(actionDelay, this, [this, tag] { doWhatItDoes(tag); });
        }
    }
    m_touchedItem = nullptr;
}
