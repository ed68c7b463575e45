#pragma once

// Told the stars chosen on the rating panel.
class MorvikRatingWidgetProtocol {
public:
    virtual ~MorvikRatingWidgetProtocol() = default;
    virtual void onlineRatingCallback(int rating) = 0;
};
