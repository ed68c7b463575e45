#pragma once

#include <QList>

class FrameRecord;
class QWidget;

// What a render reads from the project screen that shows the project: the frames in
// capture order, the trimmed range, and the view its panels and dialogs stand over.
// Main thread only; the render reaches it through its render tab.
class MorvikRenderProjectScreen {
public:
    virtual ~MorvikRenderProjectScreen() = default;

    virtual QList<FrameRecord*> framesArray() const = 0;
    virtual bool isTrimming() const = 0;
    // First and last frame of the trimmed range: inclusive, 0-based indexes into framesArray.
    virtual int trimStartFrame() const = 0;
    virtual int trimEndFrame() const = 0;
    // The screen's view: the progress panel and the dialogs are added over it, and the
    // full-screen player is shown from it.
    virtual QWidget* view() const = 0;
};
