#pragma once

class MorvikGalleryLocalProject;

// Hears taps on a project header of the local gallery, and keeps the state of the
// section each header shows: the list reuses its header views as it scrolls, so a
// section's state outlives the view that shows it.
class MorvikGallerProjectDelegate {
public:
    virtual ~MorvikGallerProjectDelegate() = default;
    virtual void headerTouchedCallback(MorvikGalleryLocalProject* header) = 0;

    virtual bool isSectionExpanded(int section) const = 0;
    // The number of clips of the section's project: its rows while expanded.
    virtual int clipCountOfSection(int section) = 0;
    // Shows or hides the section's clip rows, as one table update.
    virtual void setSectionExpanded(int section, bool expanded) = 0;
};
