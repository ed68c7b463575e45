#pragma once

#include <QString>
#include <QVariant>

namespace platform::PropertyList {

// The value of the XML property list at path: dict as QVariantMap, array as
// QVariantList, string as QString, integer as qlonglong, real as double, true and
// false as bool, date as QDateTime (UTC), data as QByteArray. A missing file or a
// document that is not a well-formed property list gives an invalid QVariant and a
// log line naming the path and what is wrong; nothing of it is returned.
QVariant read(const QString& path);

}  // namespace platform::PropertyList
