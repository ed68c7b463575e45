#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>

#include "render/MorvikRenderProjectScreen.h"
#include "render/MorvikRenderTab.h"

class FrameRecord;
class MorvikRenderThread;

namespace render_testing {

// The project screen as the render sees it: frames, trim range and a shown view.
class StandInProjectScreen : public MorvikRenderProjectScreen {
public:
    StandInProjectScreen();
    QList<FrameRecord*> framesArray() const override { return frames; }
    bool isTrimming() const override { return trimming; }
    int trimStartFrame() const override { return trimStart; }
    int trimEndFrame() const override { return trimEnd; }
    QWidget* view() const override { return host.get(); }

    QList<FrameRecord*> frames;
    bool trimming = false;
    int trimStart = 0;
    int trimEnd = 0;
    std::unique_ptr<QWidget> host;
};

// The render tab as the render sees it; Cancel on the render panel stops the render,
// as the tab does.
class StandInRenderTab : public QObject, public MorvikRenderTab {
public:
    MorvikRenderProjectScreen* projectController() const override { return screen; }
    QString filenameInputText() const override { return typedName; }
    bool isCameraRollCheckSelected() const override { return cameraRoll; }
    void progressDismissedWithCode(int progressCode, int buttonCode) override;

    MorvikRenderProjectScreen* screen = nullptr;
    QString typedName;
    bool cameraRoll = false;
    MorvikRenderThread* thread = nullptr;
};

}  // namespace render_testing
