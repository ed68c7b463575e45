/*
 * Parses the XML into a libxml2 tree and walks the root's direct children once, copying the
 * elements it knows into a YouTubeEntry. Elements match by namespace address and local name, so
 * the prefixes used in the document do not matter. A title with text in the media group wins over
 * the entry's own, whichever comes first. Missing elements leave their fields empty.
 */
#include "platform/net/YouTubeEntry.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

#include "platform/net/YouTubeMediaGroup.h"

namespace platform::net {

namespace {

constexpr const char* atomNamespace = "http://www.w3.org/2005/Atom";
constexpr const char* mediaNamespace = "http://search.yahoo.com/mrss/";

const xmlChar* x(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool named(const xmlNode* node, const char* ns, const char* name)
{
    // Sibling lists also hold whitespace text and comments, hence the type test first; an element
    // outside any namespace has a null ns.
    return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, x(ns)) &&
           xmlStrEqual(node->name, x(name));
}

QString textOf(const xmlNode* node)
{
    // libxml2 returns a copy that the caller must release with xmlFree; the pointer does so on
    // each path.
    std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(node), xmlFree);
    return content ? QString::fromUtf8(reinterpret_cast<const char*>(content.get())) : QString();
}

QString attribute(const xmlNode* node, const char* name)
{
    // Null for a missing attribute, which becomes an empty string: a link without rel is therefore
    // not taken as the alternate one.
    std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, x(name)), xmlFree);
    return value ? QString::fromUtf8(reinterpret_cast<const char*>(value.get())) : QString();
}

void readMediaGroup(const xmlNode* group, YouTubeEntry& entry)
{
    for (const xmlNode* child = group->children; child; child = child->next) {
        if (named(child, mediaNamespace, "title"))
            entry.title = textOf(child);
        else if (named(child, mediaNamespace, "description"))
            entry.description = textOf(child);
        else if (named(child, mediaNamespace, "keywords"))
            entry.keywords = YouTubeMediaGroup::keywordsFromText(textOf(child));
    }
}

}  // namespace

std::optional<YouTubeEntry> parseYouTubeEntry(const QByteArray& xml)
{
    // Empty or malformed input gives a null document. "entry.xml" is just a base name, no file is
    // opened, and the last two flags keep libxml2 from printing its complaints.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), "entry.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return std::nullopt;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, atomNamespace, "entry"))
        return std::nullopt;
    YouTubeEntry entry;
    // When an id or an alternate link is repeated, the last one stays.
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (named(child, atomNamespace, "id"))
            entry.id = textOf(child);
        else if (named(child, atomNamespace, "title") && entry.title.isEmpty())
            entry.title = textOf(child);
        else if (named(child, atomNamespace, "link") && attribute(child, "rel") == QLatin1String("alternate"))
            entry.watchUrl = QUrl(attribute(child, "href"));
        else if (named(child, mediaNamespace, "group"))
            readMediaGroup(child, entry);
    }
    return entry;
}

}  // namespace platform::net
