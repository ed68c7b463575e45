#pragma once

#include "project/MorvikLayerView.h"

// One picture of the trim tab's strip: its contents fill the view, cropped to it, so
// that the strip reads as one band of frames.
class MorvikStripThumbView : public MorvikLayerView {
    Q_OBJECT
public:
    using MorvikLayerView::MorvikLayerView;

protected:
    void paintEvent(QPaintEvent* event) override;
};
