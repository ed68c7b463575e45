#pragma once

// Makes the online gallery's view classes (table, cell, row menu, thumbnail view,
// rating panel) ones its interface files can use.
namespace MorvikGalleryOnlineInterface {

void registerClasses();

}  // namespace MorvikGalleryOnlineInterface
