// libFuzzer target: the gallery server's list answers and integer answers, as any
// server (or anything posing as one) may send them. The list check is held against
// Qt's own JSON parser: both must agree on what is a list of objects.
#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "online/MorvikGalleryOnlineEntry.h"

namespace {

bool qtSeesArrayOfObjects(const QByteArray& answer)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

bool nestsDeep(const QByteArray& answer)
{
    return answer.count('[') + answer.count('{') > MorvikJsonSpans::maxDepth;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    volatile int sink = MorvikGalleryAnswers::readInteger(QByteArrayView(answer));
    const auto entries = MorvikGalleryAnswers::parseGalleryList(answer);
    if (entries) {
        for (qsizetype i = 0; i < entries->size(); ++i) {
            const MorvikGalleryOnlineEntry& entry = entries->at(i);
            sink = entry.galleryId();
            sink = MorvikGalleryAnswers::readInteger(entry.votes);
            const int lit = MorvikGalleryAnswers::litStars(entry.ratingAvg.value_or(0.0));
            if (lit < 0 || lit > 5)
                __builtin_trap();
        }
    }
    const bool qtAgrees = qtSeesArrayOfObjects(answer);
    if (entries && !qtAgrees && !nestsDeep(answer))
        __builtin_trap();  // an entry would then decode as nothing
    if (!entries && qtAgrees && !nestsDeep(answer))
        __builtin_trap();  // a list Qt reads would be refused
    (void)sink;
    return 0;
}
