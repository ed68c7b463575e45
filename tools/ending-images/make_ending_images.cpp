// Draws the two stills of the render's ending clip, resources/images/VideoEnding.png
// (landscape) and VideoEndingPortrait.png: the app's name and tagline on a dark
// background. Run once, from the repository root:
//   g++ -std=c++20 -fPIC tools/ending-images/make_ending_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_ending_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_ending_images resources/images
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

// A lens ring with a clock hand: time seen through a camera.
void drawMark(QPainter& painter, QPointF centre, qreal radius)
{
    // The stroke is centred on the circle, so half of it lies outside: the mark reaches 1.08 times
    // the radius.
    painter.setPen(QPen(QColor(0xF2, 0xA5, 0x41), radius * 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(0xF5, 0xF5, 0xF2), radius * 0.12, Qt::SolidLine, Qt::RoundCap));
    // The y axis points down, so the negative offset draws this hand upwards; the other points
    // right and slightly down.
    painter.drawLine(centre, centre + QPointF(0, -radius * 0.62));
    painter.drawLine(centre, centre + QPointF(radius * 0.45, radius * 0.18));
}

QImage drawEnding(QSize size)
{
    // A new QImage holds undefined pixels, so the background must fill all of it before anything
    // else is drawn.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(0x1B, 0x20, 0x28));
    background.setColorAt(1, QColor(0x0B, 0x0D, 0x11));
    painter.fillRect(image.rect(), background);

    // One hundredth of the shorter side. Both stills have a shorter side of 1080, so the unit is
    // 10.8 and mark and lettering have equal sizes in each.
    const qreal unit = qMin(size.width(), size.height()) / 100.0;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    drawMark(painter, centre - QPointF(0, unit * 22), unit * 9);

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setBold(true);
    // Whole pixels, rounded down: 16 * 10.8 = 172.8 becomes 172.
    name.setPixelSize(int(unit * 16));
    name.setLetterSpacing(QFont::PercentageSpacing, 104);
    painter.setFont(name);
    painter.setPen(QColor(0xF5, 0xF5, 0xF2));
    // The name's box runs from 8 units above the middle to 12 below it. The tagline's starts at
    // 14, which leaves 2 units, or 21.6 pixels, between the boxes.
    painter.drawText(QRectF(0, centre.y() - unit * 8, size.width(), unit * 20), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Morvik"));

    QFont tagline(QStringLiteral("DejaVu Sans"));
    tagline.setPixelSize(int(unit * 4.2));
    painter.setFont(tagline);
    painter.setPen(QColor(0xA8, 0xB0, 0xBC));
    // A margin of 4 units on each side leaves 993.6 pixels in portrait; text wider than that wraps
    // onto another line.
    painter.drawText(QRectF(unit * 4, centre.y() + unit * 14, size.width() - unit * 8, unit * 14),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Capture astonishing time lapse videos"));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text drawing needs the application object. It also removes the options Qt knows from argc,
    // so the count below sees only the program's own arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ending_images OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The folder must exist, as saving does not create it. If the first still fails the second is
    // not drawn, and the exit code is 1.
    const bool saved = drawEnding({1920, 1080}).save(folder.filePath(QStringLiteral("VideoEnding.png"))) &&
                       drawEnding({1080, 1920}).save(folder.filePath(QStringLiteral("VideoEndingPortrait.png")));
    return saved ? 0 : 1;
}
