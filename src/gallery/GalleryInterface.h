#pragma once

// Makes the gallery's own view classes (rows, menus, image views, the publish choice)
// classes its interface files can use. Safe to call again.
namespace GalleryInterface {
void registerClasses();
}
