#pragma once

#include <QtGlobal>
#include <functional>

// The random numbers of a render: the clip thumbnail's frame and the rating lottery of
// the result. The system's generator unless a source is set (tests set one to choose
// the draws). Any thread.
namespace MorvikRenderRandom {

quint32 draw();

using Source = std::function<quint32()>;
// Null puts back the system's generator.
void setSource(Source source);

}  // namespace MorvikRenderRandom
