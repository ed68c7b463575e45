#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QJsonObject;
#include <memory>
#include <optional>

#include "online/MorvikJsonSpans.h"

// One clip of the gallery list, as the server describes it. Members the server sends
// as numbers are kept as their decimal text; missing ones are empty.
struct MorvikGalleryOnlineEntry {
    QString id;
    QString title;
    QString description;
    QString username;
    QString userId;
    QString visits;
    std::optional<double> ratingAvg;  // none while the clip has no rating
    QString votes;
    QString datetime;
    QString filename;

    // "id" read as an integer answer is read.
    int galleryId() const;
};

// The gallery list of one answer. The answer is checked whole when it arrives; each
// entry is decoded from it the first time it is read, so a long list costs little
// until its rows are shown. Copies share the answer. Main thread.
class MorvikGalleryOnlineEntries;
namespace MorvikGalleryAnswers {
std::optional<MorvikGalleryOnlineEntries> parseGalleryList(const QByteArray& answer);
}

class MorvikGalleryOnlineEntries {
public:
    MorvikGalleryOnlineEntries() = default;

    qsizetype size() const { return m_shared ? m_shared->spans.size() : 0; }
    bool isEmpty() const { return size() == 0; }
    // 0 <= index < size()
    const MorvikGalleryOnlineEntry& at(qsizetype index) const;

private:
    friend std::optional<MorvikGalleryOnlineEntries> MorvikGalleryAnswers::parseGalleryList(const QByteArray& answer);
    struct Shared {
        QByteArray answer;
        MorvikJsonSpans::Spans spans;
        mutable QList<std::optional<MorvikGalleryOnlineEntry>> decoded;
    };
    std::shared_ptr<const Shared> m_shared;
};

// Reading the gallery server's answers.
namespace MorvikGalleryAnswers {

// An integer answer: the text as UTF-8, leading white space skipped, then an optional
// sign and the decimal digits that follow (clamped to the int range); 0 for a text
// that does not begin with a number.
int readInteger(QByteArrayView answer);
int readInteger(const QString& text);

// How many of five stars a rating lights: rounded to the nearest integer, halves
// away from zero, within 0 to 5.
int litStars(double rating);

// The list answer: JSON whose top level is an array of objects, else nothing.
std::optional<MorvikGalleryOnlineEntries> parseGalleryList(const QByteArray& answer);

// One entry from its JSON object.
MorvikGalleryOnlineEntry entryFrom(const QJsonObject& object);

}  // namespace MorvikGalleryAnswers
