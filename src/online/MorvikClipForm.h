#pragma once

#include <QImage>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class RenderedRecord;

// What the upload forms of the video services share: the clip's movie and thumbnail,
// and the places of the thumbnail, the form's box, the feedback line and Start Upload
// in either shape of the canvas.
namespace MorvikClipForm {

struct Clip {
    QString movieFile;
    QImage thumbnail;  // null when the clip has none
};

Clip load(const RenderedRecord* record);
void place(bool portrait, QWidget* container, QLabel* thumb, QLabel* feedback, QPushButton* upload,
           const QImage& thumbnail);

}  // namespace MorvikClipForm
