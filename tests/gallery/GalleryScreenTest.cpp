// The gallery screen's own buttons: Refresh and Sort reaching the real online list on
// a loopback gallery server, Expand/Collapse closing an open menu, and the image cache
// emptied when the screen goes.
#include <QPointer>
#include <QPushButton>

#include "GalleryFixture.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikGalleryViewController.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineRequest.h"
#include "online/MorvikGalleryServer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "support/GalleryTestServer.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikActionSheet.h"

namespace gallery_testing {
namespace {

using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// Runs the real online list against a server on this machine. The server's address is passed
// through the user defaults and the list through a factory, so both must be in place before a test
// opens the gallery.
class GalleryScreen : public GalleryFixture {
protected:
    GalleryScreen()
    {
        platform::UserDefaults::standard().setString(server.baseUrl().toString(),
                                                     QString::fromLatin1(MorvikGalleryServer::settingKey));
        // The last sort order is kept outside the fixture, and the request bodies expected below
        // hold for the default order.
        MorvikGalleryOnlineRequest::clearLastOrder();
        MorvikGalleryScreens::setOnlineListFactory([] { return new MorvikGalleryOnlineController(); });
        server.setEntries({GalleryTestServer::entry(3, QStringLiteral("Sea"), QStringLiteral("sea"))});
    }
    ~GalleryScreen() override
    {
        MorvikGalleryScreens::setOnlineListFactory({});
        platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(MorvikGalleryServer::settingKey));
    }
    // A missing button is recorded as a failure that does not stop the test, so callers must check
    // for null before they click.
    QPushButton* rightButton(const QString& name) const
    {
        for (QPushButton* button : gallery->rightButtons()) {
            if (button->objectName() == name)
                return button;
        }
        ADD_FAILURE() << "no right-hand button " << name.toStdString();
        return nullptr;
    }
    // One body per request to the list path, so the size also tells how many requests have
    // arrived.
    QList<QByteArray> listBodies() const
    {
        QList<QByteArray> bodies;
        for (const testing_support::RecordedRequest& request : server.requestsTo(GalleryTestServer::listPath))
            bodies.append(request.body);
        return bodies;
    }

    // Members are destroyed after the destructor's body, so the server still runs while the
    // setting that points to it is removed.
    GalleryTestServer server;
};

TEST_F(GalleryScreen, RefreshAndSortReachTheOnlineList)
{
    openGallery();
    gallery->tabSelectedHandler(gallery->tabOnlineGallery());
    settle();
    // The request travels over a real socket, so the test polls for its arrival within a bound
    // instead of relying on settle().
    ASSERT_TRUE(waitUntil([&] { return listBodies().size() == 1; }, testing_support::shortBound)) << "the online list asked for nothing";

    QPushButton* refresh = rightButton(QStringLiteral("refreshButton"));
    ASSERT_TRUE(refresh);
    refresh->click();
    ASSERT_TRUE(waitUntil([&] { return listBodies().size() == 2; }, testing_support::shortBound)) << "Refresh sent no request";
    // Refresh must ask again with the same order as the first load, newest first, so the two
    // bodies are equal.
    EXPECT_EQ(listBodies(), (QList<QByteArray>{"orderBy=datetime&orderMode=desc", "orderBy=datetime&orderMode=desc"}));

    QPushButton* sort = rightButton(QStringLiteral("sortButton"));
    ASSERT_TRUE(sort);
    sort->click();
    settle();
    platform::ViewController* online = MorvikGalleryViewController::onlineController();
    ASSERT_TRUE(online);
    EXPECT_EQ(online->view()->findChildren<MorvikActionSheet*>().size(), 1) << "Sort opened no sort choice";
}

TEST_F(GalleryScreen, ExpandAndCollapseCloseAnOpenMenu)
{
    addProject(QStringLiteral("Clip"), 1, 2, {clip(1, QStringLiteral("A.mp4"), 5)});
    openGallery();
    // The order matters: Expand turns the button into Collapse, and pressing that brings back
    // Expand, as the last check shows.
    for (const char* button : {"Expand", "Collapse"}) {
        SCOPED_TRACE(button);
        list()->headerTouchedCallback(header(0));
        settle();
        // A QPointer becomes null when its object is deleted, which lets the test tell a deleted
        // menu from one that is only hidden.
        const QPointer<MorvikGalleryLocalMenu> menu = list()->menuView();
        ASSERT_TRUE(menu);
        pressRightButton(QString::fromLatin1(button));
        // Checked before settling: the list must let go of its menu at once, although the object
        // itself may live until the slide-out is over.
        EXPECT_EQ(list()->menuView(), nullptr);
        settle();
        EXPECT_TRUE(menu.isNull()) << "the menu stayed over its row";
    }
    EXPECT_EQ(rightButtonTitles(), QStringList{QStringLiteral("Expand")});
}

TEST_F(GalleryScreen, TheImageCacheIsEmptiedWhenTheScreenGoes)
{
    openGallery();
    platform::net::ImageCache& cache = platform::net::ImageCache::shared();
    // The local list keeps the cache off; turned on again, it must still be emptied.
    cache.setEnabled(true);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    cache.insert(QStringLiteral("kept"), image);
    // Without this the test could pass for nothing, since a cache that is off would keep no image
    // and be empty at the end as well.
    ASSERT_EQ(cache.count(), 1);
    leaveAndComeBack();
    EXPECT_EQ(cache.count(), 0);
}

}  // namespace
}  // namespace gallery_testing
