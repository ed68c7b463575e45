#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace platform::net {

// Named values in the order they are sent.
using FormFields = QList<std::pair<QString, QString>>;

// A value as an HTML form sends it (application/x-www-form-urlencoded): its UTF-8
// bytes, with letters, digits and "-", ".", "_", "*" kept, a space as "+" and every
// other byte as "%" and two upper-case hexadecimal digits.
QByteArray formEncode(const QString& value);

// "name=value" pairs joined by "&", each value form-encoded; names are sent as given.
QByteArray formBody(const FormFields& fields);

}  // namespace platform::net
