// The soundtrack tab's waveform: the setting that switches it, the reader that makes
// its values, the progress panel over the project screen while it reads, and the
// drawing. The panel and the image are class-wide, so a reading that ends after the
// tab has gone still closes its panel and keeps its image.
#include "project/MorvikDrawAudio.h"
#include "project/MorvikMusicViewController.h"

#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/PopPanel.h"
#include "render/MorvikRenderProjectScreen.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <cmath>

namespace {

// Turns a song into a kept waveform picture. readSpectrumData shows the kept image or, if there is
// none, opens the panel and starts a reader; the listener posts the reader's reports to the main
// thread, where static handlers draw, keep and show the result. These two variables carry the
// state between those steps. A set spectrumProgress also means a reading is under way, and a null
// waveform means nothing is kept.
QPointer<MorvikWidgetProgress> spectrumProgress;
QImage waveform;

// Hands the reader's reports to the main thread. The reader holds it until it has
// reported; dropped without a result, the reading has failed.
class WaveformListener : public MorvikDrawAudioProtocol {
public:
    ~WaveformListener() override
    {
        // Posts the fallback report only if neither values nor a failure were reported, so one
        // failed reading is not handled twice.
        if (!m_delivered.load())
            platform::dispatch::mainAsync([] { MorvikMusicViewController::readingEndedWithoutResult(); });
    }
    void finishedExtractingAudio(bool success) override
    {
        // Success leaves the flag unset because the values are still to come; a reader dropped
        // between the two still counts as failed.
        if (!success)
            m_delivered.store(true);
        platform::dispatch::mainAsync([success] { MorvikMusicViewController::finishedExtractingAudio(success); });
    }
    void resultFloatsArray(const QList<float>& values) override
    {
        m_delivered.store(true);
        // The list is captured by value, so it outlives the reader's own copy until the main
        // thread runs the lambda.
        platform::dispatch::mainAsync([values] { MorvikMusicViewController::resultFloatsArray(values); });
    }

private:
    std::atomic<bool> m_delivered{false};
};

void closeSpectrumProgress()
{
    // The pointer is cleared at once rather than when the animation ends, so a new reading can
    // start while the old panel slides out.
    if (spectrumProgress)
        spectrumProgress->animateOutAndRemove();
    spectrumProgress = nullptr;
}

// What the tab shows when a song's waveform cannot be read.
void noteUnreadableSong()
{
    closeSpectrumProgress();
    // The tab is looked up when the report arrives, since the one that started the reading may
    // have been replaced or closed.
    if (MorvikMusicViewController* tab = MorvikMusicViewController::shownTab())
        tab->ui().waveLabel->setText(platform::localized("spectrum could not be read"));
}

}  // namespace

void MorvikMusicViewController::nillSpectrumImage()
{
    waveform = QImage();
}

QImage MorvikMusicViewController::spectrumImage()
{
    return waveform;
}

QSize MorvikMusicViewController::waveformSize(double devicePixelRatio)
{
    return devicePixelRatio >= 2.0 ? QSize(480, 90) : QSize(240, 45);
}

QImage MorvikMusicViewController::drawWaveform(const QList<float>& values, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before lines are drawn over it.
    image.fill(Qt::transparent);
    const qsizetype count = values.size();
    // No values give a transparent image, not a null one, so it is kept like a normal result.
    if (count == 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor white;
    white.setRgbF(0.68f, 0.68f, 0.68f, 0.95f);
    painter.setPen(QPen(white, 1.0));
    const float width = float(size.width());
    const float half = float(size.height()) * 0.5f;
    for (int i = 0; i < size.width(); ++i) {
        // Picks one value per column without averaging: with 1000 values and 240 columns, column
        // 120 takes value 500. With fewer values than columns, neighbours repeat. The min below
        // keeps float rounding from stepping past the last value.
        const auto index = qsizetype(float(count) * (float(i) / width));
        const float v = std::fabs(values.at(std::min(index, count - 1)));
        // The line is mirrored about the middle: at height 90, a value of 0.5 runs from 22.5 to
        // 67.5.
        painter.drawLine(QPointF(i, half - half * v), QPointF(i, half + half * v));
    }
    return image;
}

void MorvikMusicViewController::showWaveformImage(const QImage& image)
{
    m_ui.waveImage->setPixmap(QPixmap::fromImage(image));
}

void MorvikMusicViewController::toggleCheckSpectrum()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    QPushButton* check = m_ui.checkSpectrum;
    // A setting that was never stored converts to 0 and so counts as off.
    if (defaults.objectForKey(QStringLiteral("readspectrum")).toLongLong() == 1) {
        defaults.setInteger(0, QStringLiteral("readspectrum"));
        check->setChecked(false);
        m_ui.waveImage->clear();
        m_ui.waveLabel->setText(platform::localized("spectrum not analyzed"));
        nillSpectrumImage();
    } else {
        defaults.setInteger(1, QStringLiteral("readspectrum"));
        check->setChecked(true);
        if (spectrumImage().isNull())
            readSpectrumData();
    }
}

void MorvikMusicViewController::readSpectrumData()
{
    const QImage kept = spectrumImage();
    if (!kept.isNull()) {
        showWaveformImage(kept);
        m_ui.waveLabel->setText(platform::localized("spectrum analyzed"));
        return;
    }
    const std::optional<platform::MediaItemCollection> song = mediaItem();
    // An open panel blocks a second reading.
    if (!song || song->isEmpty() || spectrumProgress)
        return;
    std::shared_ptr<MorvikDrawAudio> reader = MorvikDrawAudio::create();
    reader->setDelegate(std::make_shared<WaveformListener>());
    // The panel goes up before the reader starts, because the handlers look for it when reports
    // arrive.
    showAudioSpectrumProgress();
    reader->drawAudio(song->last().assetURL);
}

void MorvikMusicViewController::showAudioSpectrumProgress()
{
    // Hosted by the project screen where there is one, so the panel doesn't go away with the tab.
    QWidget* host = projectController() ? projectController()->view() : view();
    MorvikWidgetProgress* panel = host ? MorvikWidgetProgress::initWithStyle(0) : nullptr;
    if (!panel)
        return;
    panel->setGeometry(host->rect());
    panel->titleLabel()->setText(platform::localized("Reading Audio Spectrum"));
    panel->messageLabel()->setText(platform::localized("Extracting audio information ..."));
    // Style 0 has neither: they show nowhere.
    panel->firstButton()->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Cancel")));
    panel->setProgress(0);
    platform::addSubview(host, panel);
    spectrumProgress = panel;
}

void MorvikMusicViewController::finishedExtractingAudio(bool success)
{
    if (!success) {
        noteUnreadableSong();
        return;
    }
    if (spectrumProgress)
        spectrumProgress->messageLabel()->setText(platform::localized("Analyzing audio spectrum ..."));
}

void MorvikMusicViewController::resultFloatsArray(const QList<float>& values)
{
    MorvikMusicViewController* tab = shownTab();
    // Without a shown tab the ratio falls back to 1, and the kept image is 240 × 45.
    const double ratio = tab && tab->view() ? tab->view()->devicePixelRatioF() : 1.0;
    waveform = drawWaveform(values, waveformSize(ratio));
    closeSpectrumProgress();
    if (tab) {
        tab->showWaveformImage(waveform);
        tab->ui().waveLabel->setText(platform::localized("spectrum analyzed"));
    }
}

void MorvikMusicViewController::readingEndedWithoutResult()
{
    // With no panel open the report is ignored, and the tab's label stays as it is.
    if (spectrumProgress)
        noteUnreadableSong();
}
