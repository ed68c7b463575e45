/*
 * Checks how the gallery's base address is chosen from a stored setting and how entry values
 * become addresses below it. The parameterised cases write the setting to a store of their own and
 * pass that store to baseUrl(). The last test has to use the standard store, because movieUrl()
 * and its siblings take no store, and so it removes its key at the end.
 */
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "online/MorvikGalleryServer.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestDirs.h"

namespace {

struct BaseCase {
    const char* setting;
    const char* base;  // null: the build's own
};

class GalleryServerSettingTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(GalleryServerSettingTest, ChoosesTheBaseAddress)
{
    testing_support::ScratchDir dir;
    // Declared after dir, so the store is destroyed before the directory that holds its file.
    platform::UserDefaults store(dir.filePath(QStringLiteral("settings.conf")));
    store.setString(QString::fromUtf8(GetParam().setting), QString::fromLatin1(MorvikGalleryServer::settingKey));
    const char* expected = GetParam().base ? GetParam().base : build::galleryServer;
    EXPECT_EQ(MorvikGalleryServer::baseUrl(store), QUrl(QString::fromLatin1(expected))) << GetParam().setting;
}

// A bare host gains https, and http or https addresses keep their port and path. An empty setting
// or another scheme, such as ftp or file, falls back to the build's address.
INSTANTIATE_TEST_SUITE_P(Settings, GalleryServerSettingTest,
                         ::testing::Values(BaseCase{"", nullptr}, BaseCase{"gallery.example", "https://gallery.example"},
                                           BaseCase{"https://gallery.example/base", "https://gallery.example/base"},
                                           BaseCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                                           BaseCase{"ftp://gallery.example", nullptr},
                                           BaseCase{"file:///etc", nullptr}, BaseCase{"javascript:alert(1)", nullptr}));

TEST(GalleryServerAddressTest, TheBuildDefaultIsHttps)
{
    EXPECT_EQ(QUrl(QString::fromLatin1(build::galleryServer)).scheme(), QStringLiteral("https"));
}

TEST(GalleryServerAddressTest, EntryValuesAreOnePathSegmentEach)
{
    platform::UserDefaults& store = platform::UserDefaults::standard();
    // The trailing slash must not be doubled: "base/" and "_gallery" join as "base/_gallery".
    store.setString(QStringLiteral("https://gallery.example/base/"), QString::fromLatin1(MorvikGalleryServer::settingKey));
    EXPECT_EQ(MorvikGalleryServer::movieUrl(QStringLiteral("sea_1")).toString(),
              QStringLiteral("https://gallery.example/base/_gallery/sea_1.mp4"));
    // A slash, question mark or hash inside the value is escaped (%2F, %3F, %23), so it cannot
    // start a new segment, a query or a fragment.
    EXPECT_EQ(MorvikGalleryServer::thumbnailUrl(QStringLiteral("a b/../x?y#z")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://gallery.example/base/_gallery/thumbs/a%20b%2F..%2Fx%3Fy%23z.jpg"));
    EXPECT_EQ(MorvikGalleryServer::pageUrl(QStringLiteral("12")).toString(),
              QStringLiteral("https://gallery.example/base/gallery/12"));
    EXPECT_EQ(MorvikGalleryServer::url(QStringLiteral("upload/login.php")).toString(),
              QStringLiteral("https://gallery.example/base/upload/login.php"));
    store.removeObjectForKey(QString::fromLatin1(MorvikGalleryServer::settingKey));
}

}  // namespace
