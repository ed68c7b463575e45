#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Images and JPEG files made for the tests of the image layer and its users.
namespace image_fixtures {

// Deterministic picture-like content: smooth colour gradients with fine detail, so a
// JPEG of it exercises real entropy-coded data and chroma upsampling.
QImage detailedImage(int width, int height);

QImage solidImage(int width, int height, QColor colour);

// Bytes of a JPEG written by libjpeg-turbo through Qt's writer: no restart markers.
QByteArray qtJpeg(const QImage& image, int quality = 90, bool progressive = false);

// The body of an APP1 EXIF segment whose only tag is the orientation.
QByteArray exifBody(int orientation, bool bigEndian = false);

// The JPEG with an APP1 EXIF segment carrying `orientation` spliced in after SOI.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = false);

// Writes the bytes to the file and returns its path (test failure when it cannot).
QString writeFile(const QString& path, const QByteArray& bytes);

// The image as Qt's own reader decodes the bytes, in RGBA8888.
QImage qtDecode(const QByteArray& bytes, QSize scaledSize = QSize());

// Largest difference of any colour component between two images of one size.
int maxDifference(const QImage& a, const QImage& b);

}  // namespace image_fixtures
