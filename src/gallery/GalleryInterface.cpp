/*
 * Registers the gallery's widget classes under the names its interface files use, which must
 * happen before such a file is loaded.
 */
#include "gallery/GalleryInterface.h"

#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikPublishChoice.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiLoader.h"

namespace GalleryInterface {

void registerClasses()
{
    platform::TableView::registerForInterfaceFiles();
    // The string is the lookup key, so it has to agree with the class name written in the
    // interface files.
    platform::UiLoader::registerWidget<platform::net::AsyncImageView>(QStringLiteral("AsyncImageView"));
    platform::UiLoader::registerWidget<MorvikGalleryLocalCell>(QStringLiteral("MorvikGalleryLocalCell"));
    platform::UiLoader::registerWidget<MorvikGalleryLocalMenu>(QStringLiteral("MorvikGalleryLocalMenu"));
    platform::UiLoader::registerWidget<MorvikPublishChoice>(QStringLiteral("MorvikPublishChoice"));
}

}  // namespace GalleryInterface
