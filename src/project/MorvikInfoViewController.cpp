/*
 * Fills and runs the tab that shows a project's title, date, frames, size and loop switch.
 * viewDidLoad sets the fixed words and hooks up the events, viewWillAppear reads the record into
 * the labels, and layoutViews places them and runs again after later changes of text or size.
 * Title editing is driven by focus: FocusIn starts it, and Return, Escape or the loss of focus
 * ends it in textFieldDidEndEditing, where the title is saved or put back. The folder's size is
 * summed on a worker thread and comes back to the main thread for the label.
 */
#include "project/MorvikInfoViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <exception>
#include <optional>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "project/MorvikInfoTexts.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikTabLayout.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Made again with every info tab, so that a changed locale shows.
std::optional<MorvikInfoTexts::DateFormatter> dateFormatter;

constexpr int margin = 12;
constexpr int lineSpacing = 8;
constexpr int titlePixels = 20;      // the interface file's title size
constexpr int smallestTitlePixels = 14;  // the size of the lines below it

// A long title shows whole in a narrow window: its font shrinks, as far as the lines
// below it; beyond that the field scrolls its text as any field does.
void fitTitleFont(QLineEdit* field, int width)
{
    QFont font = field->font();
    int pixels = titlePixels;
    // Sizes 20 down to 15 are measured and the first that fits is kept; if none does, the loop
    // ends at 14, which is used unmeasured.
    for (; pixels > smallestTitlePixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(field->text()) <= width)
            break;
    }
    field->setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
}

}  // namespace

MorvikInfoViewController::MorvikInfoViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProjectInfo"), parent)
{
    // Done here so that viewWillAppear can use the formatter without testing it; one formatter
    // serves the whole process.
    dateFormatter.emplace();
}

MorvikInfoViewController::~MorvikInfoViewController()
{
    // A tab left while the title edits ends the edit (the title is stored, the screen
    // comes down) before its views go.
    if (m_editing)
        textFieldDidEndEditing();
    // The field can outlive this body and still send events, which must not reach a half-destroyed
    // tab. The guarded pointer is null if the field went first.
    if (m_titleField)
        m_titleField->removeEventFilter(this);
}

MorvikInfoViewController* MorvikInfoViewController::makeTab(MorvikProjectViewController* screen)
{
    auto* tab = new MorvikInfoViewController;
    tab->setProjectController(screen);
    return tab;
}

MorvikProjectViewController* MorvikInfoViewController::projectController() const
{
    return m_projectController.data();
}

void MorvikInfoViewController::setProjectController(MorvikProjectViewController* controller)
{
    m_projectController = controller;
}

QLineEdit* MorvikInfoViewController::titleLabel() const { return outlet<QLineEdit>("titleLabel"); }
QLabel* MorvikInfoViewController::dateLabel() const { return outlet<QLabel>("dateLabel"); }
QLabel* MorvikInfoViewController::framesLabel() const { return outlet<QLabel>("framesLabel"); }
QLabel* MorvikInfoViewController::midLabel() const { return outlet<QLabel>("midLabel"); }
QLabel* MorvikInfoViewController::timeLabel() const { return outlet<QLabel>("timeLabel"); }
QLabel* MorvikInfoViewController::resolutionLabel() const { return outlet<QLabel>("resolutionLabel"); }
QLabel* MorvikInfoViewController::usingLabel() const { return outlet<QLabel>("usingLabel"); }
QLabel* MorvikInfoViewController::sizeLabel() const { return outlet<QLabel>("sizeLabel"); }
QLabel* MorvikInfoViewController::atLabel() const { return outlet<QLabel>("atLabel"); }
QLabel* MorvikInfoViewController::loopLabel() const { return outlet<QLabel>("loopLabel"); }
QLabel* MorvikInfoViewController::editIcon() const { return outlet<QLabel>("editIcon"); }
QAbstractButton* MorvikInfoViewController::loopSwitch() const { return outlet<QAbstractButton>("loopSwitch"); }

void MorvikInfoViewController::viewDidLoad()
{
    view()->installEventFilter(this);
    if (QLabel* label = midLabel())
        label->setText(platform::localized("frames in"));
    if (QLabel* label = atLabel())
        label->setText(platform::localized("At"));
    if (QLabel* label = usingLabel())
        label->setText(platform::localized("using"));
    if (QLabel* label = loopLabel())
        label->setText(platform::localized("Loop"));
    if (QLineEdit* field = titleLabel()) {
        m_titleField = field;
        m_filteredTitle = field;
        field->installEventFilter(this);
        // Return only clears the focus; the FocusOut that follows is what ends the edit and stores
        // the title.
        connect(field, &QLineEdit::returnPressed, this, &MorvikInfoViewController::textFieldShouldReturn);
    }
    if (QLabel* icon = editIcon())
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);  // a press reaches the title under it
    if (QAbstractButton* loop = loopSwitch()) {
        loop->setCheckable(true);
        // Connected before viewWillAppear sets the switch, so a change made there also runs
        // loopSwitchChanged, which hands the screen the value just read from it.
        connect(loop, &QAbstractButton::toggled, this, &MorvikInfoViewController::loopSwitchChanged);
    }
}

void MorvikInfoViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    MorvikProjectViewController* screen = projectController();
    const ProjectRecord* project = screen ? screen->projectData() : nullptr;
    // showTitle and showResolution use the screen and the record unchecked and rely on this
    // return.
    if (!project)
        return;
    showTitle();
    if (QLabel* date = dateLabel())
        date->setText(dateFormatter->stringFromDate(project->timestamp()));
    showResolution();
    populateFrameLabel();
    if (QAbstractButton* loop = loopSwitch())
        loop->setChecked(screen->isLooping());
    // Only the start of the work is covered here: an exception inside the worker's own thread
    // would not arrive at this catch.
    try {
        calcProjectSize();
    } catch (const std::exception& exception) {
        platform::log(QStringLiteral("Exception: %1").arg(QString::fromUtf8(exception.what())));
    }
    // Last, because the lines are measured from the texts set above; the size arrives later and
    // lays out again itself.
    layoutViews();
}

void MorvikInfoViewController::showTitle()
{
    const QString title = projectController()->projectData()->title();
    // textFieldDidBeginEditing hides the icon, and this is the one place that can show it again,
    // when the title equals the localized "My Time Lapse".
    if (QLabel* icon = editIcon())
        icon->setVisible(title == platform::localized("My Time Lapse"));
    if (QLineEdit* field = titleLabel())
        field->setText(title);
}

void MorvikInfoViewController::showResolution()
{
    if (QLabel* resolution = resolutionLabel())
        resolution->setText(MorvikInfoTexts::resolutionText(projectController()->projectData()->resolution()));
}

void MorvikInfoViewController::populateFrameLabel()
{
    MorvikProjectViewController* screen = projectController();
    const QList<FrameRecord*> frames = screen ? screen->framesArray() : QList<FrameRecord*>();
    if (frames.isEmpty())
        return;
    // Milliseconds between the first and last frame as seconds: 90500 becomes 90.5 and shows as
    // "1min 30secs". A single frame is both ends and gives 0.
    const double span = double(frames.first()->timestamp().msecsTo(frames.last()->timestamp())) / 1000.0;
    if (QLabel* count = framesLabel())
        count->setText(QString::number(frames.size()));
    if (QLabel* mid = midLabel(); mid && frames.size() == 1)
        mid->setText(platform::localized("frame in"));
    if (QLabel* time = timeLabel())
        time->setText(MorvikInfoTexts::spanText(span));
    // viewWillAppear lays out after this call anyway; a call while the tab is on show has to do it
    // here.
    if (isShown())
        layoutViews();
}

void MorvikInfoViewController::calcProjectSize()
{
    const ProjectRecord* project = projectController() ? projectController()->projectData() : nullptr;
    const QUrl folder = project ? AppFolders::fileURLInLibrary(project->directory()) : QUrl();
    // No project gives an empty URL, which is not a local file, so this test covers that case too.
    if (!folder.isLocalFile())
        return;
    // The worker gets a plain path and touches no record and no view.
    const QString path = folder.toLocalFile();
    QPointer<MorvikInfoViewController> self(this);
    platform::dispatch::detachThread([self, path] {
        const QString text = MorvikInfoTexts::sizeText(MorvikInfoTexts::folderSize(path));
        platform::dispatch::mainSync([self, text] {
            // The tab may have gone or dropped its view while the folder was summed, so the
            // guarded pointer is tested here, on the main thread, and not on the worker.
            QLabel* size = self && self->isViewLoaded() ? self->sizeLabel() : nullptr;
            if (!size)
                return;
            size->setText(text);
            self->layoutViews();
        });
    });
}

void MorvikInfoViewController::loopSwitchChanged()
{
    QAbstractButton* loop = loopSwitch();
    if (MorvikProjectViewController* screen = projectController(); screen && loop)
        screen->setIsLooping(loop->isChecked());
}

bool MorvikInfoViewController::textFieldShouldReturn()
{
    // clearFocus sends a FocusOut with the reason OtherFocusReason, which the event filter takes
    // as the end of the edit.
    if (QLineEdit* field = titleLabel())
        field->clearFocus();
    return false;
}

void MorvikInfoViewController::textFieldDidBeginEditing()
{
    m_editing = true;
    if (QLabel* icon = editIcon())
        icon->hide();
}

void MorvikInfoViewController::textFieldDidEndEditing()
{
    // The flag lets the edit end once: FocusOut and the destructor both come here, and the second
    // finds it cleared.
    if (!m_editing)
        return;
    m_editing = false;
    MorvikProjectViewController* screen = projectController();
    ProjectRecord* project = screen ? screen->projectData() : nullptr;
    QLineEdit* field = titleLabel();
    if (!project || !field)
        return;
    // Stored as typed, an empty title included.
    const QString stored = project->title();
    // An unchanged title costs no save; Escape relies on this too, as it restores the text before
    // it drops the focus.
    if (field->text() != stored) {
        project->setTitle(field->text());
        QString error;
        platform::WriteCause cause = platform::WriteCause::Unknown;
        if (!ProjectStore::shared().managedObjectContext()->save(&error, &cause)) {
            // A title the store did not take is not shown as made.
            platform::log(QStringLiteral("Title not saved: %1").arg(error));
            // Both the record and the field go back, so that the next edit compares with the title
            // the store holds and a later save does not carry the refused one.
            project->setTitle(stored);
            field->setText(stored);
            showTitleNotSaved(cause, stored);
        }
    }
    layoutViews();
}

void MorvikInfoViewController::showTitleNotSaved(platform::WriteCause cause, const QString& kept)
{
    MorvikProjectViewController* screen = projectController();
    QWidget* host = screen && screen->isViewLoaded() ? screen->view() : nullptr;
    MorvikWidgetAlert* alert =
        host ? MorvikWidgetAlert::initWithMessage(platform::localized("Title not saved"),
                                                  MorvikInfoTexts::titleNotSavedText(cause, kept))
             : nullptr;
    if (!alert)
        return;
    alert->setGeometry(host->rect());
    platform::addSubview(host, alert);
}

void MorvikInfoViewController::viewDidUnload()
{
    m_projectController = nullptr;
    platform::ViewController::viewDidUnload();
}

bool MorvikInfoViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return platform::isPortrait(orientation);
}

bool MorvikInfoViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        layoutViews();
    } else if (watched == m_filteredTitle) {
        switch (event->type()) {
        case QEvent::FocusIn:
            textFieldDidBeginEditing();
            break;
        case QEvent::FocusOut: {
            // A window that loses the keyboard keeps the field editing, as on any desktop.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                textFieldDidEndEditing();
            break;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && projectController()) {
                // The text must go back before the focus is cleared: ending the edit then finds it
                // equal to the stored title and writes nothing. Returning true keeps the key from
                // going further.
                m_titleField->setText(projectController()->projectData()->title());
                m_titleField->clearFocus();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return platform::ViewController::eventFilter(watched, event);
}

void MorvikInfoViewController::layoutViews()
{
    using MorvikTabLayout::Piece;
    const int right = view()->width() - margin;
    int y = margin;
    if (QLineEdit* field = titleLabel()) {
        // At a width of 320, right is 308 and the title has 296 pixels; an icon 20 wide takes 35
        // of them, so the text is fitted to 261.
        const int iconRoom = editIcon() ? editIcon()->width() + editIconOffset : 0;
        fitTitleFont(field, right - margin - iconRoom);
        // Asked after the font is fitted, since the height depends on it.
        const int height = field->sizeHint().height();
        field->setGeometry(margin, y, std::max(0, right - margin), height);
        if (QLabel* icon = editIcon()) {
            const int textWidth = field->fontMetrics().horizontalAdvance(field->text());
            const int x = std::min(field->x() + textWidth + editIconOffset, right - icon->width());
            icon->move(x, y + (height - icon->height()) / 2);
            icon->raise();
        }
        y += height + lineSpacing;
    }
    // Each line's top is the value the line before gave back plus the spacing, so the calls must
    // stay in this order.
    y = MorvikTabLayout::placeLine({{atLabel(), 0}, {dateLabel(), 5}}, margin, y, right) + lineSpacing;
    y = MorvikTabLayout::placeLine({{framesLabel(), 0}, {midLabel(), 5}, {timeLabel(), 3}}, margin, y, right) +
        lineSpacing;
    y = MorvikTabLayout::placeLine({{resolutionLabel(), 0}, {usingLabel(), 3}, {sizeLabel(), 3}}, margin, y, right) +
        lineSpacing;
    if (QAbstractButton* loop = loopSwitch(); loop && loopLabel()) {
        loopLabel()->adjustSize();
        const int height = std::max(loop->height(), loopLabel()->height());
        MorvikTabLayout::placeLine({{loopLabel(), 0}, {loop, 10, false}}, margin, y, right);
        // The lower of the two is centred on the taller: a label of 18 beside a switch of 30 moves
        // down by 6.
        loopLabel()->move(loopLabel()->x(), y + (height - loopLabel()->height()) / 2);
        loop->move(loop->x(), y + (height - loop->height()) / 2);
        y += height;
    }
    view()->setMinimumHeight(y + margin);
}
