/*
 * Reads an XML property list by recursive descent over a QXmlStreamReader. read() opens the file
 * and hands it to a Parser, whose document() checks the frame and calls value() for the root;
 * dictionary() and array() call value() again for what they hold. Failure is carried by the
 * reader's own error state: once raised, each level returns an invalid QVariant, and read() logs
 * the reason. The parser therefore serves for one document only.
 */
#include "platform/defaults/PropertyList.h"

#include "platform/core/Log.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <limits>

namespace platform::PropertyList {
namespace {

// Deeper documents are refused rather than risk the stack.
constexpr int maxDepth = 256;

class Parser {
public:
    explicit Parser(QIODevice* device) : m_xml(device) {}

    // Expects exactly one value inside <plist>. After value() the reader stands on the end of that
    // value, so the next nextElement() should meet the end of <plist>; finding another element
    // there is an error.
    QVariant document()
    {
        if (!nextElement())
            return fail(QStringLiteral("no root element"));
        if (m_xml.name() != QLatin1String("plist"))
            return fail(QStringLiteral("root element is <%1>, not <plist>").arg(m_xml.name()));
        if (!nextElement())
            return fail(QStringLiteral("<plist> holds no value"));
        QVariant root = value(0);
        if (m_xml.hasError())
            return {};
        if (nextElement())
            return fail(QStringLiteral("<plist> holds more than one value"));
        while (!m_xml.atEnd())
            m_xml.readNext();  // reports any malformed trailing content
        // Checked again because nextElement() also returns false for stray text, and the rest of
        // the file may be malformed.
        return m_xml.hasError() ? QVariant() : root;
    }

    // Meaningful only after document() has failed; the line is where the reader stopped.
    QString error() const
    {
        return QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
    }

private:
    QVariant fail(const QString& message)
    {
        // The first error is kept. Outer levels may call this as well while unwinding, and their
        // message would hide the real cause.
        if (!m_xml.hasError())
            m_xml.raiseError(message);
        return {};
    }

    // Moves to the next start element inside the current one; false at its end,
    // with an error on any text that is not white space.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace()) {
                    fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().trimmed()));
                    return false;
                }
                break;
            // Comments, the XML declaration and the DOCTYPE are skipped.
            default:
                break;
            }
        }
        return false;
    }

    // Called with the reader on a start element and, on success, leaves it on the matching end
    // element, which the callers' loops rely on. The root has depth 0, so a value at depth 256 is
    // still read and one at 257 is refused.
    QVariant value(int depth)
    {
        if (depth > maxDepth)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(maxDepth));
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return dictionary(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return boolean(name == QLatin1String("true"));
        // Copied because name() is only a view into the reader, and readElementText() moves the
        // reader on.
        const QString kind = name.toString();
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return {};
        if (kind == QLatin1String("string"))
            return text;
        if (kind == QLatin1String("integer"))
            return integer(text);
        if (kind == QLatin1String("real"))
            return real(text);
        if (kind == QLatin1String("date"))
            return date(text);
        if (kind == QLatin1String("data"))
            return data(text);
        return fail(QStringLiteral("unknown element <%1>").arg(kind));
    }

    // Takes keys and values in strict turns. When a key occurs twice, the later value replaces the
    // earlier one.
    QVariant dictionary(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("<%1> in a dict where a <key> belongs").arg(m_xml.name()));
            const QString key = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                return {};
            if (!nextElement())
                return fail(QStringLiteral("key \"%1\" has no value").arg(key));
            QVariant item = value(depth + 1);
            if (m_xml.hasError())
                return {};
            map.insert(key, item);
        }
        // The loop ends both at </dict> and on an error, and only the error state tells them
        // apart; a partly filled map is never returned.
        return m_xml.hasError() ? QVariant() : QVariant(map);
    }

    QVariant array(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            QVariant item = value(depth + 1);
            if (m_xml.hasError())
                return {};
            list.append(item);
        }
        return m_xml.hasError() ? QVariant() : QVariant(list);
    }

    QVariant boolean(bool flag)
    {
        // An empty element such as <true/> still has an end token, which this call consumes; any
        // child element or text is refused.
        if (nextElement())
            return fail(QStringLiteral("<%1> inside <%2>").arg(m_xml.name(), flag ? QLatin1String("true") : QLatin1String("false")));
        return m_xml.hasError() ? QVariant() : QVariant(flag);
    }

    // Decimal only: " 42 " gives 42, while "0x1A" and numbers beyond 64 signed bits are errors.
    QVariant integer(const QString& text)
    {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(number) : fail(QStringLiteral("bad integer \"%1\"").arg(text));
    }

    QVariant real(const QString& text)
    {
        const QString trimmed = text.trimmed();
        const QString lower = trimmed.toLower();
        if (lower == QLatin1String("+infinity") || lower == QLatin1String("infinity"))
            return std::numeric_limits<double>::infinity();
        if (lower == QLatin1String("-infinity"))
            return -std::numeric_limits<double>::infinity();
        bool ok = false;
        // The C locale keeps the decimal point a point whatever the user's language is.
        const double number = QLocale::c().toDouble(trimmed, &ok);
        return ok ? QVariant(number) : fail(QStringLiteral("bad real \"%1\"").arg(text));
    }

    QVariant date(const QString& text)
    {
        QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!when.isValid())
            return fail(QStringLiteral("bad date \"%1\"").arg(text));
        // A time of 12:00:00+02:00 becomes 10:00:00 UTC; text without a zone is taken as local
        // time before the conversion.
        return when.toUTC();
    }

    QVariant data(const QString& text)
    {
        QByteArray base64 = text.toLatin1();
        // Base 64 in property lists is usually wrapped and indented, and the strict decoder below
        // would refuse that white space.
        base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? QVariant(*decoded) : fail(QStringLiteral("bad base-64 data"));
    }

    QXmlStreamReader m_xml;
};

}  // namespace

QVariant read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Property list not read: %1: %2").arg(path, file.errorString()));
        return {};
    }
    Parser parser(&file);
    QVariant value = parser.document();
    // An empty dict, array or string is still a valid QVariant, so only real failures are logged
    // here.
    if (!value.isValid())
        log(QStringLiteral("Property list not read: %1: %2").arg(path, parser.error()));
    return value;
}

}  // namespace platform::PropertyList
