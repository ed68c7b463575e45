/*
 * Turns a project's raw values into the strings the info tab shows, and adds up the sizes below a
 * folder. The functions keep no state between calls; the date formatter builds its pattern once,
 * when made, and reuses it for each date. folderSize opens the top folder and sizeBelow walks down
 * from that descriptor, so the walk needs no path strings.
 */
#include "project/MorvikInfoTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Localize.h"

namespace MorvikInfoTexts {

QString spanText(double seconds)
{
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    if (hours > 1.0) {
        // 3725 seconds are 62.08 minutes and 1.03 hours, so one whole hour is taken off and the
        // rest, 2.08 minutes, gives "1h 2min".
        const double wholeHours = std::floor(hours);
        return QString::asprintf("%ih %imin", int(wholeHours), int(std::floor(minutes - wholeHours * 60.0)));
    }
    if (hours < 1.0 && minutes > 1.0) {
        const double wholeMinutes = std::floor(minutes);
        return QString::asprintf("%imin %isecs", int(wholeMinutes), int(std::floor(seconds - wholeMinutes * 60.0)));
    }
    return QString::asprintf("%i secs", int(std::floor(seconds)));
}

QString resolutionText(const QString& resolution)
{
    return resolution == QLatin1String("fullsensor") ? QStringLiteral("Full Sensor") : resolution;
}

QString sizeText(std::uint64_t bytes)
{
    const float megabytes = float(double(bytes) / 1024.0 / 1024.0);
    return QString::asprintf("%.2f mb", double(megabytes));
}

namespace {

// Below the open folder `folder`; takes the descriptor over.
std::uint64_t sizeBelow(int folder)
{
    DIR* listing = fdopendir(folder);
    // fdopendir takes the descriptor only when it succeeds, so a failure has to close it here;
    // otherwise closedir does.
    if (!listing) {
        ::close(folder);
        return 0;
    }
    std::uint64_t total = 0;
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        // Following "." or ".." would recurse without end.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat item {};
        if (fstatat(dirfd(listing), name, &item, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total += std::uint64_t(item.st_size);
        if (S_ISDIR(item.st_mode)) {
            // Opened relative to the listing and without following links, so a link that took the
            // folder's place since fstatat is not entered.
            const int below = openat(dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0)
                total += sizeBelow(below);
        }
    }
    closedir(listing);
    return total;
}

}  // namespace

std::uint64_t folderSize(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const int opened = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return opened < 0 ? 0 : sizeBelow(opened);
}

DateFormatter::DateFormatter(const QLocale& locale) : m_locale(locale)
{
    // The locale's long date without the weekday and with the short month name.
    QString date = locale.dateFormat(QLocale::LongFormat);
    date.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    // "dddd, d MMMM yyyy" has become "d MMMM yyyy" by now and ends as "d MMM yyyy"; trimming
    // catches the space left when the weekday stood last.
    date.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    m_format = date.trimmed() + QStringLiteral(", ") + locale.timeFormat(QLocale::ShortFormat);
}

QString DateFormatter::stringFromDate(const QDateTime& date) const
{
    return m_locale.toString(date, m_format);
}

QString titleNotSavedText(platform::WriteCause cause, const QString& kept)
{
    switch (cause) {
    case platform::WriteCause::NoSpace:
        return platform::localized("The title could not be saved because the disk is full. The project keeps its "
                                   "title \"%1\".")
            .arg(kept);
    case platform::WriteCause::ReadOnly:
        return platform::localized("The title could not be saved because the project store cannot be written. The "
                                   "project keeps its title \"%1\".")
            .arg(kept);
    case platform::WriteCause::Unknown:
        // No default case, so a compiler can warn when a new cause is left out; Unknown goes on to
        // the plain message below.
        break;
    }
    return platform::localized("The title could not be saved. The project keeps its title \"%1\".").arg(kept);
}

}  // namespace MorvikInfoTexts
