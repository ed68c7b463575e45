#pragma once

#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/Filters.h"

namespace platform::image {

// True for the filters that change each pixel on its own, which run fused: all of a
// row's point filters one after another while the row is in cache.
bool isPointFilter(const Filter& filter);

// A run of point filters, prepared for one image size.
class PointPass {
public:
    PointPass(std::span<const Filter> filters, QSize size);

    // Filters row y in place.
    void runRow(uint8_t* row, int y) const;

private:
    std::vector<Filter> m_filters;
    int m_width;
    int m_height;
    std::vector<float> m_columnOffsets;  // squared distance of each column from the centre
};

}  // namespace platform::image
