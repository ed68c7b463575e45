#pragma once

class MorvikGalleryLocalProject;

// Hears taps on a project header of the local gallery.
class MorvikGallerProjectDelegate {
public:
    virtual ~MorvikGallerProjectDelegate() = default;
    virtual void headerTouchedCallback(MorvikGalleryLocalProject* header) = 0;
};
