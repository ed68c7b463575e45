/*
 * Shows the list of settings and lets numbers be edited in place. On each appearance the keys are
 * rebuilt from the store and the table reloaded; the stored type of a value then decides whether
 * its row is a number field or a text row. Taps on text rows run an action or push the details
 * screen, which writes to the same store. Number fields report through an event filter: gaining
 * focus makes a field the active one, losing it bounds and stores the number. The active field is
 * shared between screens.
 */
#include "settings/MorvikSettingsViewController.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/services/MailComposer.h"
#include "platform/services/SharePanel.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "settings/MorvikFaqViewController.h"
#include "settings/MorvikMoreInfoViewController.h"
#include "settings/MorvikSettingsCells.h"
#include "settings/MorvikSettingsDetailsViewController.h"
#include "settings/MorvikSettingsHelper.h"
#include "settings/NumberFieldValidator.h"
#include "settings/SettingsInterface.h"
#include "settings/SettingsLinks.h"

namespace {


// Shared by every settings screen: only one field is edited at a time.
QPointer<QLineEdit> sharedActiveField;

// Goes by the type of the value and not its look: 30 is a number, the text "30" is not. Slider
// settings are saved as text and so get a row that opens the details screen.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

void openPage(const QUrl& page, const char* what, QWidget* screen)
{
    platform::DesktopLinks::open(page, screen, platform::localized("The browser could not be opened"),
                                 QStringLiteral("The %1 page was not opened: the desktop did not take %2")
                                     .arg(QString::fromLatin1(what), page.toString()));
}

}  // namespace

MorvikSettingsViewController::MorvikSettingsViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewSettings"), parent), m_userDefaults(&platform::UserDefaults::standard())
{
    SettingsInterface::registerClasses();
}

MorvikSettingsViewController::~MorvikSettingsViewController()
{
    // Forgets the active field only if it belongs to this view, as another screen may be editing
    // its own. isViewLoaded() comes first because view() would load a view just to destroy it.
    if (sharedActiveField && isViewLoaded() && view()->isAncestorOf(sharedActiveField))
        sharedActiveField = nullptr;
    // The list outlives this part of the screen until the base class deletes the view.
    if (platform::TableView* list = m_table) {
        // The list would otherwise still refer to this object while the base class tears the view
        // down.
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

platform::UserDefaults* MorvikSettingsViewController::userDefaults() const
{
    return m_userDefaults;
}

// Not owned here, and passed on to the details screen, so it must outlive both and not be null.
// Rows follow a new store at the next appearance.
void MorvikSettingsViewController::setUserDefaults(platform::UserDefaults* store)
{
    m_userDefaults = store;
}

QPushButton* MorvikSettingsViewController::backButton()
{
    // Called for its effect: it loads the view if needed, and viewDidLoad then finds the button.
    view();
    return m_navBack;
}

platform::TableView* MorvikSettingsViewController::table() const
{
    return m_table;
}

const QList<QStringList>& MorvikSettingsViewController::tableKeys() const
{
    return m_tableKeys;
}

QToolBar* MorvikSettingsViewController::numberPadBar() const
{
    return m_numberPadBar;
}

// The same field for all settings screens, or null when none is being edited.
QLineEdit* MorvikSettingsViewController::activeField()
{
    return sharedActiveField;
}

// The table gets its source while the keys are still empty, so it has no sections until
// viewWillAppear fills them.
void MorvikSettingsViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    SettingsInterface::applyStyle(view());
    hideAppNavigationBar();
    m_navItem = outlet<QLabel>("navItem");
    m_navBack = outlet<QPushButton>("navBack");
    m_table = outlet<platform::TableView>("table");
    if (m_navItem)
        m_navItem->setText(platform::localized("Settings"));
    if (m_navBack) {
        m_navBack->setText(platform::localized("Home"));
        connect(m_navBack, &QPushButton::clicked, this, &MorvikSettingsViewController::goBackToMainView);
    }
    if (m_table) {
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    setupNumberPadBar();
}

void MorvikSettingsViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    hideAppNavigationBar();
    // Rebuilt each time because a new limit mode chosen on the details screen adds or removes the
    // limit row. The keys must be replaced before the reload, whose callbacks read them.
    m_tableKeys = MorvikSettingsHelper::getCategories(*m_userDefaults);
    if (m_table)
        m_table->reloadData();
}

void MorvikSettingsViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_tableKeys.clear();
    // The view, and with it the list, the bar and any field being edited, is gone.
    m_table = nullptr;
    m_numberPadBar = nullptr;
    m_navItem = nullptr;
    m_navBack = nullptr;
}

// Runs at loading and again at each appearance, so the bar is also hidden after coming back from a
// pushed screen. Does nothing without a navigation controller.
void MorvikSettingsViewController::hideAppNavigationBar()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
}

// Builds the bar with the "Done" button that ends the editing of a number. It stays hidden until a
// field gains focus.
void MorvikSettingsViewController::setupNumberPadBar()
{
    auto* bar = new QToolBar(view());
    bar->setObjectName(QStringLiteral("numberPadBar"));
    bar->setMovable(false);
    // The empty widget takes up all spare width and so pushes the button to the far end of the
    // bar.
    auto* space = new QWidget(bar);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(space);
    QAction* done = bar->addAction(platform::localized("Done"));
    QWidget* doneButton = bar->widgetForAction(done);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    // A click must not take the focus from the field: dismissKeyboard expects to find it there and
    // ends the editing by clearing it.
    doneButton->setFocusPolicy(Qt::NoFocus);
    // Passing the button as the sender makes dismissKeyboard clear the focus first, instead of
    // treating the call as the end of editing.
    connect(done, &QAction::triggered, this, [this, doneButton] { dismissKeyboard(doneButton); });
    bar->hide();
    if (auto* layout = qobject_cast<QBoxLayout*>(view()->layout()))
        layout->addWidget(bar);
    m_numberPadBar = bar;
}

int MorvikSettingsViewController::numberOfSections(platform::TableView&)
{
    return int(m_tableKeys.size());
}

// An unknown section gives an empty list and thus no rows.
int MorvikSettingsViewController::numberOfRows(platform::TableView&, int section)
{
    return int(m_tableKeys.value(section).size());
}

// Gives an empty key for a section or row outside the lists, so callers need no range check.
QString MorvikSettingsViewController::keyAt(const platform::IndexPath& indexPath) const
{
    return m_tableKeys.value(indexPath.section).value(indexPath.row);
}

platform::TableViewCell* MorvikSettingsViewController::cellForRow(platform::TableView& table,
                                                                   const platform::IndexPath& indexPath)
{
    const QString key = keyAt(indexPath);
    const QString title = MorvikSettingsHelper::titleForKey(key);
    platform::TableViewCell* cell = nullptr;
    // The header is settled by position, before the value is looked at: its key would otherwise
    // fall through to a text row. After that, an interval stored as an integer gets a field, while
    // "720p" and rows with no value get a text row.
    if (indexPath.row == 0)
        cell = headerCell(table, title);
    else if (isNumber(m_userDefaults->objectForKey(key)))
        cell = numberCell(table, key, title);
    else
        cell = stringCell(table, key, title);
    if (cell)
        cell->setBackgroundView(new QWidget);
    return cell;
}

// Only new cells need a parent and the style here; a reused one went through this when it was
// loaded. The result can be null, which the callers check.
template <class Cell>
Cell* MorvikSettingsViewController::dequeueOrLoad(platform::TableView& table, const char* identifier)
{
    if (auto* reused = qobject_cast<Cell*>(table.dequeueReusableCell(QString::fromLatin1(identifier))))
        return reused;
    Cell* cell = SettingsInterface::loadLastOfClass<Cell>(QStringLiteral("CellSettings"));
    if (cell) {
        // In the list at once, so that the screen's style applies before rows are measured.
        cell->setParent(table.viewport());
        cell->ensurePolished();
    }
    return cell;
}

platform::TableViewCell* MorvikSettingsViewController::headerCell(platform::TableView& table, const QString& title)
{
    auto* cell = dequeueOrLoad<MorvikSettingsHeaderCell>(table, MorvikSettingsHeaderCell::identifier);
    if (cell)
        cell->titleLabel()->setText(title.toUpper());
    return cell;
}

// Sets every part of the row again, because a reused cell may come from a setting with another
// title width or with a subtitle.
platform::TableViewCell* MorvikSettingsViewController::numberCell(platform::TableView& table, const QString& key,
                                                                   const QString& title)
{
    auto* cell = dequeueOrLoad<MorvikSettingsNumberCell>(table, MorvikSettingsNumberCell::identifier);
    if (!cell)
        return nullptr;
    // dismissKeyboard stores the typed number under this key, so a stale one would write to the
    // setting shown here before.
    cell->setCellKey(key);
    QLabel* titleLabel = cell->titleLabel();
    QRect titleFrame = titleLabel->geometry();
    titleFrame.setWidth(MorvikSettingsNumberCell::titleWidth);
    titleLabel->setGeometry(titleFrame);
    titleLabel->setText(title);

    QLineEdit* field = cell->valueField();
    field->setText(QString::number(m_userDefaults->integerForKey(key)));
    // The validator belongs to the field and stays with it on reuse, so one is enough.
    if (!field->validator())
        field->setValidator(new NumberFieldValidator(field));
    field->installEventFilter(this);  // again on reuse: Qt keeps one

    QLabel* subTitle = cell->subTitleLabel();
    if (key == QLatin1String("capturedelay")) {
        // The size hint is read after the text was set, and the label shrinks to it so that the
        // unit can follow directly. A title at x 10 that needs 90 puts the unit at 100 plus the
        // gap.
        titleFrame.setWidth(titleLabel->sizeHint().width());
        titleLabel->setGeometry(titleFrame);
        QRect subFrame = subTitle->geometry();
        subFrame.moveLeft(titleFrame.x() + titleFrame.width() + MorvikSettingsNumberCell::subTitleGap);
        subTitle->setGeometry(subFrame);
        subTitle->setText(platform::localized("in millisecs"));
        subTitle->show();
    } else {
        // Removes the unit that a reused cell may have kept from "capturedelay".
        subTitle->clear();
        subTitle->hide();
    }
    cell->layoutSubviews();
    return cell;
}

platform::TableViewCell* MorvikSettingsViewController::stringCell(platform::TableView& table, const QString& key,
                                                                   const QString& title)
{
    auto* cell = dequeueOrLoad<MorvikSettingsStringCell>(table, MorvikSettingsStringCell::identifier);
    if (!cell)
        return nullptr;
    cell->titleLabel()->setText(title);
    cell->valueLabel()->setText(valueText(key));
    cell->layoutSubviews();
    return cell;
}

QString MorvikSettingsViewController::valueText(const QString& key) const
{
    const QVariant stored = m_userDefaults->objectForKey(key);
    // Action rows such as "otherfaq" have no stored value when the defaults hold none, and show a
    // title alone.
    if (!stored.isValid())
        return {};
    // The two slider settings show their number as it is, 80 as "80%" for the brightness. Other
    // values are option names, which are looked up for display, and one without a text leaves the
    // value blank.
    if (key == QLatin1String("renderfps"))
        return stored.toString();
    if (key == QLatin1String("capturebrightness"))
        return stored.toString() + QLatin1Char('%');
    return MorvikSettingsHelper::textForOption(stored.toString());
}

void MorvikSettingsViewController::didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath)
{
    // Decided by the kind of cell on screen, so every row with a number field stays out of the
    // navigation below.
    if (qobject_cast<MorvikSettingsNumberCell*>(table.cellForRow(indexPath))) {
        table.deselectRow(indexPath, false);  // its value is edited in its field
        return;
    }
    table.deselectRow(indexPath, true);
    const QString key = keyAt(indexPath);
    // Keys with an action of their own are matched first. Any other key opens the details screen
    // if it has a title, and a row without one does nothing.
    if (key == QLatin1String("othertutorial"))
        launchTutorial();
    else if (key == QLatin1String("otherrate"))
        launchRating();
    else if (key == QLatin1String("othershare"))
        showShareMenu();
    else if (key == QLatin1String("otherfeedback"))
        sendFeedbackHandler();
    else if (key == QLatin1String("otherfaq"))
        push(new MorvikFaqViewController);
    else if (key == QLatin1String("otherinfo"))
        push(new MorvikMoreInfoViewController);
    else if (const QString title = MorvikSettingsHelper::titleForKey(key); !title.isEmpty())
        openDetails(key, title);
}

void MorvikSettingsViewController::openDetails(const QString& key, const QString& title)
{
    auto* details = new MorvikSettingsDetailsViewController;
    // All four properties are set before the push, since the details screen reads its key and
    // store while its view loads.
    details->setUserDefaults(m_userDefaults);
    details->setSettingTitle(title);
    details->setSettingKey(key);
    const QVariant stored = m_userDefaults->objectForKey(key);
    // The details screen compares this with option names, so it is passed as text; a number stored
    // as 30.0 arrives as "30".
    details->setSettingValue(isNumber(stored) ? QString::number(stored.toLongLong()) : stored.toString());
    push(details);
}

// Takes over the screen it is given: without a navigation stack it is deleted here, otherwise it
// goes to the stack. Callers must not use the pointer afterwards.
void MorvikSettingsViewController::push(platform::ViewController* screen)
{
    platform::NavigationController* navigation = navigationController();
    if (!navigation) {
        platform::log(QStringLiteral("%1 not shown: the settings screen is on no navigation stack")
                          .arg(QString::fromLatin1(screen->metaObject()->className())));
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

void MorvikSettingsViewController::goBackToMainView()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

bool MorvikSettingsViewController::goBack()
{
    goBackToMainView();
    return true;
}

void MorvikSettingsViewController::launchTutorial()
{
    openPage(SettingsLinks::tutorialPage(), "tutorial", view());
}

void MorvikSettingsViewController::launchRating()
{
    openPage(SettingsLinks::reviewPage(), "review", view());
}

void MorvikSettingsViewController::showShareMenu()
{
    platform::SharePanel::present(view(), SettingsLinks::appShareItem());
}

void MorvikSettingsViewController::sendFeedbackHandler()
{
    // Checked first so that the user gets an explanation when no mail can be sent.
    if (!platform::MailComposer::canSendMail()) {
        platform::MailComposer::showCannotSendAlert(view());
        return;
    }
    // The mail program takes the message from here; nothing comes back to this screen.
    platform::MailComposer::compose({{SettingsLinks::feedbackAddress()}, SettingsLinks::feedbackSubject(), {}}, view());
}

// Watches the number fields, on which numberCell installs it. Events pass on to the field, apart
// from Return and Enter, which are consumed.
bool MorvikSettingsViewController::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        textFieldDidBeginEditing(field);
        break;
    case QEvent::FocusOut:
        // Another window taking the focus for a while does not end the editing.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            textFieldDidEndEditing(field);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Clearing the focus sends a FocusOut back through this filter, and that stores the
            // number; nothing needs to be stored here.
            field->clearFocus();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void MorvikSettingsViewController::textFieldDidBeginEditing(QLineEdit* field)
{
    // The field stays active while another window has the focus, so on return there is nothing to
    // start again and the list does not scroll a second time.
    if (sharedActiveField == field)
        return;
    sharedActiveField = field;
    if (m_numberPadBar)
        m_numberPadBar->show();
    // Scrolls the edited row to the top, if the field is in a cell the table still knows a
    // position for.
    if (MorvikSettingsNumberCell* cell = MorvikSettingsNumberCell::containing(field); cell && m_table) {
        if (const std::optional<platform::IndexPath> indexPath = m_table->indexPathForCell(cell))
            m_table->scrollToRow(*indexPath, platform::TableScrollPosition::Top, true);
    }
}

// A field that is no longer the active one has already been stored, so its loss of focus is
// ignored.
void MorvikSettingsViewController::textFieldDidEndEditing(QLineEdit* field)
{
    if (field == sharedActiveField)
        dismissKeyboard(field);
}

// Ends the editing in one or two passes. "Done" arrives with the field still focused, so the first
// pass just clears the focus; the resulting FocusOut calls again with the field as sender, and
// that pass bounds, shows and stores the number.
void MorvikSettingsViewController::dismissKeyboard(QObject* sender)
{
    QLineEdit* field = sharedActiveField;
    if (!field)
        return;
    if (sender != field && field->hasFocus()) {
        field->clearFocus();  // ends the editing, which comes back here with the field
        return;
    }
    const MorvikSettingsNumberCell* cell = MorvikSettingsNumberCell::containing(field);
    const QString key = cell ? cell->cellKey() : QString();
    // The time scale matters for the interval: "50" typed there becomes 100 while the scale is
    // "milliseconds". Writing the result back into the field shows the user what was actually
    // stored.
    const qint64 value = MorvikSettingsHelper::boundedNumber(
        key, field->text(), m_userDefaults->stringForKey(QStringLiteral("capturetimescale")));
    field->setText(QString::number(value));
    // Stored as an integer, which keeps the row a number field at the next reload. Without a cell
    // there is no key to store under.
    if (cell)
        m_userDefaults->setInteger(value, key);
    // Cleared after storing, so a further call returns at the top and the next focus counts as a
    // new edit.
    sharedActiveField = nullptr;
    if (m_numberPadBar)
        m_numberPadBar->hide();
}
