/*
 * Shows the online gallery against a sample server that runs inside the program. open() stores the
 * server's address in the user defaults before it creates the list, then waits until entries and
 * visible thumbnails have arrived. The second part of the scene name decides how far it goes on:
 * the sort sheet, a row's menu, or from that menu the rating panel. Waiting is done by processing
 * events with a time limit, and every failure goes through fail(), which prints a message and
 * makes open() return false.
 */
#include "OnlineScenes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikGalleryServer.h"
#include "online/MorvikWidgetOnlineRating.h"
#include <QPushButton>
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "support/GalleryTestServer.h"

namespace OnlineScenes {
namespace {

// Rating and votes are text because the server entries are built from strings. The title is
// decoded as UTF-8 but the other texts as Latin-1, so those should stay within plain ASCII.
struct Sample {
    const char* title;
    const char* user;
    const char* rating;  // empty: none yet
    const char* votes;
    QColor from;
    QColor to;
};

// The ratings range from none through 0.4 to a full 5, so the list shows empty, partial and
// complete ratings together.
const Sample samples[] = {
    {"Harbour at dawn", "ana", "4.6", "12", QColor(255, 170, 90), QColor(40, 70, 130)},
    {"Clouds over the ridge", "marek", "2.5", "1", QColor(150, 200, 255), QColor(240, 240, 250)},
    {"Night traffic", "ana", "", "0", QColor(20, 20, 40), QColor(230, 120, 30)},
    {"Tulips opening", "lea", "3.2", "5", QColor(240, 60, 90), QColor(60, 160, 60)},
    {"Snow melting", "tomas", "0.4", "2", QColor(230, 235, 240), QColor(110, 120, 130)},
    {"Market day", "lea", "5", "31", QColor(250, 210, 80), QColor(180, 60, 40)},
    {"Building the shed", "marek", "1.6", "3", QColor(160, 110, 60), QColor(70, 140, 200)},
};

bool fail(const QString& message)
{
    // Returns false in every case, so a caller can report and leave with a single return
    // statement.
    QTextStream(stderr) << message << '\n';
    return false;
}

// Serves events until `done`, for at most ten seconds of real time.
bool serveUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    // The condition is tested before the deadline, so one that already holds succeeds at once and
    // one met during the last round still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each round handles events for at most 20 ms, so the condition and the deadline are
        // looked at again soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void writeThumbnail(const QString& path, const Sample& sample)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 240);
    gradient.setColorAt(0, sample.from);
    gradient.setColorAt(1, sample.to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 6));
    painter.drawEllipse(QPoint(230, 80), 40, 40);
    // Ends the painting before the image is saved. Saving creates no folders, so the caller must
    // have made the target folder.
    painter.end();
    image.save(path, "JPG", 85);
}

// The server and its files live for the rest of the program.
testing_support::GalleryTestServer& sampleServer()
{
    // Statics are destroyed in reverse order, so the folder, declared first, outlasts the server
    // that hands out its files.
    static QTemporaryDir media;
    static testing_support::GalleryTestServer server;
    static bool filled = false;
    // Only the first call writes pictures and entries; later calls get the same server back.
    if (!filled) {
        filled = true;
        QDir(media.path()).mkpath(QStringLiteral("thumbs"));
        QJsonArray entries;
        // Ids count down, so the seven samples get 40 to 34 and the first has the highest. The id
        // also names the files: 40 gives clip_40 and thumbs/clip_40.jpg.
        int id = 40;
        for (const Sample& sample : samples) {
            const QString file = QStringLiteral("clip_%1").arg(id);
            writeThumbnail(QDir(media.path()).filePath(QStringLiteral("thumbs/%1.jpg").arg(file)), sample);
            QJsonObject entry = testing_support::GalleryTestServer::entry(id, QString::fromUtf8(sample.title), file,
                                                                          QString::fromLatin1(sample.rating),
                                                                          QString::fromLatin1(sample.votes));
            entry.insert(QStringLiteral("username"), QString::fromLatin1(sample.user));
            entry.insert(QStringLiteral("description"), QStringLiteral("A time lapse by %1").arg(QString::fromLatin1(sample.user)));
            entries.append(entry);
            --id;
        }
        server.setEntries(entries);
        server.setMediaFolder(media.path());
    }
    return server;
}

bool thumbnailsLoaded(const MorvikGalleryOnlineController& list)
{
    // Only visible cells are checked, so rows outside the view cannot hold up the wait. With no
    // cells at all the result is true, which is why open() also asks for a filled response.
    for (platform::TableViewCell* cell : list.table()->visibleCells()) {
        auto* online = qobject_cast<MorvikGalleryOnlineCell*>(cell);
        // Cells of another type give a null cast and are passed over.
        if (online && online->image()->image().isNull())
            return false;
    }
    return true;
}

}  // namespace

QStringList examples()
{
    return {QStringLiteral("online"), QStringLiteral("online/sort"), QStringLiteral("online/menu"),
            QStringLiteral("online/rate")};
}

bool handles(const QString& scene)
{
    // Compares the first part only; open() turns away names with an unknown second part.
    return scene.split(QLatin1Char('/')).value(0) == QLatin1String("online");
}

bool open(const QString& scene, platform::NavigationController& navigation)
{
    // "online" gives one step and "online/menu" two, so after the check below the second step
    // exists whenever the size is not 1.
    const QStringList steps = scene.split(QLatin1Char('/'));
    if (steps.size() > 2 || !examples().contains(scene))
        return fail(QStringLiteral("No such screen: %1").arg(scene));

    testing_support::GalleryTestServer& server = sampleServer();
    // Stored before the controller is created, so that its requests go to the sample server from
    // the start.
    platform::UserDefaults::standard().setString(server.baseUrl().toString(),
                                                 QString::fromLatin1(MorvikGalleryServer::settingKey));
    auto* list = new MorvikGalleryOnlineController;
    navigation.pushViewController(list, false);
    // Both conditions are needed: before the response arrives there are no cells, and the
    // thumbnail check alone would pass.
    if (!serveUntil([&] { return !list->responseArray().isEmpty() && thumbnailsLoaded(*list); }))
        return fail(QStringLiteral("The sample gallery server did not answer"));
    if (steps.size() == 1)
        return true;

    if (steps.at(1) == QLatin1String("sort")) {
        list->openSortActionSheet();
        return true;
    }
    const platform::IndexPath row{0, 1};
    list->table()->selectRow(row, false, platform::TableScrollPosition::None);
    // Calls the row's handler directly, as a tap would, after the line above has selected the row
    // in the table.
    list->didSelectRow(*list->table(), row);
    if (steps.at(1) == QLatin1String("menu"))
        return true;

    // The rating scene continues from the menu that selecting the row opened; without one there is
    // nothing to choose from.
    MorvikGalleryOnlineMenu* menu = MorvikGalleryOnlineController::openMenu();
    if (!menu)
        return fail(QStringLiteral("No row menu opened"));
    menu->doWhatItDoes(MorvikGalleryOnlineMenu::RateProject);
    auto* panel = navigation.view()->findChild<MorvikWidgetOnlineRating*>();
    // The null test comes first, so the wait uses the panel only when one was found in the
    // navigation view.
    if (!panel || !serveUntil([&] { return !panel->thumbView()->image().isNull(); }))
        return fail(QStringLiteral("The rating panel did not show its thumbnail"));
    // Index 3 is the fourth star, counting from 0. value() returns a default instead of reading
    // past the end if there are fewer.
    panel->selectRatingHandler(panel->stars().value(3));
    return true;
}

}  // namespace OnlineScenes
