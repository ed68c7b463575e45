#pragma once

// What a progress panel's delegate hears when its button is pressed: the panel's
// progress code and the button's code (-1 for Cancel). A delegate acts only on its
// own progress code together with -1. It must be a QObject too, so that the panel
// can tell when it is gone.
class MorvikProgressProtocol {
public:
    virtual ~MorvikProgressProtocol() = default;
    virtual void progressDismissedWithCode(int progressCode, int buttonCode) = 0;
};
