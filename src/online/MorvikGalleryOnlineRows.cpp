// The online list's rows: cells, stars, thumbnails and the row menu.
#include <QLabel>

#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikGalleryServer.h"
#include "platform/core/Localize.h"
#include "platform/ui/TableView.h"
#include "util/MorvikGeneralUtils.h"

namespace {

// Loaded on first use and then shared by all rows. A QPixmap needs the running application object,
// so it must not be made during static initialization.
QPixmap& filledStar()
{
    static QPixmap star(QStringLiteral(":/images/GalleryRating.png"));
    return star;
}

QPixmap& emptyStar()
{
    static QPixmap star(QStringLiteral(":/images/GalleryRatingEmpty.png"));
    return star;
}

}  // namespace

// Fills from the end of the container's child order: a rating of 3.4 lights 3, so indexes 2, 3 and
// 4 are filled while 0 and 1 stay empty. The 4 assumes five labels as direct children.
void MorvikGalleryOnlineController::setProjectStars(QWidget* starsContainer, double rating)
{
    const int lit = MorvikGalleryAnswers::litStars(rating);
    const QList<QLabel*> stars = starsContainer->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (int k = 0; k < stars.size(); ++k)
        stars.at(k)->setPixmap(4 - k < lit ? filledStar() : emptyStar());
}

int MorvikGalleryOnlineController::numberOfRows(platform::TableView&, int)
{
    return int(m_responseArray.size());
}

int MorvikGalleryOnlineController::heightForRow(platform::TableView&, const platform::IndexPath&)
{
    return rowHeight;
}

platform::TableViewCell* MorvikGalleryOnlineController::cellForRow(platform::TableView& table,
                                                                    const platform::IndexPath& indexPath)
{
    const int row = indexPath.row;
    auto* cell = qobject_cast<MorvikGalleryOnlineCell*>(
        table.dequeueReusableCell(QString::fromLatin1(MorvikGalleryOnlineCell::identifier)));
    if (cell) {
        // A reused cell still holds the picture of its former row, which would otherwise show
        // until the new one has loaded.
        cell->clearThumbnail();
    } else {
        cell = MorvikGalleryOnlineCell::create();
        if (!cell)
            return nullptr;
        cell->setParent(table.viewport());
        cell->resize(table.viewport()->width(), rowHeight);
        // Only newly made cells animate in; reused ones appear at once while scrolling.
        cell->animateIn(row);
    }
    // A reference into the list's decoded entries, so m_responseArray must not be replaced while
    // the cell is being filled.
    const MorvikGalleryOnlineEntry& entry = m_responseArray.at(row);
    MorvikGalleryOnlineCell::setFittedText(cell->title(), entry.title);
    MorvikGalleryOnlineCell::setFittedText(cell->description(), entry.description);
    cell->user()->setText(QStringLiteral("@%1").arg(entry.username));
    MorvikGalleryOnlineCell::setFittedText(cell->date(), entry.datetime);
    cell->visits()->setText(entry.visits + QStringLiteral(" %1").arg(platform::localized("visits")));
    // The count is kept as text, so it is read as a number to choose the word: "1" gives "vote",
    // while "0" or an empty text gives "votes".
    const bool oneVote = MorvikGalleryAnswers::readInteger(entry.votes) == 1;
    cell->votes()->setText(QStringLiteral("%1 %2").arg(entry.votes, platform::localized(oneVote ? "vote" : "votes")));
    setProjectStars(cell->starsContainer(), entry.ratingAvg.value_or(0.0));
    // reloadVisibleThumbnails uses this index to find the cell's entry again.
    cell->setRowIndex(row);
    cell->image()->setImageURL(MorvikGalleryServer::thumbnailUrl(entry.filename));
    return cell;
}

void MorvikGalleryOnlineController::didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    platform::TableViewCell* cell = table.cellForRow(indexPath);
    MorvikGalleryOnlineMenu* open = openMenu();
    // Touching the row that already carries the menu leaves that menu open.
    if (!cell || (open && open->parentWidget() == cell))
        return;
    if (open)
        open->animateOutAndRemove();
    MorvikGalleryOnlineMenu* menu = MorvikGalleryOnlineMenu::create();
    if (!menu)
        return;
    // The menu finds its entry through the row and the controller, so both are set before it can
    // be used.
    menu->setSelectedRow(indexPath.row);
    menu->setParentController(this);
    menu->setParent(cell);
    menu->resize(cell->width(), cell->height());
    menu->animateIn();
    // setParent hides a widget, so the menu has to be shown explicitly, then raised above the
    // cell's other children.
    menu->show();
    menu->raise();
    setOpenMenu(menu);
}

void MorvikGalleryOnlineController::didScroll(platform::TableView&)
{
    // The menu is a child of its cell, and scrolling can hand that cell to another row, so the
    // menu must not stay on it.
    closeOpenMenu();
}

void MorvikGalleryOnlineController::closeOpenMenu()
{
    if (MorvikGalleryOnlineMenu* menu = openMenu())
        menu->animateOutAndRemove();
    // Forgotten at once, even if the menu is still sliding out, so openMenu() no longer reports
    // it.
    setOpenMenu(nullptr);
}

// Drops the pictures but leaves each cell's row index, from which reloadVisibleThumbnails can ask
// for them again.
void MorvikGalleryOnlineController::clearVisibleThumbnails()
{
    if (!m_table)
        return;
    for (platform::TableViewCell* cell : m_table->visibleCells()) {
        if (auto* online = qobject_cast<MorvikGalleryOnlineCell*>(cell))
            online->clearThumbnail();
    }
}

void MorvikGalleryOnlineController::reloadVisibleThumbnails()
{
    if (!m_table)
        return;
    for (platform::TableViewCell* cell : m_table->visibleCells()) {
        auto* online = qobject_cast<MorvikGalleryOnlineCell*>(cell);
        // A visible cell may date from a longer list: with ten entries left, a cell of row 12 is
        // skipped.
        if (online && online->rowIndex() < m_responseArray.size())
            online->image()->setImageURL(MorvikGalleryServer::thumbnailUrl(m_responseArray.at(online->rowIndex()).filename));
    }
}
