#pragma once

namespace platform {
class ViewController;
}
class MorvikProjectViewController;

// The tab screens of the project screen, by the tag of their tab button: 0 info, 1
// trim, 2 effects, 3 soundtrack, 4 render. A tab whose screen is not part of the app
// yet is an empty screen.
namespace MorvikProjectTabs {

constexpr int tabCount = 5;

// A new screen for the tab, its project screen set; null for any other tag.
platform::ViewController* create(int tag, MorvikProjectViewController* screen);

}  // namespace MorvikProjectTabs
