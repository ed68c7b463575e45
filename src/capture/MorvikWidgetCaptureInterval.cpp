/*
 * Lets the user edit the stored capture interval and its unit, and hands the result to the
 * delegate. Loading finds the child widgets, fills them from the user defaults and routes the
 * three buttons to dismissWidgetWithAction, which acts on the button and then closes the panel.
 * Set goes through storeInterval, the one place that writes the settings. Focus events of the
 * value field, caught by the event filter, show and hide the bar with Done.
 */
#include "capture/MorvikWidgetCaptureInterval.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/PopPanel.h"
#include "settings/MorvikSettingsHelper.h"
#include "settings/NumberFieldValidator.h"
#include "widgets/MorvikStyleLoader.h"

namespace {

const QString kIntervalKey = QStringLiteral("captureinterval");
const QString kTimeScaleKey = QStringLiteral("capturetimescale");

// Segment index = unit, as the settings store names it.
const char* const kTimeScales[] = {"milliseconds", "seconds", "minutes"};
// Runs parallel to kTimeScales: the same index must mean the same unit in both, since one labels
// the segment and the other is what gets stored.
const char* const kSegmentTitles[] = {"Millisecs", "Seconds", "Minutes"};

}  // namespace

MorvikWidgetCaptureInterval::MorvikWidgetCaptureInterval(QWidget* parent) : MorvikModalPanel(parent) {}

MorvikWidgetCaptureInterval* MorvikWidgetCaptureInterval::init()
{
    return MorvikStyleLoader::load<MorvikWidgetCaptureInterval>(interfaceFile, 0);
}

MorvikIntervalWidgetProtocol* MorvikWidgetCaptureInterval::delegate() const
{
    return m_delegate.get();
}

void MorvikWidgetCaptureInterval::setDelegate(MorvikIntervalWidgetProtocol* delegate)
{
    m_delegate.set(delegate);
}

QLineEdit* MorvikWidgetCaptureInterval::valueField() const
{
    return m_valueField;
}

QToolBar* MorvikWidgetCaptureInterval::numberPadBar() const
{
    return m_numberPadBar;
}

QList<QAbstractButton*> MorvikWidgetCaptureInterval::segments() const
{
    return m_timeScale ? m_timeScale->buttons() : QList<QAbstractButton*>();
}

// Keeps the first four and last four characters and turns only positions 4 and 5 into dots,
// dropping the rest of the middle, so a result has at most ten characters. "Millisecs" (9) becomes
// "Mill.secs"; a 12-character "abcdefghijkl" becomes "abcd..ijkl".
QString MorvikWidgetCaptureInterval::resizeSegmentIfNeeded(const QString& title)
{
    const qsizetype n = title.size();
    if (n < 9)
        return title;
    QString shortened;
    for (qsizetype i = 0; i < n; ++i) {
        if (i < 4 || i >= n - 4)
            shortened.append(title[i]);
        else if (i <= 5)
            shortened.append(QLatin1Char('.'));
    }
    return shortened;
}

void MorvikWidgetCaptureInterval::dismissWidgetWithAction(QAbstractButton* button)
{
    // A second click while the panel is already closing must not store or notify again.
    if (isClosing())
        return;
    if (button && button == m_setButton) {
        storeInterval();
    } else if (button && button == m_motionButton) {
        if (MorvikIntervalWidgetProtocol* d = m_delegate.get())
            d->setStopMotionMode(true);
    }
    // Reached for every button, so Dismiss, which matches neither branch, just closes without
    // storing.
    animateOutAndRemove();
}

void MorvikWidgetCaptureInterval::storeInterval()
{
    const QString timeScale = selectedTimeScale();
    // The unit is passed along with the text, and the corrected number, not the typed one, is
    // shown, stored and reported.
    const int value = int(MorvikSettingsHelper::boundedNumber(
        kIntervalKey, m_valueField ? m_valueField->text() : QString(), timeScale));
    if (m_valueField)
        m_valueField->setText(QString::number(value));
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setInteger(value, kIntervalKey);
    // Without a selected unit the key is removed, so that an older unit does not stay paired with
    // the new value.
    if (timeScale.isEmpty())
        defaults.removeObjectForKey(kTimeScaleKey);
    else
        defaults.setString(timeScale, kTimeScaleKey);
    // Comes after the writes, so a delegate that reads the defaults in its callback finds the new
    // interval.
    if (MorvikIntervalWidgetProtocol* d = m_delegate.get())
        d->intervalSelectedCallback(value, timeScale);
}

QString MorvikWidgetCaptureInterval::selectedTimeScale() const
{
    // checkedId is -1 when no segment is checked; that, a missing group and an id beyond the table
    // all give an empty string.
    const int index = m_timeScale ? m_timeScale->checkedId() : -1;
    return index >= 0 && index < int(std::size(kTimeScales)) ? QString::fromLatin1(kTimeScales[index]) : QString();
}

void MorvikWidgetCaptureInterval::dismissKeyboard()
{
    // Losing focus sends FocusOut through eventFilter, which ends the editing and hides the bar.
    if (m_valueField)
        m_valueField->clearFocus();
}

void MorvikWidgetCaptureInterval::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    m_valueField = findChild<QLineEdit*>(QStringLiteral("valueField"));
    m_setButton = findChild<QAbstractButton*>(QStringLiteral("setButton"));
    m_motionButton = findChild<QAbstractButton*>(QStringLiteral("motionButton"));
    if (m_valueField) {
        m_valueField->setText(QString::number(platform::UserDefaults::standard().integerForKey(kIntervalKey)));
        m_valueField->setValidator(new NumberFieldValidator(m_valueField));
        m_valueField->setInputMethodHints(Qt::ImhDigitsOnly);
        // Editing starts when the user touches the field, not when the panel opens.
        m_valueField->setFocusPolicy(Qt::ClickFocus);
        // The filter is how the panel learns that editing begins and ends.
        m_valueField->installEventFilter(this);
    }
    m_numberPadBar = getNumberPadBar();
    if (auto* control = findChild<QWidget*>(QStringLiteral("timeScaleControl"))) {
        m_timeScale = new QButtonGroup(this);
        // Ids follow the order of the control's direct children and serve as indexes into
        // kTimeScales, so the segments must stand in the interface file as milliseconds, seconds,
        // minutes.
        int id = 0;
        for (auto* segment : control->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            m_timeScale->addButton(segment, id++);
    } else {
        platform::log(QStringLiteral("%1 lacks its timeScaleControl").arg(QLatin1String(interfaceFile)));
    }
    // Needs the group and its ids from above; before that there is no segment to check.
    selectStoredTimeScale();
    for (const char* name : {"setButton", "motionButton", "cancelButton"})
        if (auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, [this, button] { dismissWidgetWithAction(button); });
    setTexts();
}

void MorvikWidgetCaptureInterval::selectStoredTimeScale()
{
    // A missing or unknown stored unit matches nothing and leaves the segments as they were
    // loaded.
    const QString stored = platform::UserDefaults::standard().stringForKey(kTimeScaleKey);
    for (int i = 0; i < int(std::size(kTimeScales)); ++i)
        if (stored == QLatin1String(kTimeScales[i]))
            if (QAbstractButton* segment = m_timeScale ? m_timeScale->button(i) : nullptr)
                segment->setChecked(true);
}

void MorvikWidgetCaptureInterval::setTexts()
{
    const std::pair<const char*, const char*> texts[] = {
        {"contentTitle", "Capture Interval"}, {"setTitle", "Set"}, {"dismissTitle", "Dismiss"},
        {"motionTitle", "Stop Motion"}};
    for (const auto& [name, text] : texts)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(platform::localized(text));
    const QList<QAbstractButton*> buttons = segments();
    // Bounded by both the titles and the segments found, so a control with fewer segments, or
    // none, is accepted.
    for (int i = 0; i < int(std::size(kSegmentTitles)) && i < buttons.size(); ++i)
        buttons[i]->setText(resizeSegmentIfNeeded(platform::localized(kSegmentTitles[i])));
}

QToolBar* MorvikWidgetCaptureInterval::getNumberPadBar()
{
    // Stands where a keyboard would, at the bottom of the screen, while the value is edited.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("numberPadBar"));
    bar->setStyleSheet(QStringLiteral("QToolBar { background: #000000; border: none; } "
                                      "QToolButton { color: #ffffff; font-weight: bold; padding: 4px 12px; }"));
    auto* spacer = new QWidget(bar);
    // The expanding spacer takes the free width and pushes Done to the far end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(platform::localized("Done"), this, &MorvikWidgetCaptureInterval::dismissKeyboard);
    // Gives the bar its height now, because textFieldDidBeginEditing uses it to place the bar.
    bar->adjustSize();
    // Hidden explicitly; otherwise the bar would appear together with the panel, its parent.
    bar->hide();
    return bar;
}

bool MorvikWidgetCaptureInterval::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_valueField) {
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textFieldDidEndEditing();
    }
    // Focus events are only observed and still passed on, so the field handles them as usual.
    return MorvikModalPanel::eventFilter(watched, event);
}

void MorvikWidgetCaptureInterval::textFieldDidBeginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    if (m_numberPadBar) {
        // Placed at each start of editing from the panel's current size: with a panel 800 high and
        // a bar 40 high, the top is at 760.
        m_numberPadBar->setGeometry(0, height() - m_numberPadBar->height(), width(), m_numberPadBar->height());
        m_numberPadBar->show();
        m_numberPadBar->raise();
    }
}

void MorvikWidgetCaptureInterval::textFieldDidEndEditing()
{
    // Ignores a FocusOut with no editing under way. Ending the editing stores nothing; the typed
    // value waits for Set.
    if (!m_editing)
        return;
    m_editing = false;
    if (m_numberPadBar)
        m_numberPadBar->hide();
}
