// Real renders of small real frames, read back with libavformat: the frame times, the
// containers, the ending's fade and pictures, fitting, effects, unreadable frames and
// a busy input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "RenderFixture.h"
#include "widgets/MorvikWidgetProgress.h"
#include "platform/core/Bundle.h"
#include "platform/media/MovieWriter.h"
#include "project/MorvikEffectsViewController.h"
#include "render/MorvikRenderPixelBuffer.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "util/MorvikImageUtils.h"

namespace {

using render_testing::RenderFixture;
using testing_support::decodeFrame;
using testing_support::MovieInfo;
using testing_support::probeMovie;

// Frame times at 10 frames per second, in seconds: the frames of the range as listed,
// then `endingFrames` ending frames one tenth of a second apart from `endingFrom`.
struct Times {
    // Frame 0 is at 0 and a later frame i at (i + 1) / 10, so the first gap is two tenths and the
    // others one: frame 1 is at 0.2 and frame 4 at 0.5.
    QList<double> frames;
    // With n frames in the range this is (n + 2) / 10: 0.7 for five frames, 0.3 for one. It has no
    // effect while endingFrames is 0.
    double endingFrom = 0;
    int endingFrames = 0;
};

QList<double> listed(const Times& times)
{
    // A copy, so the case's own list stays as it was. For kFiveWithEnding the last value appended
    // is 0.7 + 28 * 0.1 = 3.5, which makes 34 times in total.
    QList<double> all = times.frames;
    for (int m = 0; m < times.endingFrames; ++m)
        all.append(times.endingFrom + m * 0.1);
    return all;
}

// Five frames with the ending: 0, 0.2, 0.3, 0.4 and 0.5 s, then 29 frames from 0.7 to 3.5 s.
const Times kFiveWithEnding{{0.0, 0.2, 0.3, 0.4, 0.5}, 0.7, 29};

// Mean absolute difference per colour channel, from 0 for equal pictures to 255. The second
// picture is scaled to the size of the first, so the two may differ in size. An empty first
// picture gives 0 / 0, which is NaN and fails a less-than check.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32).scaled(left.size());
    double sum = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QColor p = left.pixelColor(x, y);
            const QColor q = right.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * left.width() * left.height());
}

// Compares channel by channel, because H.264 is lossy and a decoded colour is seldom exact: a red
// of 255 that comes back as 240 passes, one that comes back as 230 does not.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void expectTimes(const MovieInfo& movie, const QList<double>& expected)
{
    // Stops here on a different count, since the loop indexes both lists by the expected size. The
    // assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(movie.frameSeconds.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(movie.frameSeconds[i], expected[i], 1e-9) << "frame " << i;
}

// One row of the table below. The times are written out by hand rather than calculated from the
// other fields, so a wrong rule in the render cannot hide behind the same rule here.
struct TimesCase {
    const char* what;
    int projectFrames;
    int trimStart;  // -1: no trimming
    // Inclusive: 3 to 7 are five frames. Not read while trimStart is -1.
    int trimEnd;
    bool ending;
    Times times;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it the raw bytes of the struct would be printed.
void PrintTo(const TimesCase& c, std::ostream* out)
{
    *out << c.what;
}

class RenderTimes : public RenderFixture, public ::testing::WithParamInterface<TimesCase> {};

TEST_P(RenderTimes, WritesEveryFrameOfTheRangeAtItsTimeAndTheEndingAfter)
{
    const TimesCase c = GetParam();
    makeProject(c.projectFrames, {64, 48});
    // The range and the settings have to be in place before render(), which runs the whole render
    // with them.
    if (c.trimStart >= 0) {
        screen.trimming = true;
        screen.trimStart = c.trimStart;
        screen.trimEnd = c.trimEnd;
    }
    setSetting(QStringLiteral("renderending"), c.ending ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    render();

    // Index in the project of the movie's first frame. With a trim from 3 to 7, movie frame 0 must
    // have the colour of project frame 3 and movie frame 4 that of project frame 7.
    const int first = c.trimStart >= 0 ? c.trimStart : 0;
    const int frames = c.trimStart >= 0 ? c.trimEnd - c.trimStart + 1 : c.projectFrames;
    const QString path = onlyMovie();
    const MovieInfo movie = probeMovie(path);
    ASSERT_TRUE(movie.opened);
    // With ten units a second, a tenth of a second is one whole unit, so the expected times can be
    // held exactly and compared at 1e-9.
    EXPECT_EQ(movie.timescale, 10);
    expectTimes(movie, listed(c.times));
    // The frames of the range, in order.
    for (int i = 0; i < frames; ++i)
        EXPECT_TRUE(near(decodeFrame(path, i).pixelColor(32, 24), colourOf(first + i))) << "frame " << i;
    EXPECT_EQ(MorvikRenderThread::isEndingAppended(), c.ending);
}

// The lambda turns the case's text into the end of the test's name, so the texts must be unique
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Ranges, RenderTimes,
                         ::testing::Values(TimesCase{"FiveFramesWithTheEnding", 5, -1, 0, true, kFiveWithEnding},
                                           // 0, then the ending from 3/F on, to 3.1 s.
                                           TimesCase{"OneFrameWithTheEnding", 1, -1, 0, true, {{0.0}, 0.3, 29}},
                                           TimesCase{"OneFrameWithout", 1, -1, 0, false, {{0.0}}},
                                           TimesCase{"TrimmedThreeToSeven", 10, 3, 7, false,
                                                     {{0.0, 0.2, 0.3, 0.4, 0.5}}}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(RenderFixture, ProgressCountsTheTrimmedRangeThenShowsTheEnding)
{
    makeProject(10, {64, 48});
    screen.trimming = true;
    screen.trimStart = 3;
    screen.trimEnd = 7;
    render();
    // Index 4 is the highest one read below; a shorter list has to stop the test before that.
    ASSERT_GE(panelStates.size(), 6);
    EXPECT_EQ(panelStates[0].message, QStringLiteral("Starting frame process ..."));
    // State n - 1 belongs to frame n of the range, so state 1 reads "Processing frame 2 of 5" with
    // the bar at 0.4. The count is that of the trimmed range, not of the project's ten frames.
    for (int shown = 2; shown <= 4; ++shown) {
        EXPECT_EQ(panelStates[shown - 1].message, QStringLiteral("Processing frame %1 of 5").arg(shown));
        EXPECT_NEAR(panelStates[shown - 1].progress, shown / 5.0, 0.01);
    }
    // The last frame fills the bar; the ending's text follows at once.
    EXPECT_TRUE(panelStates[4].message.startsWith(QStringLiteral("Processing ending ")));
    EXPECT_NEAR(panelStates[4].progress, 1.0, 0.001);
}

TEST_F(RenderFixture, ASingleFrameGivesNoProgressUpdate)
{
    makeProject(1, {64, 48});
    startRender();
    // The panel is looked at between start and finish, while the first frame's text is still up.
    // The check also guards the use of the pointer in the next statement.
    ASSERT_NE(MorvikRenderThread::openProgressPanel(), nullptr);
    EXPECT_EQ(MorvikRenderThread::openProgressPanel()->messageLabel()->text(),
              QStringLiteral("Starting frame process ..."));
    finishRender();
    // Without this, a render that recorded no state would pass the loop below without a single
    // check.
    ASSERT_FALSE(panelStates.isEmpty());
    for (const PanelState& state : std::as_const(panelStates))
        EXPECT_TRUE(state.message.startsWith(QStringLiteral("Processing ending "))) << state.message.toStdString();
}

struct ContainerCase {
    const char* encoder;
    const char* extension;
    // Brands are four characters long, hence the two spaces that pad "qt  "; the comparison is
    // exact and needs them.
    const char* brand;
};

void PrintTo(const ContainerCase& c, std::ostream* out)
{
    *out << c.encoder;
}

class RenderContainers : public RenderFixture, public ::testing::WithParamInterface<ContainerCase> {};

// The index holds the positions of the samples. When it comes before the media data, a player can
// begin without first reading to the end of the file.
TEST_P(RenderContainers, WritesH264WithTheIndexBeforeTheMediaData)
{
    makeProject(2, {64, 48});
    setSetting(QStringLiteral("renderencoder"), QString::fromLatin1(GetParam().encoder));
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    render();
    const QString path = onlyMovie();
    // The slash makes this a check of the whole file name, so "Old Rendered Clip.mp4" would not
    // pass. No name was typed, so the default is expected.
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Rendered Clip%1").arg(QLatin1String(GetParam().extension))));
    const MovieInfo movie = probeMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.majorBrand, QString::fromLatin1(GetParam().brand));
    EXPECT_EQ(movie.codec, QStringLiteral("h264"));
    EXPECT_EQ(QSize(movie.width, movie.height), QSize(64, 48));
    EXPECT_TRUE(movie.indexBeforeData);
}

INSTANTIATE_TEST_SUITE_P(Encoders, RenderContainers,
                         ::testing::Values(ContainerCase{"mp4", ".mp4", "isom"}, ContainerCase{"mov", ".mov", "qt  "}),
                         [](const auto& param) { return std::string(param.param.encoder); });

// An encoder other than the known ones ends the render quietly: no movie, no panel left open and
// no alert.
TEST_F(RenderFixture, AnUnknownEncoderWritesNothing)
{
    makeProject(2, {64, 48});
    setSetting(QStringLiteral("renderencoder"), QStringLiteral("avi"));
    render();
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
    EXPECT_TRUE(openAlerts().isEmpty());
}

// Where the full-opacity ending is bright, the mean level of a faded frame against it.
QList<double> endingOpacities(const QString& path, int firstEndingFrame, int endingFrames)
{
    // The last ending frame serves as the reference, which holds as long as the fade is over by
    // then. Its own result is therefore 1 whenever it has a bright pixel.
    const QImage full = decodeFrame(path, firstEndingFrame + endingFrames - 1);
    QList<double> opacities;
    for (int m = 0; m < endingFrames; ++m) {
        const QImage frame = decodeFrame(path, firstEndingFrame + m);
        double shown = 0;
        double reference = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const int level = full.pixelColor(x, y).lightness();
                // Over black, opacity scales the level: a pixel of 200 at opacity 0.4 shows about
                // 80, and 80 / 200 gives 0.4 back. Dark pixels are left out because coding errors
                // would outweigh their small levels.
                if (level > 180) {
                    reference += level;
                    shown += frame.pixelColor(x, y).lightness();
                }
            }
        // A reference without bright pixels would divide by zero. The 0 returned instead is
        // further than the tolerance from every expected opacity, so the check on it fails.
        opacities.append(reference > 0 ? shown / reference : 0);
    }
    return opacities;
}

TEST_F(RenderFixture, TheEndingFadesInOverBlackThenStaysAtFullOpacity)
{
    struct Case {
        int frameRate;
        QList<double> faded;  // the first ending frames; the rest are at 1
    };
    // The opacity grows by 2 / F per frame. At 10 frames a second that is 0.2, which leaves four
    // frames below full; at 1 the first step is already 2, so nothing is faded.
    for (const Case& c : {Case{10, {0.2, 0.4, 0.6, 0.8}}, Case{1, {}}}) {
        SCOPED_TRACE(c.frameRate);
        makeProject(2, {320, 180});
        setSetting(QStringLiteral("renderfps"), QString::number(c.frameRate));
        render();
        const QString path = onlyMovie();
        // 29 ending frames at 10 frames a second and 2 at 1. With the two project frames the movie
        // has 31 or 4 frames, and the ending begins at index 2.
        const int endingFrames = 3 * c.frameRate - 1;
        ASSERT_EQ(probeMovie(path).frameSeconds.size(), 2 + endingFrames);
        const QList<double> opacities = endingOpacities(path, 2, endingFrames);
        for (int m = 0; m < endingFrames; ++m) {
            const double expected = m < c.faded.size() ? c.faded[m] : 1.0;
            // The tolerance is well below the fade's step of 0.2, so a fade that runs one frame
            // early or late is caught.
            EXPECT_NEAR(opacities[m], expected, 0.06) << "ending frame " << m;
        }
    }
}

TEST_F(RenderFixture, PortraitMoviesEndWithThePortraitPicture)
{
    struct Case {
        QSize frame;
        const char* picture;
        const char* other;
    };
    // At 1 frame a second the ending has two frames and no fade, so the last frame shows the
    // picture at full opacity.
    setSetting(QStringLiteral("renderfps"), QStringLiteral("1"));
    // The square case marks the border: the portrait picture is for frames taller than they are
    // wide, and 112 x 112 gets the other one.
    for (const Case& c : {Case{{96, 160}, "VideoEndingPortrait", "VideoEnding"},
                          Case{{112, 112}, "VideoEnding", "VideoEndingPortrait"},
                          Case{{160, 96}, "VideoEnding", "VideoEndingPortrait"}}) {
        SCOPED_TRACE(c.picture);
        makeProject(1, c.frame);
        render();
        // Index 0 is the project's frame, 1 and 2 are the ending.
        const QImage last = decodeFrame(onlyMovie(), 2);
        // Builds the picture with the helpers the render code provides, at full opacity and with
        // effect 1, so fitting and black borders are alike on both sides of the comparison.
        const auto expected = [&](const char* name) {
            const QImage picture(platform::Bundle::pathForResource(QString::fromLatin1(name), QStringLiteral("png"),
                                                                   QStringLiteral("images")));
            return drawPixelBuffer(MorvikImageUtils::scaleImage(picture, c.frame), c.frame, 1.0f, 1).image();
        };
        // The nearer of the two pictures decides. A fixed limit would depend on how much the
        // coding changes the picture.
        EXPECT_LT(meanDifference(last, expected(c.picture)), meanDifference(last, expected(c.other)));
    }
}

// Red left half, blue right half: fitted, the movie shows the same; cut off, it would
// be red far into its right half.
QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of the statement, so painting has ended before
    // the image is returned.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

TEST_F(RenderFixture, LargeFramesAreFittedIntoTheMovieSize)
{
    struct Case {
        QSize frame;
        QSize file;  // the movie size, 1445 x 1080 and 1440 x 1080, as H.264 keeps it (even)
    };
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    // 2592 * 1080 / 1936 is 1445.95, cut to 1445 and stored as 1444. 3264 * 1080 / 2448 is exactly
    // 1440.
    for (const Case& c : {Case{{2592, 1936}, {1444, 1080}}, Case{{3264, 2448}, {1440, 1080}}}) {
        SCOPED_TRACE(c.frame.width());
        makeProject(2, c.frame, [&](int) { return halves(c.frame); });
        render();
        EXPECT_TRUE(log.contains(QStringLiteral("Image dimensions: %1 x %2 px").arg(c.frame.width()).arg(c.frame.height())));
        EXPECT_TRUE(log.contains(QStringLiteral("Resized Render? 1")));
        const QString path = onlyMovie();
        const MovieInfo movie = probeMovie(path);
        EXPECT_EQ(QSize(movie.width, movie.height), c.file);
        const QImage frame = decodeFrame(path, 1);
        ASSERT_EQ(frame.size(), c.file);
        // For a width of 1444 the two samples are at x = 577 and x = 1010, on either side of the
        // middle at 722. In a movie cut from the unscaled frame, red would reach to x = 1296 and
        // the second sample would be red.
        EXPECT_TRUE(near(frame.pixelColor(c.file.width() * 2 / 5, 540), Qt::red));
        EXPECT_TRUE(near(frame.pixelColor(c.file.width() * 7 / 10, 540), Qt::blue));
    }
}

TEST_F(RenderFixture, AFrameThatCannotBeReadBecomesBlack)
{
    makeProject(4, {64, 48});
    // The file stays in its place but no longer decodes, unlike a frame that is missing.
    QFile broken(framePath(2));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    render();
    const QString path = onlyMovie();
    // The black picture takes the frame's place in the movie, so the count stays at four and frame
    // 3 still shows its own colour.
    ASSERT_EQ(probeMovie(path).frameSeconds.size(), 4);
    EXPECT_LT(decodeFrame(path, 2).pixelColor(32, 24).lightness(), 30);
    EXPECT_TRUE(near(decodeFrame(path, 3).pixelColor(32, 24), colourOf(3)));
    EXPECT_TRUE(log.contains(QStringLiteral("Rendering successful")));
}

TEST_F(RenderFixture, TheEffectFiltersEveryFrameAndTheThumbnailButNotTheEnding)
{
    makeProject(3, {320, 180});
    setSetting(QStringLiteral("renderfps"), QStringLiteral("1"));
    // The effect is static state. It is set back to 1 right after the render, before an assertion
    // can leave the test, or later renders would be filtered too.
    MorvikEffectsViewController::setRenderEffect(3);
    render();
    MorvikEffectsViewController::setRenderEffect(1);
    const QString path = onlyMovie();
    const auto isGrey = [](QColor c) {
        return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isGrey(decodeFrame(path, i).pixelColor(160, 90))) << "frame " << i;
    const QImage thumbnail(path + QStringLiteral(".jpg"));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_TRUE(isGrey(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2)));
    // The ending keeps its colours (the orange mark).
    const QImage ending = decodeFrame(path, 4);
    // Counts pixels that are both saturated and bright, each on a scale to 255. The brightness
    // condition leaves out near-black pixels, where a small coding error already gives a high
    // saturation.
    int coloured = 0;
    for (int y = 0; y < ending.height(); ++y)
        for (int x = 0; x < ending.width(); ++x)
            coloured += ending.pixelColor(x, y).hsvSaturation() > 100 && ending.pixelColor(x, y).value() > 100;
    EXPECT_GT(coloured, 20);
}

// A writer whose input is busy at every other look: the loop must wait, not end.
class BusyMovieWriter : public platform::MovieWriter {
public:
    // The counter is shared with the test, which reads it after the render, when the writer itself
    // may be gone.
    BusyMovieWriter(const QString& path, FileType type, std::shared_ptr<std::atomic<int>> refusals)
        : MovieWriter(path, type), m_refusals(std::move(refusals))
    {
    }
    bool isReadyForMoreMediaData() const override
    {
        // exchange stores the opposite value and returns the old one. m_busy starts as true, so
        // the first look is refused, the second goes on to the real writer, the third is refused
        // again.
        if (m_busy.exchange(!m_busy.load())) {
            ++*m_refusals;
            return false;
        }
        return MovieWriter::isReadyForMoreMediaData();
    }

private:
    std::shared_ptr<std::atomic<int>> m_refusals;
    mutable std::atomic<bool> m_busy{true};
};

TEST_F(RenderFixture, ABusyInputMakesTheRenderWaitWithEveryFrameKept)
{
    auto refusals = std::make_shared<std::atomic<int>>(0);
    // The factory is static, so it must be set before the render starts and cleared afterwards;
    // otherwise later tests would get the busy writer as well.
    MorvikRenderThread::setMovieWriterFactory([refusals](const QString& path, platform::MovieWriter::FileType type) {
        return std::make_unique<BusyMovieWriter>(path, type, refusals);
    });
    makeProject(5, {64, 48});
    render();
    MorvikRenderThread::setMovieWriterFactory({});
    // The movie has 5 + 29 = 34 frames; the bound asks for one refusal fewer than that, 33.
    EXPECT_GE(refusals->load(), 4 + 29);
    expectTimes(probeMovie(onlyMovie()), listed(kFiveWithEnding));
}

// At most 20 frames a second whatever the frame rate: a pause of 0.05 s after every
// appended frame, and the progress of a frame after its pause. A pause 5 ms off shows
// as a frame too early or too late.
TEST_F(RenderFixture, EveryAppendedFrameIsFollowedByAPauseOf50Milliseconds)
{
    makeProject(4, {64, 48});
    startRender();
    // Queued panel updates are delivered first, so the text read is the latest one. Without an
    // open panel the result is a null string.
    const auto progress = [] {
        QCoreApplication::processEvents();
        const MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel();
        return panel ? panel->messageLabel()->text() : QString();
    };
    const QString beforeSecondFrame = progress();
    // Frame 2 is reported once the pauses after frames 1 and 2 are over, at 100 ms. The clock
    // stops at 95 and 105 ms to bracket that moment, then at 145 and 155 ms around frame 3's 150
    // ms.
    clock.advance(0.095);
    EXPECT_EQ(progress(), beforeSecondFrame) << "the second frame was done before two pauses";
    clock.advance(0.01);
    EXPECT_EQ(progress(), QStringLiteral("Processing frame 2 of 4"));
    clock.advance(0.04);
    EXPECT_EQ(progress(), QStringLiteral("Processing frame 2 of 4")) << "the third frame came before 145 ms";
    clock.advance(0.01);
    EXPECT_EQ(progress(), QStringLiteral("Processing frame 3 of 4"));
    finishRender();
}

}  // namespace
