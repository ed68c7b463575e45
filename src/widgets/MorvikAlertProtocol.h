#pragma once

// What an alert's delegate hears: the alert's response code (set by its owner, so one
// delegate can tell its alerts apart) and the code (tag) of the pressed button. A
// delegate must be a QObject too, so that the alert can tell when it is gone.
class MorvikAlertProtocol {
public:
    virtual ~MorvikAlertProtocol() = default;
    virtual void alertDismissedWithResponse(int responseCode, int buttonCode) = 0;
};
