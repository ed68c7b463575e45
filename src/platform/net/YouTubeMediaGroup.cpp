/*
 * Streams an upload's Atom entry through a libxml2 text writer into a memory buffer. The writer
 * keeps a stack of open elements, so each start call needs its end call, innermost first. Text
 * from the group passes through xmlText, which drops what XML cannot hold, while the writer
 * escapes characters such as & and <. The keyword and MIME type helpers stand apart from the
 * writing.
 */
#include "platform/net/YouTubeMediaGroup.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <libxml/xmlwriter.h>
#include <memory>

namespace platform::net {

namespace {

constexpr const char* atomNamespace = "http://www.w3.org/2005/Atom";
constexpr const char* mediaNamespace = "http://search.yahoo.com/mrss/";
constexpr const char* ytNamespace = "http://gdata.youtube.com/schemas/2007";

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Text that XML 1.0 cannot carry (most control characters) is left out rather than
// making the whole entry unreadable.
QByteArray xmlText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+0001 is dropped and a tab is kept. Surrogates start at 0xD800, so characters stored as
        // two units keep both halves.
        if (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r')
            kept.append(c);
    }
    return kept.toUtf8();
}

void textElement(xmlTextWriterPtr writer, const char* name, const QString& text, const char* typeAttribute = nullptr)
{
    // No namespace address is passed, so only the prefix is written; it relies on the declaration
    // made on the root element.
    xmlTextWriterStartElementNS(writer, x("media"), x(name), nullptr);
    // Attributes have to come before the text, since writing text closes the start tag.
    if (typeAttribute)
        xmlTextWriterWriteAttribute(writer, x("type"), x(typeAttribute));
    xmlTextWriterWriteString(writer, x(xmlText(text).constData()));
    xmlTextWriterEndElement(writer);
}

}  // namespace

QStringList YouTubeMediaGroup::keywordsFromText(const QString& text)
{
    QStringList keywords;
    // "a, ,b " gives "a" and "b"; order and duplicates are kept.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString keyword = part.trimmed();
        if (!keyword.isEmpty())
            keywords.append(keyword);
    }
    return keywords;
}

QByteArray youTubeAtomEntry(const YouTubeMediaGroup& group)
{
    // Declared before the writer so that it is destroyed after it, as the writer still flushes
    // into it when freed.
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)> writer(xmlNewTextWriterMemory(buffer.get(), 0),
                                                                        xmlFreeTextWriter);
    xmlTextWriterPtr w = writer.get();
    xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr);
    xmlTextWriterStartElementNS(w, nullptr, x("entry"), x(atomNamespace));
    // Declares both prefixes once for all elements below.
    xmlTextWriterWriteAttributeNS(w, x("xmlns"), x("media"), nullptr, x(mediaNamespace));
    xmlTextWriterWriteAttributeNS(w, x("xmlns"), x("yt"), nullptr, x(ytNamespace));
    xmlTextWriterStartElementNS(w, x("media"), x("group"), nullptr);
    textElement(w, "title", group.title, "plain");
    textElement(w, "description", group.description, "plain");
    xmlTextWriterStartElementNS(w, x("media"), x("category"), nullptr);
    xmlTextWriterWriteAttribute(w, x("scheme"), x(xmlText(group.categoryScheme).constData()));
    xmlTextWriterWriteString(w, x(xmlText(group.categoryTerm).constData()));
    xmlTextWriterEndElement(w);
    // Joined in a form that keywordsFromText splits again: "a" and "b" become "a, b".
    textElement(w, "keywords", group.keywords.join(QLatin1String(", ")));
    // The empty element is itself the flag; a public video gets none.
    if (group.isPrivate) {
        xmlTextWriterStartElementNS(w, x("yt"), x("private"), nullptr);
        xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndElement(w);  // media:group
    xmlTextWriterEndElement(w);  // entry
    xmlTextWriterEndDocument(w);
    // Has to come before the buffer is read, or the end of the document could be missing; w
    // dangles from here on.
    writer.reset();  // flushes into the buffer
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

QString mimeTypeForPath(const QString& path, const QString& fallback)
{
    // Goes by the name alone, so the file need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The default type is application/octet-stream, the database's answer for a name it does not
    // know.
    if (!type.isValid() || type.isDefault())
        return fallback;
    return type.name();
}

}  // namespace platform::net
