#pragma once

#include <QString>

#include "widgets/MorvikProgressProtocol.h"

class MorvikRenderProjectScreen;

// What a render reads from the render tab that started it. The tab is also the
// delegate of the render's progress panel: its Cancel there stops the render. It must
// be a QObject as well (panels hold their delegates weakly) and outlive the render
// thread it starts, which it owns. Main thread only.
class MorvikRenderTab : public MorvikProgressProtocol {
public:
    // The project screen the tab belongs to; null once it has gone.
    virtual MorvikRenderProjectScreen* projectController() const = 0;
    // The text of the render name field, as typed.
    virtual QString filenameInputText() const = 0;
    // Whether the copy-to-photo-library check is selected.
    virtual bool isCameraRollCheckSelected() const = 0;
};
