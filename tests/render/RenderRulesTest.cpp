// The render's rules that need no movie: the movie size table, the file names, the
// frame times, the ending's fade and dots, and how a frame becomes a pixel buffer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <cerrno>
#include <cstring>

#include "render/MorvikMovieSize.h"
#include "render/MorvikRenderFailure.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderPixelBuffer.h"
#include "render/MorvikRenderTimeline.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

namespace {

TEST(MovieSize, BoundsOnlyTheHeightAndKeepsTheAspectRatio)
{
    struct Case {
        QSize frame;
        QSize movie;
        // Tells that the bound test triggered, which is not the same as a changed size: 960 x 1280
        // is flagged and keeps its size.
        bool resized;
    };
    // The height becomes 1080, or 1280 for portrait frames, and the width follows, cut to a whole
    // number: 1936 * 1280 / 2592 = 956.05 gives 956. Resizing can also enlarge: 800 x 1000 becomes
    // 800 * 1280 / 1000 = 1024 wide, and 2000 x 1000 becomes 2160 wide, since the width has no
    // limit of its own.
    const Case cases[] = {
        {{2592, 1936}, {1445, 1080}, true},  {{1936, 2592}, {956, 1280}, true},
        {{3264, 2448}, {1440, 1080}, true},  {{1080, 1920}, {720, 1280}, true},
        {{800, 1000}, {1024, 1280}, true},   {{2000, 1000}, {2160, 1080}, true},
        {{960, 1280}, {960, 1280}, true},  // the bound test triggers although the size stays
        {{1920, 1080}, {1920, 1080}, false}, {{1280, 720}, {1280, 720}, false},
        {{640, 480}, {640, 480}, false},      {{720, 1280}, {720, 1280}, false},
        {{1080, 1080}, {1080, 1080}, false},  {{1200, 1200}, {1080, 1080}, true},
    };
    for (const Case& c : cases) {
        const MorvikMovieSize size = MorvikMovieSize::forFrame(c.frame.width(), c.frame.height());
        EXPECT_EQ(size.size, c.movie) << c.frame.width() << "x" << c.frame.height();
        EXPECT_EQ(size.resized, c.resized) << c.frame.width() << "x" << c.frame.height();
    }
}

TEST(RenderOutput, NamesTheMovieAfterTheTypedNameOrTheDefaultAndMakesItUnique)
{
    struct Case {
        const char* typed;
        const char* encoder;
        // Files created in the folder beforehand, under exactly these names.
        QStringList present;
        const char* expected;
        // Names held by the project's records, whether or not their files exist. The default lets
        // most rows leave it out.
        QStringList recorded = {};
    };
    // The number starts at 1 and goes up to the first free name, and a movie with another
    // extension does not count as taken. A typed name with a slash, or one that is just "." or
    // "..", would lead out of the folder or name a folder, so the default replaces it. "..." is an
    // ordinary name and keeps its dots: "..." plus ".mp4".
    const Case cases[] = {
        {"", "mp4", {}, "Rendered Clip.mp4"},
        {"", "mp4", {"Rendered Clip.mp4"}, "Rendered Clip 1.mp4"},
        {"", "mp4", {"Rendered Clip.mp4", "Rendered Clip 1.mp4"}, "Rendered Clip 2.mp4"},
        {"", "mov", {"Rendered Clip.mp4"}, "Rendered Clip.mov"},
        {"Spring", "mov", {}, "Spring.mov"},
        {"Spring", "mp4", {"Spring.mp4", "Spring 1.mp4", "Spring 2.mp4"}, "Spring 3.mp4"},
        {"../Spring", "mp4", {}, "Rendered Clip.mp4"},
        {"a/b", "mp4", {}, "Rendered Clip.mp4"},
        {".", "mp4", {}, "Rendered Clip.mp4"},
        {"..", "mp4", {}, "Rendered Clip.mp4"},
        {"...", "mp4", {}, "....mp4"},
        // A name a record holds is taken even while its file is missing, and so is one
        // whose movie or mix is still being written.
        {"", "mp4", {}, "Rendered Clip 1.mp4", {"Rendered Clip.mp4", "Rendered Clip.mp4.jpg"}},
        {"", "mp4", {".Rendered Clip.mp4.rendering"}, "Rendered Clip 1.mp4"},
        {"", "mp4", {".Rendered Clip.mp4.partial", "Rendered Clip 1.mp4"}, "Rendered Clip 2.mp4"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so files of one case cannot make a name taken in the next.
        testing_support::ScratchDir folder;
        for (const QString& name : c.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString path = MorvikRenderOutput::uniqueMoviePath(
            folder.path(), MorvikRenderOutput::baseName(QString::fromUtf8(c.typed)),
            MorvikRenderOutput::extensionForEncoder(QString::fromLatin1(c.encoder)), c.recorded);
        EXPECT_EQ(path, folder.filePath(QString::fromUtf8(c.expected))) << "typed \"" << c.typed << "\"";
        // Choosing a name does not reserve it; the folder holds just the files the case put there.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.present.size())
            << "nothing is created";
    }
}

TEST(RenderOutput, TheSweepRemovesUnrecordedLeftoversMovesRecordedOnesAndKeepsEveryOtherFile)
{
    struct Case {
        const char* what;
        QStringList present;
        // Decides the fate of a ".rendering" file: if its final name is listed here and free on
        // disk it is moved there, otherwise it is deleted.
        QStringList recorded;
        // In name order, as the sorted listing is compared with it directly.
        QStringList after;
    };
    // Ours are names with a leading dot that end in ".rendering" or ".partial"; "notes.rendering"
    // lacks the dot and ".Clip.mp4.rendering.bak" has another ending, so both stay. "tempVideoURL"
    // is moved only if exactly one recorded movie is missing: with Gone.mov as the sole gap it
    // becomes Gone.mov, while with both One.mp4 and Two.mp4 missing it stays.
    const Case cases[] = {
        {"a killed render's movie", {".Clip.mp4.rendering"}, {}, {}},
        {"and its thumbnail", {".Clip.mp4.rendering", ".Clip.mp4.jpg.rendering"}, {}, {}},
        {"killed once the record was saved",
         {".Clip.mp4.rendering", ".Clip.mp4.jpg.rendering"},
         {"Clip.mp4", "Clip.mp4.jpg"},
         {"Clip.mp4", "Clip.mp4.jpg"}},
        {"a recorded name already taken is never replaced",
         {".Clip.mp4.rendering", "Clip.mp4"},
         {"Clip.mp4"},
         {"Clip.mp4"}},
        {"finished movies stay, recorded or not",
         {"Clip.mp4", "Clip.mp4.jpg", "Other.mov"},
         {"Clip.mp4", "Clip.mp4.jpg"},
         {"Clip.mp4", "Clip.mp4.jpg", "Other.mov"}},
        {"files that are not ours stay",
         {"tempVideoURL.mp4", ".hidden", "notes.rendering", ".Clip.mp4.rendering.bak", "notes.partial"},
         {},
         {".Clip.mp4.rendering.bak", ".hidden", "notes.partial", "notes.rendering", "tempVideoURL.mp4"}},
        {"an unfinished mix goes; the silent clip stays",
         {"Clip.mp4", "Clip.mp4.jpg", ".Clip.mp4.partial"},
         {"Clip.mp4", "Clip.mp4.jpg"},
         {"Clip.mp4", "Clip.mp4.jpg"}},
        {"an earlier version's silent movie goes back to the one clip that misses its movie",
         {"tempVideoURL.mov", "Clip.mp4", "Clip.mp4.jpg", "Gone.mov.jpg", ".Gone.mov.partial"},
         {"Clip.mp4", "Clip.mp4.jpg", "Gone.mov", "Gone.mov.jpg"},
         {"Clip.mp4", "Clip.mp4.jpg", "Gone.mov", "Gone.mov.jpg"}},
        {"and stays when it cannot tell which clip it was",
         {"tempVideoURL.mp4"},
         {"One.mp4", "One.mp4.jpg", "Two.mp4", "Two.mp4.jpg"},
         {"tempVideoURL.mp4"}},
    };
    for (const Case& c : cases) {
        testing_support::ScratchDir folder;
        for (const QString& name : c.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        MorvikRenderOutput::sweepTemporaryFiles(folder.path(), c.recorded);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.after) << c.what;
    }
    // What was moved into place is the temporary file itself.
    testing_support::ScratchDir folder;
    // The names alone would not tell a move from a new empty file, so the content is followed from
    // the temporary name to the final one.
    QFile temporary(folder.filePath(QStringLiteral(".Clip.mov.rendering")));
    ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
    temporary.write("the whole movie");
    temporary.close();
    MorvikRenderOutput::sweepTemporaryFiles(folder.path(), {QStringLiteral("Clip.mov")});
    QFile moved(folder.filePath(QStringLiteral("Clip.mov")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("the whole movie"));

    // What this run is still writing is not a leftover.
    const QString mixing = folder.filePath(QStringLiteral(".Clip.mov.partial"));
    QFile partial(mixing);
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.close();
    // A claim protects the path from the sweep. The same sweep runs before and after the release,
    // so the claim is the one thing that differs between the file staying and going.
    MorvikRenderOutput::claimTemporaryFile(mixing);
    MorvikRenderOutput::sweepTemporaryFiles(folder.path(), {QStringLiteral("Clip.mov")});
    EXPECT_TRUE(QFile::exists(mixing));
    MorvikRenderOutput::releaseTemporaryFile(mixing);
    MorvikRenderOutput::sweepTemporaryFiles(folder.path(), {QStringLiteral("Clip.mov")});
    EXPECT_FALSE(QFile::exists(mixing));
}

TEST(RenderFailure, NamesTheCausesTheUserCanActOnAndKeepsTheBackgroundMessageForTheRest)
{
    const QString noSpace = QStringLiteral(
        "There is not enough free space on the disk to save the clip. Free some space, then render again.");
    const QString notWritable = QStringLiteral("The clip could not be saved because the folder of rendered clips cannot be written.");
    const QString background =
        QStringLiteral("Render could not be completed, make sure to not send the app to background while rendering");
    struct Case {
        int error;
        QString message;
    };
    // An exceeded quota is treated like a full disk, and the errors about permission, a read-only
    // disk or a wrong path share one message. Error 0, where no cause is known, and causes the
    // user can do little about fall back to the general text.
    const Case cases[] = {
        {ENOSPC, noSpace},      {EDQUOT, noSpace},      {EACCES, notWritable}, {EPERM, notWritable},
        {EROFS, notWritable},   {ENOTDIR, notWritable}, {ENOENT, notWritable}, {EISDIR, notWritable},
        {0, background},        {EIO, background},      {ENOMEM, background},  {EINVAL, background},
    };
    // Two steps: the error number becomes a failure kind, then the kind becomes text. Different
    // numbers can therefore share a message.
    for (const Case& c : cases)
        EXPECT_EQ(MorvikRenderFailures::message(MorvikRenderFailures::forErrno(c.error)), c.message)
            << std::strerror(c.error);
    EXPECT_EQ(MorvikRenderFailures::message(MorvikRenderFailure::FirstFrameUnreadable),
              QStringLiteral("The first frame of the project cannot be read, so the render could not start."));
    // A soundtrack that could not be added names the cause it knows, and never the
    // background.
    const std::pair<MorvikRenderFailure, const char*> soundtrack[] = {
        {MorvikRenderFailure::SongUnreadable, "the song cannot be read"},
        {MorvikRenderFailure::NoSpace, "there is no space left on the disk"},
        {MorvikRenderFailure::Unknown, nullptr},
    };
    // A null second entry means that no cause is known; then only the common beginning is
    // required.
    for (const auto& entry : soundtrack) {
        const QString text = MorvikRenderFailures::soundtrackMessage(entry.first);
        EXPECT_TRUE(text.startsWith(QStringLiteral("The clip was kept without its soundtrack"))) << text.toStdString();
        if (entry.second) {
            EXPECT_TRUE(text.contains(QLatin1String(entry.second))) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("background")));
    }
}

TEST(RenderTimeline, TheEndingFadesInBy2OverFInSinglePrecision)
{
    struct Case {
        int frameRate;
        int fadedFrames;  // drawn below full opacity
    };
    // Counts the steps below 1: at 10 they are 0.2, 0.4, 0.6 and 0.8, at 30 there are fourteen,
    // since 15 * 2 / 30 = 1. At 2 and 1 the first step is 1 or more.
    for (const Case c : {Case{10, 4}, Case{30, 14}, Case{2, 0}, Case{1, 0}}) {
        MorvikRenderTimeline::EndingFade fade(c.frameRate);
        int faded = 0;
        // Starts at 0, so a fade that never runs fails the check after the loop. That check also
        // makes sure the last step reaches full opacity.
        float alpha = 0;
        while (fade.isFading()) {
            alpha = fade.nextAlpha();
            if (alpha < 1.0f)
                ++faded;
        }
        EXPECT_EQ(faded, c.fadedFrames) << c.frameRate << " frames per second";
        EXPECT_GE(alpha, 1.0f);
    }
    // A new fade, because nextAlpha moves the object on and the ones above have run to their end.
    // The first call gives 0.2, not 0.
    MorvikRenderTimeline::EndingFade atTen(10);
    for (float expected : {0.2f, 0.4f, 0.6f, 0.8f})
        EXPECT_NEAR(atTen.nextAlpha(), expected, 1e-6);
}

TEST(RenderTimeline, EndingDotsChangeEveryFiveCallsAndWrapAfterNineteen)
{
    const QStringList expected{QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("...")};
    // The caller keeps the counter: one function reads it, the other returns its next value.
    int counter = 0;
    // 45 calls go through the cycle of 20 twice and into a third. Call 7 gives 7 / 5 = 1, one dot;
    // call 19 gives three; call 20 starts again with none.
    for (int call = 0; call < 45; ++call) {
        EXPECT_EQ(MorvikRenderTimeline::endingDots(counter), expected[(call % 20) / 5]) << "call " << call;
        counter = MorvikRenderTimeline::nextEndingDotsCounter(counter);
    }
}

TEST(RenderPixelBuffer, DrawsAtTheTopLeftOverBlackAtItsOwnSize)
{
    // The 4 x 2 picture is not enlarged to fill the 8 x 4 buffer: (1, 1) lies inside it and (6, 3)
    // outside, where the black shows.
    QImage small(4, 2, QImage::Format_RGBA8888);
    small.fill(Qt::white);
    const platform::PixelBuffer grown = drawPixelBuffer(small, {8, 4}, 1.0f, 1);
    EXPECT_EQ(grown.image().size(), QSize(8, 4));
    EXPECT_EQ(grown.image().pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(grown.image().pixelColor(6, 3), QColor(Qt::black));

    // A larger picture is cut at the buffer's edge, not shrunk. Fitting is the job of whoever
    // prepares the picture.
    QImage large(16, 16, QImage::Format_RGBA8888);
    large.fill(Qt::red);
    const platform::PixelBuffer cut = drawPixelBuffer(large, {8, 4}, 1.0f, 1);
    EXPECT_EQ(cut.image().size(), QSize(8, 4));
    EXPECT_EQ(cut.image().pixelColor(7, 3), QColor(Qt::red));

    // A null picture is accepted and leaves the buffer black, as for a frame that cannot be read.
    const platform::PixelBuffer none = drawPixelBuffer(QImage(), {8, 4}, 1.0f, 1);
    EXPECT_EQ(none.image().pixelColor(3, 2), QColor(Qt::black));
}

TEST(RenderPixelBuffer, FadesOverBlackAndShowsTransparentPartsBlack)
{
    QImage picture(8, 4, QImage::Format_RGBA8888);
    // At half opacity over black the channels are halved: 200 becomes 100 and 100 becomes 50, give
    // or take rounding. The result itself is opaque, as the alpha of 255 shows.
    picture.fill(QColor(200, 100, 50));
    const QColor faded = drawPixelBuffer(picture, {8, 4}, 0.5f, 1).image().pixelColor(2, 2);
    EXPECT_NEAR(faded.red(), 100, 2);
    EXPECT_NEAR(faded.green(), 50, 2);
    EXPECT_EQ(faded.alpha(), 255);

    QImage fitted(8, 4, QImage::Format_RGBA8888);
    // Stands for a fitted picture that does not fill its frame: the right half stays transparent
    // and has to come out black.
    fitted.fill(Qt::transparent);
    QPainter(&fitted).fillRect(0, 0, 4, 4, Qt::green);
    const QImage pixels = drawPixelBuffer(fitted, {8, 4}, 1.0f, 1).image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixels.pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(pixels.pixelColor(6, 1), QColor(Qt::black));
}

TEST(RenderPixelBuffer, AppliesTheEffectToTheFrame)
{
    QImage picture(8, 4, QImage::Format_RGBA8888);
    // Red is far from green and blue here, so channels within 2 of one another can only come from
    // the effect.
    picture.fill(QColor(220, 30, 30));
    const QColor monochrome = drawPixelBuffer(picture, {8, 4}, 1.0f, 3).image().pixelColor(2, 2);
    EXPECT_NEAR(monochrome.red(), monochrome.green(), 2);
    EXPECT_NEAR(monochrome.green(), monochrome.blue(), 2);
}

}  // namespace
