/*
 * Encodes form values byte by byte and joins them with their names into a request body. formBody
 * passes each value through formEncode, so a "&" or "=" inside a value cannot be taken for a
 * separator.
 */
#include "platform/net/FormEncoding.h"

namespace platform::net {

namespace {

bool keptAsIs(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '*';
}

}  // namespace

QByteArray formEncode(const QString& value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray encoded;
    // Room for the worst case, in which every byte becomes three characters.
    encoded.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // char may be signed, and a negative value would break the table lookups. "é" is the bytes
        // C3 A9: C3 splits into 12 and 3, giving "%C3", and A9 gives "%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            encoded.append(c);
        } else if (byte == ' ') {
            encoded.append('+');
        } else {
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QByteArray formBody(const FormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(name.toUtf8());
        body.append('=');
        body.append(formEncode(value));
    }
    return body;
}

}  // namespace platform::net
