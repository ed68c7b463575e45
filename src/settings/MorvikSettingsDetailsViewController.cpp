/*
 * Runs the screen for one setting, whose key, title and value the opener sets before the view
 * loads. Loading uses the key to choose between a slider bar and a list of options, and to pick
 * the description below them. The table then asks for its rows, and a tap travels through the
 * chosen option to the commit, with a confirmation in between for one option. Slider and stepper
 * mirror each other and write to the store when a change ends. Layout runs apart from this: widths
 * follow the viewport, heights follow the number of option rows.
 */
#include "settings/MorvikSettingsDetailsViewController.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/defaults/ValueConversion.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TableView.h"
#include "settings/MorvikSettingsCells.h"
#include "settings/MorvikSettingsHelper.h"
#include "settings/ScrollContent.h"
#include "settings/SettingsInterface.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Must equal the first entry that getDetailsForItem puts before the options: the row holding it
// gets the header cell and ignores taps.
const QString headerOption = QStringLiteral("detailheader");
const QString fullSensorOption = QStringLiteral("fullsensor");

// A setting is edited with the slider exactly when its key has an entry in the table below; both
// ends of the range are included.
struct SliderRange {
    const char* key;
    int minimum;
    int maximum;
};
constexpr SliderRange sliderRanges[] = {{"renderfps", 1, 240}, {"capturebrightness", 0, 100}};

// Null means that the setting is not edited with the slider. The pointer refers to the static
// table, so it stays valid for the whole run.
const SliderRange* sliderRange(const QString& key)
{
    for (const SliderRange& range : sliderRanges) {
        if (key == QLatin1String(range.key))
            return &range;
    }
    return nullptr;
}

QString checkImagePath(const char* name)
{
    return platform::Bundle::pathForResource(QString::fromLatin1(name), QStringLiteral("png"), QStringLiteral("images"));
}

// The opaque grey (white level 0.3) behind an option row; a style sheet, as the
// screen's own sheet would override a palette.
QWidget* optionBackground()
{
    // A new widget for every call, since a widget can sit behind one row at a time.
    auto* background = new QWidget;
    background->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor::fromRgbF(0.3f, 0.3f, 0.3f).name()));
    return background;
}

// Tries a cell the table can reuse before loading a new one. The cast turns a queued cell of
// another class into null, so that case also ends in a fresh load. Callers check the result for
// null, and they must set everything a row shows, because a reused cell still carries its former
// content.
template <class Cell>
Cell* dequeueOrLoad(platform::TableView& table, const char* identifier)
{
    if (auto* reused = qobject_cast<Cell*>(table.dequeueReusableCell(QString::fromLatin1(identifier))))
        return reused;
    return SettingsInterface::loadLastOfClass<Cell>(QStringLiteral("CellSettingsDetails"));
}

}  // namespace

// The setting itself is not known yet; it arrives through the setters. The two image paths are
// looked up once here because every option row needs one of them.
MorvikSettingsDetailsViewController::MorvikSettingsDetailsViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewSettingsDetails"), parent),
      m_userDefaults(&platform::UserDefaults::standard()),
      m_checkedImage(checkImagePath("SettingsChecked")),
      m_notCheckedImage(checkImagePath("SettingsNotChecked"))
{
    SettingsInterface::registerClasses();
}

MorvikSettingsDetailsViewController::~MorvikSettingsDetailsViewController()
{
    // The list outlives this part of the screen until the base class deletes the view.
    if (platform::TableView* list = m_table) {
        // Both pointers lead to this object, whose members are about to go; a row request from the
        // list after that would reach a destroyed object.
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

QString MorvikSettingsDetailsViewController::settingTitle() const
{
    return m_settingTitle;
}

void MorvikSettingsDetailsViewController::setSettingTitle(const QString& title)
{
    m_settingTitle = title;
}

QString MorvikSettingsDetailsViewController::settingKey() const
{
    return m_settingKey;
}

// Call it before the view loads: viewDidLoad takes the slider, the description and the options
// from the key. A later change leaves those as they are, yet the next store would already go to
// the new key.
void MorvikSettingsDetailsViewController::setSettingKey(const QString& key)
{
    m_settingKey = key;
}

QString MorvikSettingsDetailsViewController::settingValue() const
{
    return m_settingValue;
}

// Decides which option row gets the first check mark. The slider does not use it; createSliderBar
// reads the store directly.
void MorvikSettingsDetailsViewController::setSettingValue(const QString& value)
{
    m_settingValue = value;
}

platform::UserDefaults* MorvikSettingsDetailsViewController::userDefaults() const
{
    return m_userDefaults;
}

// The store is not owned and not deleted here. It must be non-null and outlive the screen, since
// reading and storing use it without a check.
void MorvikSettingsDetailsViewController::setUserDefaults(platform::UserDefaults* store)
{
    m_userDefaults = store;
}

platform::TableView* MorvikSettingsDetailsViewController::table() const
{
    return m_table;
}

const QStringList& MorvikSettingsDetailsViewController::tableKeys() const
{
    return m_tableKeys;
}

QWidget* MorvikSettingsDetailsViewController::descriptionView() const
{
    return m_descriptionView;
}

std::optional<QString> MorvikSettingsDetailsViewController::chosenOption() const
{
    return m_chosenOption;
}

QString MorvikSettingsDetailsViewController::checkedImagePath() const
{
    return m_checkedImage;
}

QString MorvikSettingsDetailsViewController::notCheckedImagePath() const
{
    return m_notCheckedImage;
}

// Turns the key into the style number that loadDescription passes to the loader, so "renderfps"
// loads style 7. The numbers must follow the order inside "TextSettingsDescription"; 1 is assigned
// to no key.
int MorvikSettingsDetailsViewController::descriptionIndex(const QString& key)
{
    static const QHash<QString, int> indexes = {
        {QStringLiteral("captureresolution"), 0}, {QStringLiteral("capturetimescale"), 2},
        {QStringLiteral("capturelimitmode"), 3},  {QStringLiteral("capturebrightness"), 4},
        {QStringLiteral("renderencoder"), 5},     {QStringLiteral("renderquality"), 6},
        {QStringLiteral("renderfps"), 7},         {QStringLiteral("renderending"), 8},
    };
    return indexes.value(key, 0);  // the capture-resolution description stands in for the rest
}

bool MorvikSettingsDetailsViewController::hasSlider() const
{
    return sliderRange(m_settingKey) != nullptr;
}

// Outlets can be null, so each one is tested before use. Sizes are not settled here:
// viewWillAppear and the layout pass place the table and the description once the keys are known.
void MorvikSettingsDetailsViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    SettingsInterface::applyStyle(view());
    m_navItem = outlet<QLabel>("navItem");
    m_navBack = outlet<QPushButton>("navBack");
    m_scrollView = outlet<QScrollArea>("scrollView");
    if (m_scrollView)
        layoutWhenResized(m_scrollView->viewport());
    m_table = outlet<platform::TableView>("table");
    m_sliderControls = outlet<QWidget>("sliderControls");
    m_slider = outlet<QSlider>("slider");
    m_stepper = outlet<platform::Stepper>("stepper");
    m_fieldControls = outlet<QLineEdit>("fieldControls");

    if (m_navItem)
        m_navItem->setText(platform::localized("Settings Details"));
    if (m_navBack) {
        m_navBack->setText(platform::localized("Back"));
        connect(m_navBack, &QPushButton::clicked, this, &MorvikSettingsDetailsViewController::cancelChangesHandler);
    }
    if (m_table) {
        m_table->setCornerRadius(10);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    if (m_slider) {
        // While the handle is held, a change refreshes just the stepper and the field, and storing
        // waits for the release. Dragging from 24 to 30 therefore writes 30 once, whereas an arrow
        // key from 24 to 25 writes 25 immediately.
        connect(m_slider, &QSlider::valueChanged, this, [this] {
            sliderChangedHandler();
            // A change that is not a drag (keys, a click beside the handle) ends at once.
            if (!m_slider->isSliderDown())
                sliderFinishedSliding();
        });
        connect(m_slider, &QSlider::sliderReleased, this, &MorvikSettingsDetailsViewController::sliderFinishedSliding);
    }
    if (m_stepper) {
        // The stepper reports in two stages: valueChanged updates the slider and the field,
        // changeFinished stores the result.
        connect(m_stepper, &platform::Stepper::valueChanged, this,
                &MorvikSettingsDetailsViewController::stepperChangedHandler);
        connect(m_stepper, &platform::Stepper::changeFinished, this,
                &MorvikSettingsDetailsViewController::stepperFinishedSliding);
    }
    if (hasSlider())
        createSliderBar();
    loadDescription();
    // Empty for the two slider settings, which have no options, so their table gets no rows and a
    // height of zero.
    m_tableKeys = MorvikSettingsHelper::getDetailsForItem(m_settingKey);
}

// Without a scroll area or a loadable description m_descriptionView stays null, and
// placeDescription then stops after sizing the table.
void MorvikSettingsDetailsViewController::loadDescription()
{
    if (!m_scrollView)
        return;
    QWidget* description =
        platform::UiLoader::loadStyle(QStringLiteral("TextSettingsDescription"), descriptionIndex(m_settingKey));
    if (!description)
        return;
    SettingsInterface::localizeLabels(description);
    ScrollContent::addView(m_scrollView, description);
    m_descriptionView = description;
}

// Fills the bar from the stored text and shows it. Nothing happens unless the key has a range and
// all four controls were found, so the bar is never shown half working.
void MorvikSettingsDetailsViewController::createSliderBar()
{
    const SliderRange* range = sliderRange(m_settingKey);
    if (!range || !m_sliderControls || !m_slider || !m_stepper || !m_fieldControls)
        return;
    m_sliderControls->show();
    const QString stored = m_userDefaults->stringForKey(m_settingKey);
    m_fieldControls->setText(stored);
    const int value = int(platform::integerFromText(stored));
    // Setting the range or the value can emit valueChanged, and with the handle not held that
    // handler would write to the store merely because the screen opened.
    const QSignalBlocker quietSlider(m_slider);
    // The ranges come before the values: a slider clamps to its current range, and with Qt's
    // default of 0 to 99 a stored 120 would turn into 99.
    m_slider->setRange(range->minimum, range->maximum);
    m_stepper->setRange(range->minimum, range->maximum);
    m_slider->setValue(value);
    m_stepper->setValue(value);
}

void MorvikSettingsDetailsViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    placeDescription();
}

// Fits everything to the viewport less a margin on both sides: a viewport of 340 gives a width of
// 320. Only widths and x positions are set here, apart from the description's height; the vertical
// order is left to placeDescription.
void MorvikSettingsDetailsViewController::viewWillLayoutSubviews()
{
    QScrollArea* scrollView = m_scrollView;
    if (!scrollView)
        return;
    const int width = scrollView->viewport()->width() - 2 * sideMargin;
    if (platform::TableView* table = m_table)
        table->setGeometry(sideMargin, table->y(), width, table->height());
    QWidget* bar = m_sliderControls;
    QWidget* stepper = m_stepper;
    QWidget* slider = m_slider;
    if (bar && stepper && slider) {
        bar->setGeometry(sideMargin, bar->y(), width, bar->height());
        // The field at the left, the stepper at the right, the slider between their edges.
        const int inset = slider->x();
        // The slider's own x serves as the inset on both sides. With a width of 320, an inset of
        // 10 and a stepper 90 wide, the stepper starts at 220 and the slider is 300 wide, so both
        // end at 310.
        stepper->move(width - stepper->width() - inset, stepper->y());
        slider->setGeometry(inset, slider->y(), width - 2 * inset, slider->height());
    }
    if (QWidget* description = m_descriptionView) {
        description->setFixedWidth(width);
        description->move(sideMargin, description->y());
        // Wrapped text grows taller as it gets narrower, so the height is worked out again for the
        // new width.
        QLayout* layout = description->layout();
        if (layout && layout->hasHeightForWidth())
            description->setFixedHeight(layout->totalHeightForWidth(width));
    }
    // Comes last because the content size depends on the description's new height.
    placeDescription();
}

// Sizes the table to its rows, puts the description below the table or the slider bar, and fits
// the scrolled content around it. For "capturetimescale" there are three options and the header: 4
// rows of 44 make 176, so the description starts at 191. If it is 120 high, the content becomes
// 191 + 120 + 10 = 321.
void MorvikSettingsDetailsViewController::placeDescription()
{
    const int rows = int(m_tableKeys.size());
    if (platform::TableView* table = m_table) {
        QRect frame = table->geometry();
        frame.setHeight(rows * rowHeight);
        table->setGeometry(frame);
    }
    QWidget* description = m_descriptionView;
    QScrollArea* scrollView = m_scrollView;
    if (!description || !scrollView)
        return;
    int y = rows * rowHeight + descriptionGap;
    // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also be false
    // while the window is not yet on screen, as when the view is about to appear.
    if (const QWidget* sliderControls = m_sliderControls; sliderControls && !sliderControls->isHidden())
        y = sliderControls->y() + sliderControls->height();
    description->move(description->x(), y);
    ScrollContent::setSize(scrollView,
                           QSize(scrollView->viewport()->width(), y + description->height() + contentBottomMargin));
}

void MorvikSettingsDetailsViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    if (m_sliderControls)
        m_sliderControls->hide();
}

// The marked cell and the stored row describe the unloaded table. Loading the view again refills
// the keys, and cellForRow finds both anew.
void MorvikSettingsDetailsViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_tableKeys.clear();
    m_markedCell = nullptr;
    m_storedRow.reset();
}

// Taken from the same list as the height in placeDescription, so the table is exactly as high as
// its rows.
int MorvikSettingsDetailsViewController::numberOfRows(platform::TableView&, int)
{
    return int(m_tableKeys.size());
}

platform::TableViewCell* MorvikSettingsDetailsViewController::cellForRow(platform::TableView& table,
                                                                          const platform::IndexPath& indexPath)
{
    // value() gives an empty string for a row outside the list instead of failing.
    const QString option = m_tableKeys.value(indexPath.row);
    if (option == headerOption) {
        auto* header = dequeueOrLoad<MorvikSettingsHeaderCell>(table, MorvikSettingsHeaderCell::identifier);
        if (header)
            header->titleLabel()->setText(m_settingTitle.toUpper());
        return header;
    }
    auto* cell = dequeueOrLoad<MorvikSettingsDetailsCell>(table, MorvikSettingsDetailsCell::identifier);
    if (!cell)
        return nullptr;
    cell->titleLabel()->setText(MorvikSettingsHelper::textForOption(option));
    cell->setBackgroundView(optionBackground());
    // Compares with the value the screen was opened with, not with a later choice. With "720p"
    // stored, the list runs header, "fullsensor", "1080p", "720p", so row 3 is marked and
    // m_storedRow becomes 3. Both branches set an image because a reused cell may still show the
    // other one.
    if (option == m_settingValue) {
        cell->setCheckImage(m_checkedImage);
        m_markedCell = cell;
        m_storedRow = indexPath.row;
    } else {
        cell->setCheckImage(m_notCheckedImage);
    }
    return cell;
}

// Leads a tap to the store. The choice is recorded first, since commitChangesHandler and the
// confirmation take it from m_chosenOption and not from the table.
void MorvikSettingsDetailsViewController::didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath)
{
    table.deselectRow(indexPath, true);
    const QString option = m_tableKeys.value(indexPath.row);
    // The header and rows outside the list leave the earlier choice and the check mark untouched.
    if (option == headerOption || option.isEmpty())
        return;
    m_chosenOption = option;
    // Without a cell for the row the cast yields null, and mark() then just removes the old check
    // mark.
    mark(qobject_cast<MorvikSettingsDetailsCell*>(table.cellForRow(indexPath)));
    if (option == fullSensorOption)
        askForFullSensor();
    else
        commitChangesHandler();
}

// Moves the check mark, clearing the old cell before setting the new one; in this order a tap on
// the cell already marked leaves it checked. A null cell means no mark at all. m_markedCell turns
// null by itself when its cell is deleted.
void MorvikSettingsDetailsViewController::mark(MorvikSettingsDetailsCell* cell)
{
    if (m_markedCell)
        m_markedCell->setCheckImage(m_notCheckedImage);
    m_markedCell = cell;
    if (cell)
        cell->setCheckImage(m_checkedImage);
}

// Nothing is stored while the question is open: "fullsensor" is so far just the marked choice. The
// answer arrives in alertDismissedWithResponse.
void MorvikSettingsDetailsViewController::askForFullSensor()
{
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(1);
    if (!alert) {
        alertDismissedWithResponse(fullSensorResponse, 0);  // no confirmation, no full sensor
        return;
    }
    alert->setGeometry(view()->rect());
    alert->setDelegate(this);
    // The alert hands this code back with the answer, and answers with another code are ignored.
    alert->setResponseCode(fullSensorResponse);
    if (QLabel* title = alert->titleLabel())
        title->setText(platform::localized("Capture in Full Sensor?"));
    if (QLabel* message = alert->messageLabel())
        message->setText(platform::localized(
            "You must use this mode only if you are considering to render on a computer, as the images are bigger "
            "and takes more time to process.\n\nHowever Morvik will render the project scaling it down to 1080p"));
    if (QPushButton* first = alert->firstButton())
        first->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Continue")));
    platform::addSubview(view(), alert);
}

// Button 1 stores the choice and goes back. Any other button stores nothing and keeps the screen
// open with the choice undone.
void MorvikSettingsDetailsViewController::alertDismissedWithResponse(int responseCode, int buttonCode)
{
    if (responseCode != fullSensorResponse)
        return;
    if (buttonCode == 1) {
        commitChangesHandler();
        return;
    }
    // Refused: the stored value keeps the check mark.
    m_chosenOption = m_storedRow ? std::optional<QString>(m_tableKeys.value(*m_storedRow)) : std::nullopt;
    // With row 3 stored, the mark returns from "fullsensor" to row 3 of section 0. If no row
    // matched the stored value, no option is marked, as when the screen opened.
    mark(m_storedRow && m_table ? qobject_cast<MorvikSettingsDetailsCell*>(m_table->cellForRow({0, *m_storedRow}))
                                : nullptr);
}

// Stores before going back because the settings list reads the store again when it appears. With
// no option chosen it simply goes back.
void MorvikSettingsDetailsViewController::commitChangesHandler()
{
    if (m_chosenOption)
        MorvikSettingsHelper::commitOption(m_settingKey, *m_chosenOption, *m_userDefaults);
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Drops an option that was not committed. Slider and stepper values are already in the store by
// then, written at the end of each change, so going back does not undo them.
void MorvikSettingsDetailsViewController::cancelChangesHandler()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

bool MorvikSettingsDetailsViewController::goBack()
{
    cancelChangesHandler();
    return true;
}

// The field is for display: slider and stepper values are stored from the controls, not from its
// text.
void MorvikSettingsDetailsViewController::showValue(int value)
{
    if (m_fieldControls)
        m_fieldControls->setText(QString::number(value));
}

void MorvikSettingsDetailsViewController::sliderChangedHandler()
{
    if (!m_slider || !m_stepper)
        return;
    m_stepper->setValue(m_slider->value());
    showValue(m_slider->value());
}

void MorvikSettingsDetailsViewController::stepperChangedHandler()
{
    if (!m_slider || !m_stepper)
        return;
    // Without this the slider's valueChanged would run its handler, which stores at once when the
    // handle is not held, so every step would be written before changeFinished.
    const QSignalBlocker quietSlider(m_slider);
    m_slider->setValue(m_stepper->value());
    showValue(m_stepper->value());
}

void MorvikSettingsDetailsViewController::sliderFinishedSliding()
{
    if (m_slider)
        storeSliderValue(m_slider->value());
}

void MorvikSettingsDetailsViewController::stepperFinishedSliding()
{
    if (m_stepper)
        storeSliderValue(m_stepper->value());
}

// Written as text on purpose of type: createSliderBar reads a string, and the settings list shows
// numeric values in an editable field but text in a row that opens this screen. The check keeps a
// number from replacing the option of a setting without a slider.
void MorvikSettingsDetailsViewController::storeSliderValue(int value)
{
    if (hasSlider())
        m_userDefaults->setString(QString::number(value), m_settingKey);
}
