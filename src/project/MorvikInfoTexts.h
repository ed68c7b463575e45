#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>

#include "platform/core/WriteCause.h"

// The texts of the info tab, from the project's values. Any thread.
namespace MorvikInfoTexts {

// The time a capture spanned, `seconds` from its first frame to its last:
// "%ih %imin" past one hour, "%imin %isecs" past one minute, else "%i secs".
QString spanText(double seconds);

// "Full Sensor" for "fullsensor", else the stored value as it is.
QString resolutionText(const QString& resolution);

// "%.2f mb" of the byte count.
QString sizeText(std::uint64_t bytes);

// The sum of the size of every item below `folder`, found recursively: files,
// links (not followed) and folders themselves. An item that cannot be read counts 0;
// a folder that cannot be listed gives 0.
std::uint64_t folderSize(const QString& folder);

// The message of a title the store did not take; `kept` is the title the project keeps.
QString titleNotSavedText(platform::WriteCause cause, const QString& kept);

// A medium date with a short time in the locale's own order ("19 Dec 2026, 04:12").
class DateFormatter {
public:
    explicit DateFormatter(const QLocale& locale = QLocale());
    QString stringFromDate(const QDateTime& date) const;

private:
    QLocale m_locale;
    QString m_format;
};

}  // namespace MorvikInfoTexts
