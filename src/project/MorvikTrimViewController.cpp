/*
 * Runs the trim tab, where a range of frames is typed into two fields or dragged with two handles,
 * and a switch puts it in force. The project screen holds the range; this tab writes changes there
 * and refreshes its controls from it. An event filter turns mouse events on the tab into touch
 * calls, and focus changes of the fields into the start and end of an edit. When the tab appears,
 * the strip's file paths are collected first, then a separate thread decodes the pictures and
 * passes them to the main thread one by one.
 */
#include "project/MorvikTrimViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>
#include <algorithm>
#include <climits>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "platform/core/Localize.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/UiLoader.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikStripThumbView.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikTabLayout.h"
#include "util/MorvikImageUtils.h"

namespace {

// Refuses a change whole when the field's text would grow too long, typed or pasted.
class FrameNumberLength : public QValidator {
public:
    using QValidator::QValidator;
    // The validator sees the text as it would be after the change, so its whole length counts as
    // typed into an empty field. Text within the limit is Acceptable, not Intermediate, because
    // QLineEdit sends returnPressed only for acceptable input.
    State validate(QString& input, int& /*position*/) const override
    {
        return MorvikTrimViewController::textFieldShouldChangeCharacters(0, 0, int(input.size())) ? Acceptable
                                                                                                  : Invalid;
    }
};

// The number a text starts with, as a C library would read it; 0 when none.
int leadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // "12abc" gives 12. An empty text or a bare sign fails the conversion and gives 0, which
    // dismissKeyboard then raises to the lowest frame allowed.
    int end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    bool ok = false;
    const qlonglong value = trimmed.left(end).toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX)) : 0;
}

// Gives an empty string for a location that is not a local file; populateThumbnails skips such
// entries.
QString localFile(const QString& storedPath)
{
    const QUrl url = AppFolders::fileURLInLibrary(storedPath);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

MorvikTrimViewController::MorvikTrimViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProjectTrim"), parent)
{
    platform::UiLoader::registerWidget<MorvikStripThumbView>(QStringLiteral("MorvikStripThumbView"));
}

MorvikTrimViewController::~MorvikTrimViewController()
{
    // The views go after this: no field may report its end to a tab that is gone.
    for (const QPointer<QLineEdit>& field : std::as_const(m_fields)) {
        if (field)
            field->removeEventFilter(this);
    }
    // A tab left while a field edits must not leave the project screen risen.
    MorvikProjectViewController* screen = m_projectController.data();
    if (m_editedField && screen && screen->isViewLoaded())
        screen->view()->move(screen->view()->x(), 0);
}

MorvikTrimViewController* MorvikTrimViewController::makeTab(MorvikProjectViewController* screen)
{
    // Created without a parent, so the caller has to own the tab.
    auto* tab = new MorvikTrimViewController;
    tab->setProjectController(screen);
    return tab;
}

MorvikProjectViewController* MorvikTrimViewController::projectController() const
{
    return m_projectController.data();
}

void MorvikTrimViewController::setProjectController(MorvikProjectViewController* controller)
{
    m_projectController = controller;
}

QAbstractButton* MorvikTrimViewController::trimSwitch() const { return outlet<QAbstractButton>("trimSwitch"); }
QLineEdit* MorvikTrimViewController::startFrame() const { return outlet<QLineEdit>("startFrame"); }
QLineEdit* MorvikTrimViewController::endFrame() const { return outlet<QLineEdit>("endFrame"); }
QLabel* MorvikTrimViewController::startTrim() const { return outlet<QLabel>("startTrim"); }
QLabel* MorvikTrimViewController::endTrim() const { return outlet<QLabel>("endTrim"); }
QWidget* MorvikTrimViewController::trackView() const { return outlet<QWidget>("trackView"); }
QWidget* MorvikTrimViewController::thumbsContainer() const { return outlet<QWidget>("thumbsContainer"); }
QLabel* MorvikTrimViewController::startFrameLabel() const { return outlet<QLabel>("startFrameLabel"); }
QLabel* MorvikTrimViewController::endFrameLabel() const { return outlet<QLabel>("endFrameLabel"); }
QLabel* MorvikTrimViewController::trimLabel() const { return outlet<QLabel>("trimLabel"); }

QWidget* MorvikTrimViewController::numberPadBar() const
{
    return m_numberPadBar.data();
}

QAbstractButton* MorvikTrimViewController::doneButton() const
{
    return m_numberPadBar ? m_numberPadBar->findChild<QAbstractButton*>() : nullptr;
}

// Gives the strip's pictures in child order, or none while the view is not loaded. The layout,
// stripPaths and populateThumbnails pair pictures and frames by their index in this list, so the
// order of the children must stay stable.
QList<MorvikLayerView*> MorvikTrimViewController::thumbViews() const
{
    QList<MorvikLayerView*> views;
    if (QWidget* container = isViewLoaded() ? thumbsContainer() : nullptr) {
        for (QObject* child : container->children()) {
            if (auto* view = qobject_cast<MorvikLayerView*>(child))
                views.append(view);
        }
    }
    return views;
}

int MorvikTrimViewController::frameCount() const
{
    const MorvikProjectViewController* screen = m_projectController.data();
    return screen ? int(screen->framesArray().size()) : 0;
}

void MorvikTrimViewController::viewDidLoad()
{
    // Labels leave mouse presses to their parents by default, so this filter can see a press on a
    // handle, in the tab's own coordinates.
    view()->installEventFilter(this);
    setupNumberPadBar();
    if (QAbstractButton* trim = trimSwitch()) {
        trim->setCheckable(true);
        const MorvikProjectViewController* screen = m_projectController.data();
        // Set before the signal is connected, so that showing the screen's state does not write it
        // back.
        trim->setChecked(screen && screen->isTrimming());
        connect(trim, &QAbstractButton::toggled, this, &MorvikTrimViewController::trimSwitchChanged);
    }
    for (QLineEdit* field : {startFrame(), endFrame()}) {
        if (!field)
            continue;
        // The event filter accepts field events only from this list, and the destructor uses it to
        // detach the filter.
        m_fields.append(field);
        field->setValidator(new FrameNumberLength(field));
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this, &MorvikTrimViewController::dismissKeyboard);
    }
    if (QLabel* label = startFrameLabel())
        label->setText(platform::localized("Start Frame"));
    if (QLabel* label = endFrameLabel())
        label->setText(platform::localized("End Frame"));
    if (QLabel* label = trimLabel())
        label->setText(platform::localized("Trim"));
}

// Builds the hidden bar whose Done button ends an edit. The tab's view owns it;
// textFieldDidBeginEditing shows it and dismissKeyboard hides it.
void MorvikTrimViewController::setupNumberPadBar()
{
    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("numberPadBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->addStretch(1);
    auto* done = new QPushButton(platform::localized("Done"), bar);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFocusPolicy(Qt::NoFocus);  // the field keeps editing until Done has run
    row->addWidget(done);
    connect(done, &QAbstractButton::clicked, this, &MorvikTrimViewController::dismissKeyboard);
    bar->resize(bar->sizeHint());
    bar->hide();
    m_numberPadBar = bar;
}

// Runs for a click on the switch and also when touchesBegan turns it on, then redraws the shades
// for the new state.
void MorvikTrimViewController::trimSwitchChanged()
{
    QAbstractButton* trim = trimSwitch();
    if (MorvikProjectViewController* screen = m_projectController.data(); screen && trim)
        screen->setIsTrimming(trim->isChecked());
    showRange();
}

// Checks the length after a change: 3 characters with 1 replaced by 2 make 4, which must be below
// `fieldLimit`.
bool MorvikTrimViewController::textFieldShouldChangeCharacters(int currentLength, int replacedLength,
                                                               int replacementLength)
{
    return currentLength + replacementLength - replacedLength < fieldLimit;
}

// Remembers which field is being edited and lays the tab out again to make room for the bar. It
// may run again for the same field when its window regains the keyboard.
void MorvikTrimViewController::textFieldDidBeginEditing(QLineEdit* field)
{
    m_editedField = field;
    if (m_numberPadBar) {
        m_numberPadBar->show();
        m_numberPadBar->raise();
        layoutViews();
    }
}

// Ends the edit: hides the bar, drops the focus, limits the typed number and stores it in the
// screen counted from 0. Return, Done, Escape and a loss of focus all come here; without an edit
// in progress it does nothing.
void MorvikTrimViewController::dismissKeyboard()
{
    QLineEdit* field = m_editedField.data();
    if (!field)
        return;
    // Cleared before the focus is dropped: clearFocus sends a FocusOut at once, and the event
    // filter would otherwise call this method again from within.
    m_editedField = nullptr;
    if (m_numberPadBar) {
        m_numberPadBar->hide();
        layoutViews();
    }
    if (field->hasFocus())
        field->clearFocus();
    MorvikProjectViewController* screen = m_projectController.data();
    if (!screen)
        return;
    const int count = frameCount();
    int value = leadingNumber(field->text());
    if (field == startFrame()) {
        // The start may equal the end but not pass it: with the end shown as 50, typing 80 gives
        // 50 and typing 0 gives 1.
        value = std::min(std::max(value, 1), screen->trimEndFrame() + 1);
        screen->setTrimStartFrame(value - 1);
    } else {
        // The end may not come before the start: with a stored start of 9, shown as 10, typing 5
        // gives 10.
        if (value <= screen->trimStartFrame())
            value = screen->trimStartFrame() + 1;
        // With 100 frames, 250 becomes 100 and is stored as 99. Without frames the value is 1, so
        // the stored index is not negative.
        if (value >= count)
            value = std::max(count, 1);
        screen->setTrimEndFrame(value - 1);
    }
    updateTrimPosition();
    field->setText(QString::number(value));
}

void MorvikTrimViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    updateTrimPosition();
    // The frame records are read here, before the thread starts; the thread receives only strings
    // and a guarded pointer.
    const QStringList paths = stripPaths();
    QPointer<MorvikTrimViewController> self(this);
    platform::dispatch::detachThread([self, paths] { populateThumbnails(self, paths); });
}

// Chooses frames spread evenly over the sequence, one path for each view of the strip. Paths that
// cannot be resolved stay in the list as empty strings, so that indexes still match the views.
QStringList MorvikTrimViewController::stripPaths() const
{
    const MorvikProjectViewController* screen = m_projectController.data();
    const QList<FrameRecord*> frames = screen ? screen->framesArray() : QList<FrameRecord*>();
    const int views = int(thumbViews().size());
    QStringList paths;
    if (frames.isEmpty())
        return paths;
    for (int i = 0; i < views; ++i) {
        // Five views over 101 frames take frames 0, 25, 50, 75 and 100. A single view takes the
        // first frame, which also avoids dividing by 0.
        const float along = views > 1 ? float(i) / float(views - 1) : 0.0f;
        const int index = int(along * float(frames.size() - 1));
        paths.append(localFile(frames.at(std::clamp(index, 0, int(frames.size()) - 1))->filepath()));
    }
    return paths;
}

// Runs on the thread started by viewWillAppear. Decoding happens here, while the tab and its views
// are touched only inside mainSync, where the guarded pointer shows whether the tab still exists.
void MorvikTrimViewController::populateThumbnails(QPointer<MorvikTrimViewController> tab, const QStringList& paths)
{
    for (int i = 0; i < paths.size(); ++i) {
        if (paths.at(i).isEmpty())
            continue;
        QImage thumbnail = MorvikImageUtils::resizeCGImageToSize(paths.at(i), thumbPixels);
        if (thumbnail.isNull())
            continue;
        bool gone = false;
        // The call waits for the main thread, so capturing the local variables by reference is
        // sound.
        platform::dispatch::mainSync([&] {
            const QList<MorvikLayerView*> views = tab ? tab->thumbViews() : QList<MorvikLayerView*>();
            // No view at this index means that the tab was deleted or its view unloaded, and the
            // remaining pictures need no decoding.
            gone = i >= views.size();
            if (!gone)
                views.at(i)->setContents(thumbnail);
        });
        thumbnail = QImage();  // the layer holds it now
        if (gone)
            return;
    }
}

void MorvikTrimViewController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    // Releases the strip's pictures while the tab is hidden; viewWillAppear decodes them again.
    for (MorvikLayerView* thumb : thumbViews())
        thumb->setContents(QImage());
    platform::net::ImageCache::shared().clear();
}

void MorvikTrimViewController::viewDidUnload()
{
    // The bar goes first: clearing the focus below can run dismissKeyboard, which then stores the
    // typed number but skips the layout because the guarded pointer is null.
    delete m_numberPadBar.data();
    if (QLineEdit* field = m_editedField.data())
        field->clearFocus();
    m_editedField = nullptr;
    platform::ViewController::viewDidUnload();
}

bool MorvikTrimViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return platform::isPortrait(orientation);
}

// Resize and mouse events are only observed here and go on to the base class; Escape in an edited
// field is the one event consumed.
bool MorvikTrimViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view()) {
        switch (event->type()) {
        case QEvent::Resize:
            layoutViews();
            break;
        case QEvent::MouseButtonPress: {
            const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QWidget* bar = m_numberPadBar.data();
            // A press on the visible Done bar beside its button must not count as a press on the
            // tab, which would switch trimming on.
            if (!bar || !bar->isVisible() || !bar->geometry().contains(position))
                touchesBegan(position);
            break;
        }
        case QEvent::MouseMove:
            touchesMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            touchesEnded();
            break;
        default:
            break;
        }
    } else if (auto* field = qobject_cast<QLineEdit*>(watched); field && m_fields.contains(field)) {
        // Focus arriving by click or by Tab starts an edit in the same way.
        if (event->type() == QEvent::FocusIn) {
            textFieldDidBeginEditing(field);
        } else if (event->type() == QEvent::FocusOut && field == m_editedField) {
            // Another field or a click elsewhere takes the value as Done does; a window
            // that loses the keyboard keeps the field editing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                dismissKeyboard();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape leaves the range as it was.
            updateTrimPosition();
            // The call above has put the stored number back into the field, so this reads that
            // number instead of the abandoned text.
            dismissKeyboard();
            // Consumed, so that the key does not also reach the field or a parent that acts on
            // Escape.
            return true;
        }
    }
    return platform::ViewController::eventFilter(watched, event);
}
