/*
 * Turns the gallery server's answers into values the list can show. parseGalleryList finds the
 * byte span of each object and keeps the whole answer beside the spans; at() later parses the one
 * span asked for and stores the entry, so a second read of that row costs no parsing. The field
 * readers are lenient: a member that is missing or of an unexpected type gives an empty text or no
 * rating and does not reject the entry.
 */
#include "online/MorvikGalleryOnlineEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>
#include <cmath>

namespace MorvikGalleryAnswers {

namespace {

QString text(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isString())
        return value.toString();
    // Seventeen significant digits keep every bit of the double, so an id sent as the number
    // 1234567 becomes "1234567", without an exponent.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

std::optional<double> rating(const QJsonValue& value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

}  // namespace

MorvikGalleryOnlineEntry entryFrom(const QJsonObject& object)
{
    MorvikGalleryOnlineEntry entry;
    entry.id = text(object, "id");
    entry.title = text(object, "title");
    entry.description = text(object, "description");
    entry.username = text(object, "username");
    entry.userId = text(object, "userId");
    entry.visits = text(object, "visits");
    entry.ratingAvg = rating(object.value(QLatin1String("rating_avg")));
    entry.votes = text(object, "votes");
    entry.datetime = text(object, "datetime");
    entry.filename = text(object, "filename");
    return entry;
}

int readInteger(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    long long value = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Capping at INT_MAX + 1 on each digit keeps long digit runs from overflowing, while the
        // extra one still lets "-2147483648" come out exactly. "99999999999" stays at 2147483648
        // here and is returned as 2147483647.
        value = std::min(value * 10 + (c.unicode() - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative)
        return int(std::max(-value, static_cast<long long>(INT_MIN)));
    return int(std::min(value, static_cast<long long>(INT_MAX)));
}

int litStars(double rating)
{
    // A NaN would pass through clamp unchanged and has no defined rounding; infinities end here
    // too, with no stars lit.
    if (!std::isfinite(rating))
        return 0;
    return int(std::lround(std::clamp(rating, 0.0, 5.0)));
}

int readInteger(QByteArrayView answer)
{
    return readInteger(QString::fromUtf8(answer));
}

std::optional<MorvikGalleryOnlineEntries> parseGalleryList(const QByteArray& answer)
{
    std::optional<MorvikJsonSpans::Spans> spans = MorvikJsonSpans::arrayOfObjects(answer);
    if (!spans)
        return std::nullopt;
    auto shared = std::make_shared<MorvikGalleryOnlineEntries::Shared>();
    shared->answer = answer;
    shared->spans = std::move(*spans);
    // One empty slot per span, since at() indexes this list directly. It is not resized
    // afterwards, so references handed out by at() hold while a copy of the list shares this data.
    shared->decoded.resize(shared->spans.size());
    MorvikGalleryOnlineEntries entries;
    entries.m_shared = std::move(shared);
    return entries;
}

}  // namespace MorvikGalleryAnswers

const MorvikGalleryOnlineEntry& MorvikGalleryOnlineEntries::at(qsizetype index) const
{
    std::optional<MorvikGalleryOnlineEntry>& entry = m_shared->decoded[index];
    if (!entry) {
        const auto [start, length] = m_shared->spans.at(index);
        const QJsonDocument object = QJsonDocument::fromJson(m_shared->answer.sliced(start, length));
        entry = MorvikGalleryAnswers::entryFrom(object.object());
    }
    return *entry;
}

int MorvikGalleryOnlineEntry::galleryId() const
{
    return MorvikGalleryAnswers::readInteger(id);
}
