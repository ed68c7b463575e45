/*
 * Turns a rendered clip's record into a movie path and a preview image, and sets the upload
 * widgets at fixed canvas coordinates for either shape through MorvikFormScreen::place.
 */
#include "online/MorvikClipForm.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/AppFolders.h"
#include "app/store/RenderedRecord.h"
#include "online/MorvikFormScreen.h"
#include "util/MorvikImageUtils.h"

namespace MorvikClipForm {

Clip load(const RenderedRecord* record)
{
    Clip clip;
    // Without a record the caller gets an empty path and a null image, which place() accepts.
    if (!record)
        return clip;
    clip.movieFile = AppFolders::fileURLInLibrary(record->filepath()).toLocalFile();
    if (const QUrl thumbnail = AppFolders::fileURLInLibrary(record->thumbpath()); !thumbnail.isEmpty())
        clip.thumbnail = MorvikImageUtils::createCGImage(thumbnail.toLocalFile());
    return clip;
}

void place(bool portrait, QWidget* container, QLabel* thumb, QLabel* feedback, QPushButton* upload,
           const QImage& thumbnail)
{
    if (!container || !thumb || !feedback || !upload)
        return;
    if (portrait) {
        MorvikFormScreen::place(container, {44, 275});
        MorvikFormScreen::place(thumb, {44, 140}, 232, 127);
    } else {
        MorvikFormScreen::place(container, {240, 140});
        MorvikFormScreen::place(thumb, {5, 140}, container->width(), container->height());
    }
    MorvikFormScreen::place(feedback, {feedback->x(), portrait ? 390 : 248});
    MorvikFormScreen::place(upload, {upload->x(), portrait ? 410 : 260});
    // Runs after the label has its new size. Two pixels less each way leave room for the one-pixel
    // border: a 232 x 127 label gives a 230 x 125 box, where a 1920 x 1080 image becomes 222 x
    // 125.
    if (!thumbnail.isNull())
        thumb->setPixmap(QPixmap::fromImage(
            thumbnail.scaled(thumb->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace MorvikClipForm
