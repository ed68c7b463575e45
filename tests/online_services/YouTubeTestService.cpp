/*
 * Plays the YouTube side of an upload for the tests: a sign-in that hands out a fixed token and an
 * uploads feed that demands this token together with the developer key. An accepted upload is
 * parsed by readUpload, and its title and keywords are written back in the Atom answer, so the
 * client's own parser can be tested against what it sent. Held and failing answers are settled
 * before any header is checked.
 */
#include "YouTubeTestService.h"

#include <QXmlStreamReader>

namespace testing_support {

// The handlers capture this, so the object must stay in place for as long as the server may call
// them. The upload path contains the user name, which is already stored when the body runs; the
// parameters themselves have been moved from by then.
YouTubeTestService::YouTubeTestService(ServiceTestServer& server, QString userName, QString password,
                                       QString developerKey)
    : m_server(server),
      m_userName(std::move(userName)),
      m_password(std::move(password)),
      m_developerKey(std::move(developerKey))
{
    m_server.handle(signInPath, [this](const ServiceRequest& request) { return signIn(request); });
    m_server.handle(uploadPath(), [this](const ServiceRequest& request) { return upload(request); });
}

ServiceReply YouTubeTestService::signIn(const ServiceRequest& request) const
{
    QByteArray body = request.body;
    // QUrlQuery leaves "+" as it is, though form encoding uses it for a space, so it is replaced
    // before parsing. An encoded plus survives this: "a+b%2Bc" becomes "a b%2Bc" and is decoded to
    // "a b+c".
    const QUrlQuery form(QString::fromUtf8(body.replace('+', ' ')));
    // The values are decoded fully after the pairs have been split, so an encoded "&" in a
    // password stays part of its value.
    const bool known = request.method == "POST" && form.queryItemValue(QStringLiteral("Email"), QUrl::FullyDecoded) == m_userName &&
                       form.queryItemValue(QStringLiteral("Passwd"), QUrl::FullyDecoded) == m_password &&
                       form.queryItemValue(QStringLiteral("service")) == QLatin1String("youtube");
    if (!known)
        return {403, "Error=BadAuthentication\n"};
    return {200, QByteArray("SID=sid\nLSID=lsid\nAuth=") + token + "\n"};
}

ServiceReply YouTubeTestService::upload(const ServiceRequest& request) const
{
    if (m_holdUploads) {
        ServiceReply held;
        held.held = true;
        return held;
    }
    // Counts down per answered failure: failUploads(1, 503) refuses one upload and lets the next
    // through. Held uploads return earlier and use up none of them. The counter is mutable because
    // this method is const.
    if (m_failuresLeft > 0) {
        --m_failuresLeft;
        return {m_failureStatus, "<errors><error>busy</error></errors>"};
    }
    if (request.headers.value("authorization") != QByteArray("GoogleLogin auth=") + token ||
        request.headers.value("x-gdata-key") != "key=" + m_developerKey.toUtf8())
        return {401, "<errors/>"};
    const ReceivedVideo video = readUpload(request);
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    // Namespaces declared before the first element are written onto that element, so the entry
    // carries both declarations.
    writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2005/Atom"));
    writer.writeNamespace(QStringLiteral("http://search.yahoo.com/mrss/"), QStringLiteral("media"));
    writer.writeStartElement(QStringLiteral("http://www.w3.org/2005/Atom"), QStringLiteral("entry"));
    writer.writeTextElement(QStringLiteral("http://www.w3.org/2005/Atom"), QStringLiteral("id"),
                            QStringLiteral("tag:youtube.com,2008:video:abc123"));
    writer.writeStartElement(QStringLiteral("http://www.w3.org/2005/Atom"), QStringLiteral("link"));
    writer.writeAttribute(QStringLiteral("rel"), QStringLiteral("alternate"));
    writer.writeAttribute(QStringLiteral("href"), QStringLiteral("https://www.youtube.com/watch?v=abc123"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("http://search.yahoo.com/mrss/"), QStringLiteral("group"));
    writer.writeTextElement(QStringLiteral("http://search.yahoo.com/mrss/"), QStringLiteral("title"), video.title);
    writer.writeTextElement(QStringLiteral("http://search.yahoo.com/mrss/"), QStringLiteral("keywords"), video.keywords);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return {201, xml, "application/atom+xml; charset=UTF-8"};
}

// Fills in what it can and reports no error. Unless the body has exactly two parts, only the slug
// and the developer key are set, and a test sees the other fields empty.
ReceivedVideo YouTubeTestService::readUpload(const ServiceRequest& request)
{
    ReceivedVideo video;
    video.slug = QByteArray::fromPercentEncoding(request.headers.value("slug"));
    video.developerKey = request.headers.value("x-gdata-key");
    const QList<QByteArray> parts = multipartParts(request.body, request.headers.value("content-type"));
    if (parts.size() != 2)
        return video;
    const auto [atomHeaders, atom] = splitPart(parts[0]);
    const auto [movieHeaders, movie] = splitPart(parts[1]);
    video.atomType = atomHeaders.value("content-type");
    video.movieType = movieHeaders.value("content-type");
    video.movie = movie;
    QXmlStreamReader reader(atom);
    const QString media = QStringLiteral("http://search.yahoo.com/mrss/");
    // Broken XML also ends this loop, as the reader is at its end after an error. The fields read
    // up to that point are kept.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (reader.namespaceUri() == QLatin1String("http://gdata.youtube.com/schemas/2007") && name == QLatin1String("private"))
            video.isPrivate = true;
        if (reader.namespaceUri() != media)
            continue;
        // The attribute has to be taken first, because readElementText moves the reader on to the
        // end tag, where the attributes are gone.
        if (name == QLatin1String("category"))
            video.categoryScheme = reader.attributes().value(QStringLiteral("scheme")).toString();
        if (name == QLatin1String("title"))
            video.title = reader.readElementText();
        else if (name == QLatin1String("description"))
            video.description = reader.readElementText();
        else if (name == QLatin1String("category"))
            video.category = reader.readElementText();
        else if (name == QLatin1String("keywords"))
            video.keywords = reader.readElementText();
    }
    return video;
}

}  // namespace testing_support
