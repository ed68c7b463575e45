/*
 * Draws random numbers from a replaceable source guarded by one mutex.
 */
#include "render/MorvikRenderRandom.h"

#include <QRandomGenerator>
#include <mutex>

namespace MorvikRenderRandom {
namespace {

std::mutex sourceMutex;
Source installedSource;

}  // namespace

quint32 draw()
{
    // Held during the call too, so a source must not call draw() or setSource() itself.
    std::lock_guard lock(sourceMutex);
    return installedSource ? installedSource() : QRandomGenerator::global()->generate();
}

void setSource(Source source)
{
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

}  // namespace MorvikRenderRandom
