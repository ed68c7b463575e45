#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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

using MorvikGalleryOnlineEntries = QList<MorvikGalleryOnlineEntry>;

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

}  // namespace MorvikGalleryAnswers
