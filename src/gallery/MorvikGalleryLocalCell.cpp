/*
 * Loads a clip's row from its interface file, resets its thumbnail for reuse and widens its frame
 * beyond the table row.
 */
#include "gallery/GalleryInterface.h"
#include "gallery/MorvikGalleryLocalCell.h"

#include "platform/net/AsyncImageView.h"
#include "platform/net/ImageLoader.h"
#include "widgets/MorvikStyleLoader.h"

MorvikGalleryLocalCell::MorvikGalleryLocalCell(QWidget* parent) : platform::TableViewCell(parent) {}

MorvikGalleryLocalCell* MorvikGalleryLocalCell::create()
{
    // Must precede the load, which needs the cell's class to be registered.
    GalleryInterface::registerClasses();
    return MorvikStyleLoader::load<MorvikGalleryLocalCell>("CellGalleryLocal", 0);
}

platform::net::AsyncImageView* MorvikGalleryLocalCell::thumb() const
{
    return requireOutlet<platform::net::AsyncImageView>("thumb");
}

void MorvikGalleryLocalCell::clearThumbnail()
{
    platform::net::AsyncImageView* view = thumb();
    // The address is needed for the cancel, so it is cleared only afterwards.
    if (!view->imageURL().isEmpty())
        platform::net::ImageLoader::shared().cancelLoadingURL(view->imageURL());
    view->cancelImageLoad();
    view->setImageURL(QUrl());
    view->setImage(QImage());
}

QRect MorvikGalleryLocalCell::frameForRow(const QRect& rowRect) const
{
    // A row 320 wide at x 0 gives a cell 338 wide at x -9.
    return rowRect.adjusted(-sideOverhang, 0, sideOverhang, 0);
}
