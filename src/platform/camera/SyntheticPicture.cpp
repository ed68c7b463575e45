/*
 * Draws one frame of a test scene from the moment passed in: colour bars on the upper two thirds,
 * a dark band below, a square sweeping along their border, and two lines of digits. The digits are
 * filled rectangles; drawText walks the string, and each helper returns how far to move right.
 * Nothing changes between calls but the argument, so equal moments give equal pictures.
 */
#include "platform/camera/SyntheticPicture.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <array>
#include <cmath>

namespace platform::camera::detail {
namespace {

constexpr double kSweepSeconds = 4.0;

// Segments a to g of the digits 0 to 9, bit 0 = a (top), clockwise, bit 6 = g (middle).
constexpr std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The digit indexes the segment table and must be 0 to 9. For 1 the mask 0x06 has bits 1 and 2
// set, which fills b and c, the two right-hand strokes. At height 72 the digit is 43 wide with
// strokes of 8, and the returned advance is 43 + 16 = 59.
int drawDigit(QPainter& painter, int x, int y, int height, int digit, const QColor& colour)
{
    const int width = height * 6 / 10;
    // At least one pixel, or the strokes of small digits would vanish.
    const int t = std::max(1, height / 9);
    const int half = height / 2;
    const std::array<QRect, 7> segments = {
        QRect(x + t, y, width - 2 * t, t),                     // a
        QRect(x + width - t, y + t, t, half - t),              // b
        QRect(x + width - t, y + half, t, half - t),           // c
        QRect(x + t, y + height - t, width - 2 * t, t),        // d
        QRect(x, y + half, t, half - t),                       // e
        QRect(x, y + t, t, half - t),                          // f
        QRect(x + t, y + half - t / 2, width - 2 * t, t),      // g
    };
    for (int s = 0; s < 7; ++s)
        if (kSegments[static_cast<std::size_t>(digit)] & (1 << s))
            painter.fillRect(segments[static_cast<std::size_t>(s)], colour);
    return width + t * 2;
}

// A colon has dots at one third and two thirds of the height, a point only one on the base line.
// Both advance by three dot widths, so a separator takes less room than a digit.
int drawSeparator(QPainter& painter, int x, int y, int height, bool colon, const QColor& colour)
{
    const int t = std::max(1, height / 9);
    if (colon)
        painter.fillRect(QRect(x, y + height / 3 - t / 2, t, t), colour);
    painter.fillRect(QRect(x, y + (colon ? height * 2 / 3 : height - t), t, t), colour);
    return t * 3;
}

// Digits and the separators ':' and '.' only.
void drawText(QPainter& painter, int x, int y, int height, const QString& text, const QColor& colour)
{
    for (const QChar c : text) {
        if (c.isDigit())
            x += drawDigit(painter, x, y, height, c.digitValue(), colour);
        else
            x += drawSeparator(painter, x, y, height, c == QLatin1Char(':'), colour);
    }
}

QString clockText(double seconds)
{
    // Working in whole hundredths keeps the three fields consistent. 75.5 seconds give 7550: 1
    // minute, 75 % 60 = 15 seconds and 50 hundredths, shown as 01:15.50. Minutes wrap to 00 after
    // 99.
    const auto hundredths = static_cast<qint64>(std::floor(seconds * 100.0));
    return QStringLiteral("%1:%2.%3")
        .arg(hundredths / 6000 % 100, 2, 10, QLatin1Char('0'))
        .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

QImage renderSyntheticPicture(const SyntheticMoment& moment)
{
    QImage image(moment.size, QImage::Format_RGB32);
    // An empty size or a failed allocation gives a null image, which cannot be painted on. It is
    // returned as it is, and encodeStill turns it into empty bytes.
    if (image.isNull())
        return image;
    const int w = image.width();
    const int h = image.height();
    QPainter painter(&image);

    static const std::array<QColor, 7> bars = {QColor(191, 191, 191), QColor(191, 191, 0), QColor(0, 191, 191),
                                               QColor(0, 191, 0),     QColor(191, 0, 191), QColor(191, 0, 0),
                                               QColor(0, 0, 191)};
    const int barsHeight = h * 2 / 3;
    // Each width is the difference of two rounded edges, so the bars meet without gaps and end
    // exactly at w. At 640 the first edges are 0, 91, 182 and 274, giving widths of 91, 91 and 92.
    for (int i = 0; i < 7; ++i)
        painter.fillRect(QRect(w * i / 7, 0, w * (i + 1) / 7 - w * i / 7, barsHeight), bars[static_cast<std::size_t>(i)]);
    painter.fillRect(QRect(0, barsHeight, w, h - barsHeight), QColor(24, 24, 24));

    const int square = std::max(2, h / 6);
    // Negative times count as 0. At 5 seconds the phase is 1 / 4 = 0.25, so in a 640x480 picture
    // the 80 pixel square stands at 0.25 * 560 = 140.
    const double phase = std::fmod(std::max(0.0, moment.elapsedSeconds), kSweepSeconds) / kSweepSeconds;
    const int squareX = static_cast<int>(phase * (w - square));
    painter.fillRect(QRect(squareX, barsHeight - square / 2, square, square), Qt::white);

    // Two lines in the dark band: the still counter on the right, the clock below it on the left.
    const int digitHeight = std::max(9, std::min(w, h) / 10);
    // Margin and digit height follow the shorter side, so portrait and landscape get equal digits.
    // For 640x480 they are 12 and 48, which puts the clock at 480 - 12 - 48 = 420.
    const int margin = std::max(2, std::min(w, h) / 40);
    const int clockY = h - margin - digitHeight;
    drawText(painter, margin, clockY, digitHeight, clockText(moment.elapsedSeconds), QColor(255, 208, 64));
    const QString counter = QStringLiteral("%1").arg(moment.counter % 1000000, 6, 10, QLatin1Char('0'));
    // Repeats the advance that drawDigit returns, so the two must change together. A digit height
    // of 48 gives 6 * (28 + 10) = 228. The modulo above holds the counter to the six digits
    // assumed here.
    const int counterWidth = 6 * (digitHeight * 6 / 10 + 2 * std::max(1, digitHeight / 9));
    drawText(painter, w - margin - counterWidth, clockY - margin - digitHeight, digitHeight, counter, Qt::white);
    return image;
}

}  // namespace platform::camera::detail
