#pragma once

#include <QCoreApplication>
#include <QString>

namespace platform {

// Every user-visible text goes through the localisation table, keyed by its English text.
inline QString localized(const char* english)
{
    return QCoreApplication::translate("Morvik", english);
}

inline QString localized(const QString& english)
{
    return QCoreApplication::translate("Morvik", english.toUtf8().constData());
}

}  // namespace platform
