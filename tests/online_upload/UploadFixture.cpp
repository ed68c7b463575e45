/*
 * Sets up what the upload tests share: a shown navigation controller, the test server's address in
 * the settings, a clock moved by hand and a saved clip with its files. The constructor stores the
 * address and the destructor removes it, so screens used in between talk to the test server.
 * settle() runs pending events around a step of the clock, and pushing and paced waiting are built
 * on it. The free functions take apart the request bodies that the server recorded, so that tests
 * can compare single fields and parts.
 */
#include "UploadFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrlQuery>
#include <algorithm>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "platform/defaults/UserDefaults.h"
#include "support/WaitUntil.h"
#include "support/OwnKeychainService.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

// Gives the value of the first header with this name, or an empty array. Only the name in the line
// is lowered, so callers must pass theirs in lower case; trimming also drops the carriage return
// left by splitting at line feeds.
QByteArray headerValue(const QByteArray& headers, const QByteArray& name)
{
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon give -1 and lines that start with one give 0; neither has a name.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray parameter(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        // The equals sign belongs to the prefix and the piece must start with it, so looking for
        // "name" in form-data; name="file"; filename="a.mp4" finds file and not the file name.
        if (piece.startsWith(name + '=')) {
            QByteArray value = piece.mid(name.size() + 1);
            if (value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

}  // namespace

// Walks the body from one boundary to the next and cuts out the headers and content of each part.
// A part without a following boundary is dropped and ends the walk.
QList<ReceivedPart> multipartParts(const testing_support::RecordedRequest& request)
{
    const QByteArray boundary = "--" + parameter(request.headers.value("content-type"), "boundary");
    QList<ReceivedPart> parts;
    // Two characters mean that the request named no boundary; a search for the bare dashes could
    // match anywhere in the content.
    if (boundary.size() <= 2)
        return parts;
    qsizetype at = request.body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // Two dashes right after the boundary mark the last one, with no part behind it.
        if (request.body.mid(start, 2) == "--")
            break;
        // The line break before a boundary belongs to the boundary, so it is part of the search
        // and stays out of the content.
        const qsizetype next = request.body.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        // Skips the line break after the boundary. With start at 10 and next at 50, the part is
        // the 38 bytes from 12 up to 50.
        const QByteArray chunk = request.body.mid(start + 2, next - start - 2);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        const QByteArray headers = chunk.left(split);
        const QByteArray disposition = headerValue(headers, "content-disposition");
        parts.append({parameter(disposition, "name"), parameter(disposition, "filename"),
                      headerValue(headers, "content-type"), chunk.mid(split + 4)});
        // Steps over the line break so that at points to the boundary itself, as it did after the
        // first search.
        at = next + 2;
    }
    return parts;
}

// Fields are kept in a list, so tests can check their order and would see duplicates. Names are
// taken as they stand and only values are decoded.
QList<std::pair<QString, QString>> formFields(const QByteArray& body)
{
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray value = pair.mid(equals + 1);
        // This must come before the percent decoding: "an+a%2B" becomes "an a+", while the other
        // order would turn the encoded plus into a space too.
        value.replace('+', ' ');
        fields.append({QString::fromUtf8(pair.left(equals)), QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

UploadFixture::UploadFixture(Keychain keychain)
{
    if (keychain == Keychain::Own) {
        EXPECT_TRUE(testing_support::useOwnKeychainService()) << "the test's Secret Service did not start";
    }
    platform::UserDefaults::standard().setString(server.baseUrl().toString(),
                                                 QString::fromLatin1(MorvikGalleryServer::settingKey));
    navigation.setNavigationBarHidden(true, false);
    navigation.view()->resize(320, 480);
    navigation.view()->show();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
}

UploadFixture::~UploadFixture()
{
    // Pending events and deferred deletions run while the server's address is still set.
    settle();
    platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(MorvikGalleryServer::settingKey));
}

void UploadFixture::push(platform::ViewController* screen)
{
    navigation.pushViewController(screen, false);
    settle();
}

// The first pass lets waiting work start before the clock moves, and the second handles what the
// step set off. Deferred deletions are sent by hand because processEvents() does not carry them
// out when no event loop is running.
void UploadFixture::settle(double seconds)
{
    QCoreApplication::processEvents();
    clock.advance(seconds);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Moves the fixture's clock by the real time that has passed since the last poll. Polls at 10 and
// 25 milliseconds advance it by 0.010 and then 0.015 seconds, so both clocks keep the same pace.
bool UploadFixture::waitWhileTimeRuns(const std::function<bool()>& done)
{
    QElapsedTimer real;
    real.start();
    qint64 paced = 0;
    return testing_support::waitUntil([&] {
        const qint64 now = real.elapsed();
        settle(double(now - paced) / 1000.0);
        paced = now;
        return done();
    });
}

void UploadFixture::expectPartProgress()
{
    static const QRegularExpression partly(QStringLiteral("^Uploading Progress (\\d+)%$"));
    // Stays at -1 if no matching panel appears in time, and the first expectation below then
    // fails.
    std::pair<int, int> shown{-1, -1};
    testing_support::waitUntil([&] {
        for (MorvikWidgetProgress* panel : navigation.view()->findChildren<MorvikWidgetProgress*>()) {
            const QRegularExpressionMatch match = partly.match(panel->messageLabel()->text());
            // A closing panel can still be a child of the view and would show an outdated text.
            if (panel->isClosing() || !match.hasMatch())
                continue;
            const QProgressBar* bar = panel->progressBar();
            // A bar whose minimum equals its maximum would otherwise divide by zero.
            const int span = std::max(1, bar->maximum() - bar->minimum());
            // Brings the bar to per cent whatever its range: 90 in a range of 0 to 200 gives 45.
            // The integer division rounds down, which is why the comparison below allows a
            // difference of 1.
            shown = {match.captured(1).toInt(), (bar->value() - bar->minimum()) * 100 / span};
            return true;
        }
        return false;
    });
    const auto [percent, barPercent] = shown;
    EXPECT_GE(percent, 0) << "no progress below the whole was shown";
    EXPECT_LT(percent, 100);
    EXPECT_NEAR(barPercent, percent, 1);
}

QStringList UploadFixture::alertTitles()
{
    QStringList titles;
    for (MorvikWidgetAlert* alert : navigation.view()->findChildren<MorvikWidgetAlert*>()) {
        if (!alert->isClosing() && alert->isVisible())
            titles.append(alert->titleLabel()->text());
    }
    return titles;
}

// Gives the first alert that is visible and not closing, or null, so tests can also use it as the
// condition of a wait.
MorvikWidgetAlert* UploadFixture::shownAlert()
{
    for (MorvikWidgetAlert* alert : navigation.view()->findChildren<MorvikWidgetAlert*>()) {
        if (!alert->isClosing() && alert->isVisible())
            return alert;
    }
    return nullptr;
}

// Counts the requests to this path since the server started and accepts more than count, so a test
// that has sent some already must add them.
bool UploadFixture::waitForRequests(const char* path, int count)
{
    return testing_support::waitUntil([&] { return server.requestsTo(path).size() >= count; });
}

RenderedRecord* UploadFixture::makeClip(const QByteArray& movieBytes)
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    // The records below hold paths relative to the library directory, so this folder and the file
    // names must match them.
    const QString folder = AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("/Projects/p1/rendered");
    QDir().mkpath(folder);
    movieFile = folder + QStringLiteral("/Harbour at dawn.mp4");
    QFile movie(movieFile);
    EXPECT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write(movieBytes);
    movie.close();
    // The thumbnail is a real JPEG, whereas the movie file holds just the bytes that the test
    // passed in.
    QImage thumbnail(160, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 90, 160));
    thumbnail.save(folder + QStringLiteral("/thumb.jpg"), "JPG");

    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("Harbour"));
    project->setDirectory(QStringLiteral("Projects/p1"));
    project->setTimestamp(QDateTime::currentDateTimeUtc());
    project->setResolution(QStringLiteral("720p"));
    RenderedRecord* clip = RenderedRecord::insertNew(context);
    clip->setFilename(QStringLiteral("Harbour at dawn.mp4"));
    clip->setFilepath(QStringLiteral("Projects/p1/rendered/Harbour at dawn.mp4"));
    clip->setThumbpath(QStringLiteral("Projects/p1/rendered/thumb.jpg"));
    clip->setQuality(QStringLiteral("bitratemedium"));
    clip->setResolution(QStringLiteral("720p"));
    clip->setDuration(4.0f);
    clip->setFramerate(24);
    clip->setTimestamp(QDateTime::currentDateTimeUtc());
    clip->setProject(project);
    QString error;
    EXPECT_TRUE(context.save(&error)) << error.toStdString();
    return clip;
}

void UploadFixture::pointAtClosedPort()
{
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Once the socket is closed nothing listens there,
    // so a connection is refused. The new address replaces the one from the constructor, under the
    // key that the destructor removes.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    platform::UserDefaults::standard().setString(QStringLiteral("http://127.0.0.1:%1").arg(port),
                                                 QString::fromLatin1(MorvikGalleryServer::settingKey));
}

// Joins the contents of the files below the configuration directory, so a test can search all
// settings for a secret at once. A file that cannot be opened adds nothing.
QByteArray UploadFixture::settingsFiles() const
{
    QByteArray all;
    QDirIterator files(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
