#pragma once

#include "platform/media/MusicLibrary.h"
#include "platform/ui/TableViewProtocols.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace platform {

class MediaPickerController;
class TableView;

// What the picker tells its owner; the owner dismisses it.
class MediaPickerControllerDelegate {
public:
    virtual ~MediaPickerControllerDelegate() = default;
    virtual void mediaPickerDidPickMediaItems(MediaPickerController* picker, const MediaItemCollection& items) = 0;
    virtual void mediaPickerDidCancel(MediaPickerController* picker) = 0;
};

// The music picker for one song: a prompt, Cancel, and the library's songs in title
// order, each with its artist and length. Presented modally over the whole window: it
// slides up, follows the window's size, takes the keyboard (arrows choose, Return
// picks, Escape cancels) and keeps the screen below from being touched. A click on a
// song picks it.
class MediaPickerController : public QWidget, private TableViewDataSource, private TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double slideDuration = 0.3;
    static constexpr int rowHeight = 52;

    explicit MediaPickerController(const MusicLibrary& library = MusicLibrary::standard());

    void setPrompt(const QString& prompt);
    QString prompt() const;
    void setDelegate(MediaPickerControllerDelegate* delegate) { m_delegate = delegate; }

    // Over the window of `host`, animated or at once.
    void presentOver(QWidget* host, bool animated);
    // Slides out (or goes at once), then deletes itself.
    void dismiss(bool animated);
    bool isDismissing() const { return m_dismissing; }

    QList<MediaItem> songs() const { return m_songs; }
    TableView* tableView() const { return m_table; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* promptLabel() const { return m_promptLabel; }
    QLabel* emptyLabel() const { return m_emptyLabel; }

    // "3:07", or "1:02:03" past an hour.
    static QString durationText(double seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int numberOfRows(TableView& table, int section) override;
    TableViewCell* cellForRow(TableView& table, const IndexPath& indexPath) override;
    void didSelectRow(TableView& table, const IndexPath& indexPath) override;

    void pick(int row);
    void cancel();
    void layoutContents();
    void moveSelection(int step);

    QList<MediaItem> m_songs;
    MediaPickerControllerDelegate* m_delegate = nullptr;
    QWidget* m_sheet;
    QLabel* m_promptLabel;
    QPushButton* m_cancelButton;
    TableView* m_table;
    QLabel* m_emptyLabel;
    QPointer<QWidget> m_window;
    double m_shown = 1.0;  // 0 below the window, 1 in place
    bool m_answered = false;
    bool m_dismissing = false;
};

}  // namespace platform
