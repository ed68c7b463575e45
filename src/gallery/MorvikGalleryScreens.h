#pragma once

#include <functional>

#include "platform/ui/ViewController.h"

class ProjectRecord;

// The screens the gallery opens that other parts of the app build: the project
// screen and the online gallery list. Each registers its maker at start-up; until one
// has, the gallery says in a toast that the screen is not there yet. Main thread.
namespace MorvikGalleryScreens {

// A new project screen given the project (its `setProjectData`), not yet pushed.
using ProjectScreenFactory = std::function<platform::ViewController*(ProjectRecord* project)>;
void setProjectScreenFactory(ProjectScreenFactory factory);
// Null when no maker is registered.
platform::ViewController* makeProjectScreen(ProjectRecord* project);

// A new online gallery list (a plain init). The controller also implements
// MorvikGalleryOnlineTab, through which the gallery's Refresh and Sort reach it.
using OnlineListFactory = std::function<platform::ViewController*()>;
void setOnlineListFactory(OnlineListFactory factory);
// The registered list, or a stand-in that says the online gallery is not there yet.
platform::ViewController* makeOnlineList();

// A short note over `host` that something is not available yet.
void showNotAvailable(QWidget* host, const QString& what);

}  // namespace MorvikGalleryScreens

// What the gallery screen's online buttons ask of its online list.
class MorvikGalleryOnlineTab {
public:
    virtual ~MorvikGalleryOnlineTab() = default;
    // Sends the last gallery-list request again (the list's `request`).
    virtual void refreshLastRequest() = 0;
    virtual void openSortActionSheet() = 0;
};
