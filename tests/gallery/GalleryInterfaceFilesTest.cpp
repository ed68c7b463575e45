// The gallery's interface files hold every outlet its code looks up, of the right
// class, and the tags its actions read.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "gallery/GalleryInterface.h"
#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikPublishChoice.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiLoader.h"

namespace {

// One widget an interface file must hold: its object name, a class it must be or derive from, and
// the tag by which an action tells it from its neighbours.
struct Outlet {
    const char* name;
    const char* className;
    int tag;  // -1: none looked at
};

// Checks one loaded tree against its list. The trace names the outlet, since a failure's line
// number alone would be the same for all of them.
void expectOutlets(const QWidget* root, const QList<Outlet>& outlets)
{
    for (const Outlet& outlet : outlets) {
        SCOPED_TRACE(outlet.name);
        // findChild looks at descendants only, so a root that is itself an outlet has to be
        // compared first.
        const QWidget* found = root->objectName() == QLatin1String(outlet.name)
                                   ? root
                                   : root->findChild<QWidget*>(QString::fromLatin1(outlet.name));
        // A missing outlet ends this call and leaves the rest of its list unchecked, but the
        // calling test goes on.
        ASSERT_TRUE(found);
        // inherits also accepts subclasses, so a QPushButton passes as a QAbstractButton. It
        // compares meta-object names, hence the full spelling of platform::TableView.
        EXPECT_TRUE(found->inherits(outlet.className)) << found->metaObject()->className();
        if (outlet.tag >= 0) {
            EXPECT_EQ(found->property("tag").toInt(), outlet.tag);
        }
    }
}

TEST(GalleryInterfaceFiles, EveryOutletIsThereWithItsClassAndTag)
{
    // The gallery's own classes are registered before the first load, as the files name them.
    GalleryInterface::registerClasses();
    std::unique_ptr<QWidget> gallery(platform::UiLoader::load(QStringLiteral("ViewGallery")));
    ASSERT_TRUE(gallery);
    expectOutlets(gallery.get(), {{"navItem", "QLabel", -1}, {"navBack", "QAbstractButton", -1},
                                  {"tabMyGallery", "QAbstractButton", 0}, {"tabOnlineGallery", "QAbstractButton", 1},
                                  {"tabContainer", "QWidget", -1}, {"navigationItem", "QWidget", -1},
                                  {"newCaptureButton", "QAbstractButton", -1}});

    std::unique_ptr<QWidget> local(platform::UiLoader::load(QStringLiteral("ViewGalleryLocal")));
    ASSERT_TRUE(local);
    expectOutlets(local.get(), {{"table", "platform::TableView", -1}, {"messageLabel", "QLabel", -1}});

    // The position in this list is the style's index in CellGalleryLocal: clip row, project
    // header, project menu, clip menu. The two menus share tag 3 for delete and 4 for dismiss,
    // while their other items have tags of their own, so a tag alone identifies the action.
    const QList<QList<Outlet>> styles = {
        {{"clipCell", "MorvikGalleryLocalCell", -1}, {"thumb", "platform::net::AsyncImageView", -1},
         {"title", "QLabel", -1}, {"description", "QLabel", -1}, {"date", "QLabel", -1}, {"duration", "QLabel", -1},
         {"fps", "QLabel", -1}, {"published", "QLabel", -1}},
        {{"thumb", "platform::net::AsyncImageView", -1}, {"title", "QLabel", -1}, {"description", "QLabel", -1},
         {"date", "QLabel", -1}, {"frames", "QLabel", -1}, {"rendered", "QLabel", -1}},
        {{"projectMenu", "MorvikGalleryLocalMenu", -1}, {"detailsView", "QWidget", 1}, {"expandedView", "QWidget", 2},
         {"zipView", "QWidget", 8}, {"delProjectView", "QWidget", 3}, {"dismissView", "QWidget", 4},
         {"expandedLabel", "QLabel", -1}, {"detailsLabel", "QLabel", -1}, {"zipLabel", "QLabel", -1},
         {"delProjectLabel", "QLabel", -1}, {"dismissLabel", "QLabel", -1}},
        {{"clipMenu", "MorvikGalleryLocalMenu", -1}, {"watchView", "QWidget", 5}, {"publishView", "QWidget", 6},
         {"delRenderedView", "QWidget", 3}, {"dismissView", "QWidget", 4}, {"watchLabel", "QLabel", -1},
         {"publishLabel", "QLabel", -1}, {"delRenderedLabel", "QLabel", -1}, {"dismissLabel", "QLabel", -1},
         {"publishIcon", "QLabel", -1}},
    };
    const QList<QWidget*> loaded = platform::UiLoader::loadStyles(QStringLiteral("CellGalleryLocal"));
    // Equal sizes keep both index lookups in the loop within range, and make sure there is a first
    // style for the cell check after it.
    ASSERT_EQ(loaded.size(), styles.size());
    for (qsizetype style = 0; style < styles.size(); ++style) {
        SCOPED_TRACE(style);
        expectOutlets(loaded[style], styles[style]);
    }
    // The table finds cells to use again by this identifier, so the file has to carry the same
    // string as the code.
    EXPECT_EQ(qobject_cast<MorvikGalleryLocalCell*>(loaded[0])->reuseIdentifier(), QStringLiteral("GalleryLocalCell"));
    // loadStyles hands back plain pointers that the test has to delete, unlike the single trees
    // above, which sit in unique_ptrs.
    qDeleteAll(loaded);

    std::unique_ptr<QWidget> sheet(platform::UiLoader::loadStyle(QStringLiteral("SheetPublishChoice"), 0));
    ASSERT_TRUE(sheet);
    // The five buttons are numbered 0 to 4 without gaps, with Cancel last.
    expectOutlets(sheet.get(), {{"publishChoice", "MorvikPublishChoice", -1}, {"modalView", "QWidget", -1},
                                {"contentView", "QWidget", -1}, {"titleLabel", "QLabel", -1},
                                {"galleryButton", "QPushButton", 0}, {"facebookButton", "QPushButton", 1},
                                {"youtubeButton", "QPushButton", 2}, {"vimeoButton", "QPushButton", 3},
                                {"cancelButton", "QPushButton", 4}});
}

}  // namespace
