/*
 * Loads a row of the online list, fits its texts and slides it into place. animateIn and outside
 * callers of frameForRow share m_rowRect and m_slideProgress, so a row moved in mid-slide carries
 * on towards its new place.
 */
#include "online/MorvikGalleryOnlineCell.h"

#include "online/MorvikGalleryOnlineInterface.h"
#include "platform/core/Log.h"
#include "platform/ui/ClockAnimation.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikStyleLoader.h"

MorvikGalleryOnlineCell::MorvikGalleryOnlineCell(QWidget* parent) : platform::TableViewCell(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

MorvikGalleryOnlineCell* MorvikGalleryOnlineCell::create()
{
    MorvikGalleryOnlineInterface::registerClasses();
    return MorvikStyleLoader::load<MorvikGalleryOnlineCell>(interfaceFile, 0);
}

void MorvikGalleryOnlineCell::setFittedText(QLabel* label, const QString& text)
{
    MorvikGeneralUtils::fitRowText(label, text);
}

void MorvikGalleryOnlineCell::layoutSubviews()
{
    // The base class lays out first, so the labels have their new widths when they are fitted.
    platform::TableViewCell::layoutSubviews();
    for (QLabel* label : {title(), description(), date()})
        MorvikGeneralUtils::refitRowText(label);
}

QList<QLabel*> MorvikGalleryOnlineCell::stars() const
{
    return starsContainer()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

void MorvikGalleryOnlineCell::animateIn(int row)
{
    if (QWidget* super = parentWidget())
        platform::log(QString::number(super->children().indexOf(this)));
    m_rowRect = QRect(0, row * height(), width(), height());
    m_slideProgress = 0.0;
    // Puts the cell at its starting point before the first tick, so it does not flash elsewhere.
    setGeometry(frameForRow(m_rowRect));
    m_slide = platform::ClockAnimation::animate(this, slideInDuration, {0.0, 1.0}, [this](const QVariant& progress) {
        // A tick without a valid value counts as the end, leaving the cell in its row.
        m_slideProgress = progress.isValid() ? progress.toDouble() : 1.0;
        setGeometry(frameForRow(m_rowRect));
    });
}

void MorvikGalleryOnlineCell::clearThumbnail()
{
    platform::net::AsyncImageView* view = image();
    view->setImageURL({});
    view->setImage({});
}

QRect MorvikGalleryOnlineCell::frameForRow(const QRect& rowRect) const
{
    m_rowRect = rowRect;
    if (m_slideProgress >= 1.0)
        return rowRect;
    // From just above the table's top down to the row's place, wherever the table has it now.
    const double top = -rowRect.height();
    // With height 60 and row 2, top is -60 and the row's y is 120. At progress 0.5 the wanted y is
    // -60 + 180 * 0.5 = 30, so the rectangle moves by 30 - 120 = -90.
    return rowRect.translated(0, int(top + (rowRect.y() - top) * m_slideProgress) - rowRect.y());
}
