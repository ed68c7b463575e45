#include "SoundtrackScenes.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

#include "platform/defaults/UserDefaults.h"
#include "platform/media/MusicLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "project/MorvikMusicViewController.h"
#include "render/MorvikRenderProjectScreen.h"
#include "settings/MorvikSettingsHelper.h"

namespace SoundtrackScenes {
namespace {

constexpr int kTabHeight = 290;

// A tagged 16-bit stereo WAV file of a tone that swells and fades.
bool writeSong(const QString& path, const QString& title, const QString& artist, double seconds, double pitch)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int rate = 22050;
    const auto frames = qint32(seconds * rate);
    // Built before the header is written, because its length goes into the RIFF size.
    QByteArray info("INFO");
    for (const auto& [id, text] : {std::pair{"INAM", title}, std::pair{"IART", artist}}) {
        // Each text ends in a zero byte and is padded to an even length, as RIFF chunks start on
        // even offsets: "Interval" is 8 bytes, 9 with the zero, 10 with the padding.
        QByteArray value = text.toUtf8() + '\0';
        if (value.size() % 2)
            value += '\0';
        // Append keeps "INFO" and the tag before it. The byte order is set each time, since
        // QDataStream starts out big-endian and WAV is little-endian.
        QDataStream chunk(&info, QIODevice::Append);
        chunk.setByteOrder(QDataStream::LittleEndian);
        chunk.writeRawData(id, 4);
        chunk << qint32(value.size());
        chunk.writeRawData(value.constData(), int(value.size()));
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // Two channels of two bytes each: 48 seconds at 22050 make 1058400 frames and 4233600 bytes.
    const qint32 dataBytes = frames * 4;
    out.writeRawData("RIFF", 4);
    // Everything after this field: "WAVE" (4), the format chunk with its header (24), the LIST
    // header (8) and contents, the data header (8) and the samples.
    out << qint32(4 + 24 + 8 + info.size() + 8 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << qint32(16) << qint16(1) << qint16(2) << qint32(rate) << qint32(rate * 4) << qint16(4) << qint16(16);
    out.writeRawData("LIST", 4);
    out << qint32(info.size());
    out.writeRawData(info.constData(), int(info.size()));
    out.writeRawData("data", 4);
    out << dataBytes;
    for (qint32 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // Stays between 0.2 and 0.95, so the loudest sample is 30000 * 0.95 = 28500 and fits in 16
        // bits.
        const double swell = 0.2 + 0.75 * std::fabs(std::sin(t * 0.9) * std::sin(t * 0.23 + 0.5));
        const auto sample = qint16(std::lround(30000.0 * swell * std::sin(2.0 * M_PI * pitch * t)));
        out << sample << sample;
    }
    return out.status() == QDataStream::Ok;
}

// The project screen as the tab sees it: 240 frames (10 s at the default 24 frames a
// second), nothing trimmed; its view is dark above the tab.
class StandInProjectScreen : public platform::ViewController, public MorvikRenderProjectScreen {
public:
    // Only the number of frames means anything; the entries are null and must not be followed.
    QList<FrameRecord*> framesArray() const override { return QList<FrameRecord*>(240, nullptr); }
    bool isTrimming() const override { return false; }
    int trimStartFrame() const override { return 0; }
    int trimEndFrame() const override { return 239; }
    // Both bases have a view(). The const one forwards to the controller's, and the qualified name
    // keeps it from calling itself.
    QWidget* view() const override { return const_cast<StandInProjectScreen*>(this)->platform::ViewController::view(); }

    void loadView() override
    {
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("standInProject"));
        // Selected by object name, so the dark background does not spread to the tab's widgets.
        root->setStyleSheet(QStringLiteral("#standInProject { background: #0b0f14; }"));
        setView(root);
    }
    void showTab()
    {
        // The tab gets its project before its view is first asked for.
        tab.setProjectController(this);
        QWidget* tabView = tab.view();
        // Setting a parent hides a widget, hence the show() below. The tab is not pushed on the
        // navigation controller, so its appearance calls are made by hand around it.
        tabView->setParent(view());
        tabView->setGeometry(0, view()->height() - kTabHeight, view()->width(), kTabHeight);
        tab.viewWillAppear(false);
        tabView->show();
        tab.viewDidAppear(false);
    }

    MorvikMusicViewController tab;
};

bool fail(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return false;
}

}  // namespace

QStringList examples()
{
    return {QStringLiteral("soundtrack"), QStringLiteral("soundtrack/song"), QStringLiteral("soundtrack/picker")};
}

bool open(const QStringList& steps, platform::NavigationController& navigation)
{
    const QString step = steps.value(1);
    if (steps.size() > 2 || (steps.size() == 2 && step != QLatin1String("song") && step != QLatin1String("picker")))
        return fail(QStringLiteral("No such screen: %1").arg(steps.join(QLatin1Char('/'))));

    // The tab reads the app's own settings store, in the tool's scratch folder.
    MorvikSettingsHelper::registerDefaults(platform::UserDefaults::standard());
    // Static, because the library is handed over by address and must outlast this call; the folder
    // is removed when the program ends.
    static QTemporaryDir music;
    static const platform::MusicFolderLibrary library(music.path());
    platform::MusicLibrary::setStandard(&library);
    const QDir folder(music.path());
    writeSong(folder.filePath(QStringLiteral("a.wav")), QStringLiteral("Morning Light"), QStringLiteral("The Long Exposures"), 48, 330);
    writeSong(folder.filePath(QStringLiteral("b.wav")), QStringLiteral("Clouds Over Water"), QStringLiteral("Interval"), 95, 262);
    writeSong(folder.filePath(QStringLiteral("c.wav")), QStringLiteral("Night Traffic"), QStringLiteral("Slow Shutter"), 30, 392);

    auto* screen = new StandInProjectScreen;
    navigation.pushViewController(screen, false);
    // Lets pending layout happen, so the view has its size when the tab is placed.
    QCoreApplication::processEvents();
    screen->showTab();
    if (steps.size() == 1)
        return true;

    screen->tab.ui().addButton->click();
    platform::MediaPickerController* picker = screen->tab.picker();
    if (!picker)
        return fail(QStringLiteral("The picker did not open"));
    if (step == QLatin1String("picker"))
        return true;
    // The second song, as a click would pick it; then its waveform is read.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent returns after the event is handled and does not take it over, so one event on the
    // stack can be sent twice.
    QCoreApplication::sendEvent(picker, &down);
    QCoreApplication::sendEvent(picker, &down);
    QKeyEvent pick(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &pick);
    QElapsedTimer waited;
    waited.start();
    // Runs events until the waveform image exists, for 30 seconds at most.
    while (MorvikMusicViewController::spectrumImage().isNull() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    screen->tab.moveSliderTo(screen->tab.ui().waveView->width() / 3);
    // The message is printed only when the wait ended without an image.
    return !MorvikMusicViewController::spectrumImage().isNull() || fail(QStringLiteral("The waveform was not read"));
}

}  // namespace SoundtrackScenes
