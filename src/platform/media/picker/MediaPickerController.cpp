/*
 * Shows a list of songs in a sheet over a window and reports one choice, or a cancel, to a
 * delegate. The controller is its table's data source and delegate, so clicks arrive through
 * didSelectRow and keys through keyPressEvent, and both end in pick or cancel. m_answered lets
 * just the first of these answers through. The picker does not close itself on an answer: the
 * delegate calls dismiss, which hides and deletes it. Presenting and dismissing move the sheet by
 * changing m_shown and laying out again.
 */
#include "platform/media/picker/MediaPickerController.h"

#include "platform/core/Localize.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace platform {
namespace {

const QString kCellIdentifier = QStringLiteral("SongCell");

// One song: its title over its artist and length.
class SongCell : public TableViewCell {
public:
    SongCell() : title(new QLabel(this)), detail(new QLabel(this))
    {
        setReuseIdentifier(kCellIdentifier);
        setSelectionColor(QColor(0x2f, 0x7f, 0xd1));
        title->setObjectName(QStringLiteral("songTitle"));
        detail->setObjectName(QStringLiteral("songDetail"));
        // The labels cover much of the cell, so they let the mouse through for clicks to reach the
        // cell itself.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        TableViewCell::resizeEvent(event);
        title->setGeometry(16, 7, width() - 32, 20);
        detail->setGeometry(16, 27, width() - 32, 18);
    }
    QLabel* title;
    QLabel* detail;
};

}  // namespace

// The songs are read once, here, so later changes to the library do not alter row numbers while
// the picker is open. m_sheet is declared before the widgets placed in it and so exists when they
// take it as parent.
MediaPickerController::MediaPickerController(const MusicLibrary& library)
    : m_songs(library.songs()),
      m_sheet(new QWidget(this)),
      m_promptLabel(new QLabel(m_sheet)),
      m_cancelButton(new QPushButton(localized("Cancel"), m_sheet)),
      m_table(new TableView(m_sheet)),
      m_emptyLabel(new QLabel(localized("There are no songs in your Music folder yet."), m_sheet))
{
    setObjectName(QStringLiteral("MediaPicker"));
    m_sheet->setObjectName(QStringLiteral("pickerSheet"));
    m_sheet->setAttribute(Qt::WA_StyledBackground);
    // A QWidget subclass needs this attribute to paint a background given by a style sheet;
    // without it the dimming over the window would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#MediaPicker { background: rgba(0, 0, 0, 150); }"
        "#pickerSheet { background: #141a21; }"
        "QLabel { color: white; }"
        "QLabel#pickerPrompt { font-size: 15px; font-weight: 600; }"
        "QLabel#songTitle { font-size: 14px; }"
        "QLabel#songDetail { color: #aab4c0; font-size: 11px; }"
        "QLabel#pickerEmpty { color: #aab4c0; font-size: 13px; }"
        "QPushButton#pickerCancel { color: white; background: #2c3642; border: none; border-radius: 5px; "
        "padding: 4px 12px; font-size: 13px; }"
        "QPushButton#pickerCancel:focus { border: 1px solid white; }"));
    m_promptLabel->setObjectName(QStringLiteral("pickerPrompt"));
    m_promptLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_cancelButton->setObjectName(QStringLiteral("pickerCancel"));
    m_emptyLabel->setObjectName(QStringLiteral("pickerEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    // Either this message or the table is visible, never both.
    m_emptyLabel->setVisible(m_songs.isEmpty());
    m_table->setRowHeight(rowHeight);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setVisible(!m_songs.isEmpty());
    // The table takes no focus, so the arrow keys and Return come to keyPressEvent here.
    m_table->setFocusPolicy(Qt::NoFocus);
    connect(m_cancelButton, &QPushButton::clicked, this, &MediaPickerController::cancel);
    setFocusPolicy(Qt::StrongFocus);
    m_table->reloadData();
}

void MediaPickerController::setPrompt(const QString& prompt)
{
    m_promptLabel->setText(prompt);
}

QString MediaPickerController::prompt() const
{
    return m_promptLabel->text();
}

QString MediaPickerController::durationText(double seconds)
{
    // Fractions are dropped, and a negative length or NaN becomes 0, shown as "0:00".
    const qint64 whole = qint64(std::max(0.0, std::floor(seconds)));
    // For 3723 s the parts are 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, which gives
    // "1:02:03".
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(whole / 3600)
            .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Without a host nothing is shown and the delegate hears nothing.
void MediaPickerController::presentOver(QWidget* host, bool animated)
{
    QWidget* window = host ? host->window() : nullptr;
    m_window = window;
    if (!window)
        return;
    // setParent hides a widget, so show has to come after it; raise then puts the picker above the
    // window's other children.
    setParent(window);
    // The picker is no part of the window's layout, so eventFilter watches for resizes and copies
    // the new size.
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    if (!animated)
        return;
    // The sheet is placed below the window at once, so it is not seen in its final position before
    // the animation gives a value.
    m_shown = 0.0;
    layoutContents();
    ClockAnimation::animate(this, slideDuration, {0.0, 1.0}, [this](const QVariant& value) {
        // An invalid value counts as the end of the slide, so the sheet still lands in place.
        m_shown = value.isValid() ? value.toDouble() : 1.0;
        layoutContents();
    });
}

void MediaPickerController::dismiss(bool animated)
{
    // A second call would start another slide and another deletion, so it is ignored.
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (QWidget* window = m_window.data())
        window->removeEventFilter(this);
    if (!animated) {
        hide();
        // Deletion is deferred because the delegate may call dismiss from inside pick or cancel,
        // whose picker must outlive the call.
        deleteLater();
        return;
    }
    // Starts from the sheet's present position, so a picker dismissed at 0.4 of its way in leaves
    // from 0.4 without jumping to 1.
    ClockAnimation::animate(
        this, slideDuration, {m_shown, 0.0},
        [this](const QVariant& value) {
            m_shown = value.isValid() ? value.toDouble() : 0.0;
            layoutContents();
        },
        [this] {
            hide();
            deleteLater();
        });
}

bool MediaPickerController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.data() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // The event is passed on unconsumed, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MediaPickerController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return without a selected row does nothing, and the picker stays open.
        if (const std::optional<IndexPath> selected = m_table->indexPathForSelectedRow())
            pick(selected->row);
        return;
    case Qt::Key_Down:
        moveSelection(1);
        return;
    case Qt::Key_Up:
        moveSelection(-1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MediaPickerController::moveSelection(int step)
{
    if (m_songs.isEmpty())
        return;
    const std::optional<IndexPath> selected = m_table->indexPathForSelectedRow();
    // With nothing selected, either arrow chooses the first row. Otherwise the selection stops at
    // the ends: with 10 songs, Down on row 9 stays on 9. The clamp needs at least one song, hence
    // the check above.
    const int row = selected ? std::clamp(selected->row + step, 0, int(m_songs.size()) - 1) : 0;
    m_table->selectRow(IndexPath{0, row}, false, TableScrollPosition::None);
    m_table->scrollToRow(IndexPath{0, row}, TableScrollPosition::None, false);
}

// Also reached when presentOver or eventFilter sets the geometry, which is how the contents follow
// the window.
void MediaPickerController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void MediaPickerController::layoutContents()
{
    // The sheet fills the window but for a strip of the screen below at the top.
    const int top = std::min(40, height() / 12);
    const int sheetHeight = height() - top;
    // In a window 600 high, top is 40 and the sheet 560 high: its upper edge is at 600 with
    // m_shown 0, just out of sight, at 460 with 0.25 and at 40 with 1.
    m_sheet->setGeometry(0, top + int(std::lround((1.0 - m_shown) * sheetHeight)), width(), sheetHeight);
    const int barHeight = 48;
    const int cancelWidth = std::max(80, m_cancelButton->sizeHint().width());
    m_cancelButton->setGeometry(width() - cancelWidth - 12, 9, cancelWidth, 30);
    m_promptLabel->setGeometry(16, 0, std::max(0, width() - cancelWidth - 40), barHeight);
    // Sizes that could turn negative in a very small window are held at 0.
    m_table->setGeometry(0, barHeight, width(), std::max(0, sheetHeight - barHeight));
    m_emptyLabel->setGeometry(24, barHeight, std::max(0, width() - 48), std::max(0, sheetHeight - barHeight) / 2);
}

int MediaPickerController::numberOfRows(TableView& /*table*/, int /*section*/)
{
    return int(m_songs.size());
}

TableViewCell* MediaPickerController::cellForRow(TableView& table, const IndexPath& indexPath)
{
    // The cast relies on this identifier being given to SongCell alone. A reused cell still holds
    // another song's text, so both labels are set again below.
    auto* cell = static_cast<SongCell*>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new SongCell;
    const MediaItem& song = m_songs.at(indexPath.row);
    cell->title->setText(song.title);
    const QString length = durationText(song.playbackDuration);
    cell->detail->setText(song.artist.isEmpty() ? length : QStringLiteral("%1 · %2").arg(song.artist, length));
    return cell;
}

void MediaPickerController::didSelectRow(TableView& /*table*/, const IndexPath& indexPath)
{
    pick(indexPath.row);
}

void MediaPickerController::pick(int row)
{
    // A second click, or one after a cancel, is dropped here, as is a row outside the list.
    if (m_answered || row < 0 || row >= m_songs.size())
        return;
    // Set before the delegate is called, so that anything it triggers cannot answer a second time.
    m_answered = true;
    if (m_delegate)
        m_delegate->mediaPickerDidPickMediaItems(this, MediaItemCollection{m_songs.at(row)});
}

void MediaPickerController::cancel()
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_delegate)
        m_delegate->mediaPickerDidCancel(this);
}

}  // namespace platform
