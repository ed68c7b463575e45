// The desktop's mail program, the mail links and the sharing menu.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <functional>

#include "DesktopFolders.h"
#include "UrlCatcher.h"
#include "platform/dispatch/Clock.h"
#include "platform/services/MailComposer.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/services/ShareLinks.h"
#include "platform/services/SharePanel.h"
#include "platform/services/SharingService.h"
#include "platform/ui/PopPanel.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace {

using platform::MailComposer;
using platform::SharePanel;
using settings_test::DesktopFolders;

const QString mailto = QStringLiteral("x-scheme-handler/mailto;");

TEST(SchemeHandlersTest, AMailProgramCountsWhenTheDesktopRulesFindOne)
{
    const struct {
        const char* name;
        // Sets up the desktop for one case. It gets a const reference, since arranging writes
        // files and leaves the object itself alone.
        std::function<void(const DesktopFolders&)> arrange;
        bool found;
    } cases[] = {
        {"no applications", [](const DesktopFolders&) {}, false},
        {"one declares mailto", [](const DesktopFolders& d) { d.installApp("mail.desktop", mailto); }, true},
        {"a system one declares it", [](const DesktopFolders& d) { d.installApp("mail.desktop", mailto, "system"); }, true},
        {"declared, but the desktop's cache was never updated",
         [](const DesktopFolders& d) { d.installApp("mail.desktop", mailto, "user", false, false); }, false},
        {"only a browser", [](const DesktopFolders& d) { d.installApp("web.desktop", "x-scheme-handler/https;"); }, false},
        {"the user removed it",
         [](const DesktopFolders& d) {
             d.installApp("mail.desktop", mailto, "system");
             // The user's own file takes the association away although the system folder still
             // declares it, so removal wins over declaration.
             d.write("user/config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=mail.desktop;\n");
         },
         false},
        {"a default that exists",
         [](const DesktopFolders& d) {
             // This program declares no scheme at all. Being named as the default is enough for it
             // to count, provided that it is installed, as the next case shows.
             d.installApp("plain.desktop", {});
             d.write("user/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=plain.desktop\n");
         },
         true},
        {"a default that is not installed",
         [](const DesktopFolders& d) {
             d.write("user/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=gone.desktop\n");
         },
         false},
        {"a desktop id in a sub-folder",
         [](const DesktopFolders& d) {
             // A desktop id is the path below the applications folder with each slash turned into
             // a dash, so vendor/mail.desktop is found as vendor-mail.desktop.
             d.write("system/data/applications/vendor/mail.desktop",
                     "[Desktop Entry]\nType=Application\nName=Mail\nExec=true %u\n");
             d.write("user/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=vendor-mail.desktop\n");
         },
         true},
        {"a mail program that is not installed",
         [](const DesktopFolders& d) {
             d.write("user/data/applications/mail.desktop",
                     "[Desktop Entry]\nType=Application\nName=Mail\nExec=/nonexistent/mailer %u\n"
                     "MimeType=x-scheme-handler/mailto;\n");
         },
         false},
        {"a default in the desktop's own list",
         [](const DesktopFolders& d) {
             // The variable lists desktop names separated by colons, and each in lower case can
             // begin a file name. Nothing is written for ubuntu, so the search has to go on to
             // GNOME and its gnome-mimeapps.list. The probe inherits the variable from this
             // process.
             qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
             d.installApp("plain.desktop", {});
             d.write("system/config/gnome-mimeapps.list",
                     "# chosen by the desktop\n[Default Applications]\nx-scheme-handler/mailto=plain.desktop;\n");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to live until the probe has answered, because the probe reads the folders it stands
        // for.
        const DesktopFolders desktop;
        c.arrange(desktop);
        // A new process for each case reads the environment and folders from scratch, so no answer
        // can be carried over from the case before.
        QProcess probe;
        probe.start(QStringLiteral(SCHEME_HANDLER_PROBE), {QStringLiteral("mailto")});
        // Also false when the probe could not be started, which keeps that from being read as a
        // "no".
        ASSERT_TRUE(probe.waitForFinished());
        EXPECT_EQ(probe.readAllStandardOutput().trimmed(), c.found ? QByteArray("yes") : QByteArray("no"));
    }
}

TEST(MailComposerTest, TheMailtoLinkKeepsEveryCharacterOfTheMessage)
{
    // Each odd character has a meaning in a link: a bare "&" would end the subject, "%" would
    // begin an escape and "#" would cut off the rest as a fragment. The line break and the "é"
    // need escapes too.
    const platform::MailMessage message{
        {"support@morvik.com", "a+b@example.org"}, "Fish & chips = 100% + more?", "Line one\nLine two é #3"};
    const QUrl link = MailComposer::mailtoUrl(message);

    EXPECT_EQ(link.scheme(), QStringLiteral("mailto"));
    // The recipients are joined by a comma. The "+" of an address may stay, since it stands in the
    // path and not in the query.
    EXPECT_EQ(link.path(), QStringLiteral("support@morvik.com,a+b@example.org"));
    EXPECT_FALSE(link.query(QUrl::FullyEncoded).contains(QLatin1Char('+')));  // a "+" would read as a space
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), message.subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), message.body);
    // With neither subject nor body the link ends after the address, without a "?".
    EXPECT_EQ(MailComposer::mailtoUrl({{"x@y.z"}, {}, {}}).toString(), QStringLiteral("mailto:x@y.z"));
}

TEST(MailComposerTest, TheMessageGoesToTheDesktopAsAMailtoLink)
{
    // In place before compose is called, so the link is caught here instead of starting a real
    // mail program.
    settings_test::UrlCatcher desktop;
    EXPECT_TRUE(MailComposer::compose({{"support@morvik.com"}, "Hello", {}}));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.at(0).toString(), QStringLiteral("mailto:support@morvik.com?subject=Hello"));
}

class SharePanelTest : public ::testing::Test {
protected:
    SharePanelTest()
    {
        host.resize(360, 640);
        host.show();
        platform::SharingConfiguration configuration;
        // Comes back as "via=morvik" at the end of the Twitter link. The service is shared by the
        // whole process, so this setting outlasts the test.
        configuration.via = QStringLiteral("morvik");
        platform::SharingService::shared().configure(configuration);
    }

    // Declared before host and so destroyed after it: a panel still open goes with its host while
    // the clock exists.
    platform::ManualClock clock;
    QWidget host;
    settings_test::UrlCatcher pages;
    DesktopFolders desktop;
    const platform::ShareItem item{QUrl(QStringLiteral("https://www.morvik.com/gallery/12")),
                                   QStringLiteral("Spring & rain"), QStringLiteral("A day in 20 seconds")};
};

TEST_F(SharePanelTest, PopsInOverItsHostAndLeavesAfterAnyChoice)
{
    desktop.installMailProgram();
    ASSERT_TRUE(testing_support::waitUntil([] { return MailComposer::canSendMail(); }));
    const struct {
        SharePanel::Choice choice;
        // Twitter gets the description as its text, Facebook the link alone. Mail takes the title
        // as subject and puts a blank line, %0A%0A, between description and link. The "&" of
        // "Spring & rain" becomes %26, so it cannot end the subject early.
        const char* page;  // expected link, or nullptr for none
    } cases[] = {
        {SharePanel::Choice::Twitter,
         "https://twitter.com/intent/tweet?text=A%20day%20in%2020%20seconds"
         "&url=https%3A%2F%2Fwww.morvik.com%2Fgallery%2F12&via=morvik"},
        {SharePanel::Choice::Facebook, "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fwww.morvik.com%2Fgallery%2F12"},
        {SharePanel::Choice::Mail,
         "mailto:?subject=Spring%20%26%20rain&body=A%20day%20in%2020%20seconds%0A%0Ahttps%3A%2F%2Fwww.morvik.com%2Fgallery%2F12"},
        {SharePanel::Choice::CopyLink, nullptr},
        {SharePanel::Choice::Cancel, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.choice));
        pages.opened.clear();
        // Cancel follows CopyLink in the table and expects an empty clipboard, so the copied link
        // must not survive into the next round.
        QGuiApplication::clipboard()->clear();
        SharePanel* shown = SharePanel::present(&host, item);
        // Becomes null when the panel is deleted, which the end of the round relies on.
        QPointer<SharePanel> panel = shown;
        EXPECT_EQ(shown->geometry(), host.rect());
        EXPECT_TRUE(panel->popPanel()->isPoppingIn());
        clock.advance(platform::PopPanel::duration);
        EXPECT_FALSE(panel->popPanel()->isPoppingIn());

        QTest::mouseClick(panel->button(c.choice), Qt::LeftButton);

        if (c.page) {
            ASSERT_EQ(pages.opened.size(), 1);
            EXPECT_EQ(pages.opened.at(0).toString(QUrl::FullyEncoded), QString::fromLatin1(c.page));
        } else {
            EXPECT_TRUE(pages.opened.isEmpty());
        }
        // Just the copy choice may touch the clipboard; after the others it has to be as empty as
        // it was made above.
        const QString copied = c.choice == SharePanel::Choice::CopyLink ? item.url.toString() : QString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
        // The panel starts to leave on the click itself, whether or not the choice opened a link.
        EXPECT_TRUE(panel->popPanel()->isPoppingOut());
        clock.advance(platform::PopPanel::duration);
        // Once the pop-out has run its time the panel's deletion is a posted event, delivered by
        // hand because no event loop runs here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull());
    }
}

TEST_F(SharePanelTest, MailWithoutAMailProgramShowsTheSystemAlert)
{
    // No mail program is installed in this test, but the answer may still reflect an earlier
    // desktop, so the test waits until it turns false.
    ASSERT_TRUE(testing_support::waitUntil([] { return !MailComposer::canSendMail(); }));
    SharePanel* panel = SharePanel::present(&host, item);
    clock.advance(platform::PopPanel::duration);
    QTest::mouseClick(panel->button(SharePanel::Choice::Mail), Qt::LeftButton);

    EXPECT_TRUE(pages.opened.isEmpty());
    auto* alert = host.findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Can't send email"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Your device doesn't seem to have an email account"));
    // Stops the test before at(0) if the alert has no button.
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().at(0)->text(), QStringLiteral("Ok"));
}

}  // namespace
