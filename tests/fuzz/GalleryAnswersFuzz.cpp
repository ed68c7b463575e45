// libFuzzer target: the gallery server's list answers and integer answers, as any
// server (or anything posing as one) may send them.
#include <cstddef>
#include <cstdint>

#include "online/MorvikGalleryOnlineEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    volatile int sink = MorvikGalleryAnswers::readInteger(QByteArrayView(answer));
    if (const auto entries = MorvikGalleryAnswers::parseGalleryList(answer)) {
        for (const MorvikGalleryOnlineEntry& entry : *entries) {
            sink = entry.galleryId();
            sink = MorvikGalleryAnswers::readInteger(entry.votes);
            const int lit = MorvikGalleryAnswers::litStars(entry.ratingAvg.value_or(0.0));
            if (lit < 0 || lit > 5)
                __builtin_trap();
        }
    }
    (void)sink;
    return 0;
}
