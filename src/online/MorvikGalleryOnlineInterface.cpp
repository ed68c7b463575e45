/*
 * Gives the interface file loader the widget classes it must be able to create by name, so this
 * has to run before a file that uses them is loaded.
 */
#include "online/MorvikGalleryOnlineInterface.h"

#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikWidgetOnlineRating.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiLoader.h"

namespace MorvikGalleryOnlineInterface {

void registerClasses()
{
    platform::TableView::registerForInterfaceFiles();
    // Each string is the class name as the loader looks it up, so it must match the interface
    // files exactly; AsyncImageView is registered without its namespace.
    platform::UiLoader::registerWidget<MorvikGalleryOnlineCell>(QStringLiteral("MorvikGalleryOnlineCell"));
    platform::UiLoader::registerWidget<MorvikGalleryOnlineMenu>(QStringLiteral("MorvikGalleryOnlineMenu"));
    platform::UiLoader::registerWidget<platform::net::AsyncImageView>(QStringLiteral("AsyncImageView"));
    platform::UiLoader::registerWidget<MorvikWidgetOnlineRating>(QStringLiteral("MorvikWidgetOnlineRating"));
}

}  // namespace MorvikGalleryOnlineInterface
