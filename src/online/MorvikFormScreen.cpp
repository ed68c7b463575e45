/*
 * Runs what the gallery's forms have in common: look, layout for the window's shape, focus and
 * keys. viewDidLoad finds the widgets and must run before setUpForm, which needs the title label
 * and registers the fields. Both install this object as event filter, and eventFilter then directs
 * the rest: resizes go to layoutForWindow, focus changes keep m_activeField current, and Return
 * and Escape lead to returnPressed and navigationHeaderTapped. The subclass supplies the placing
 * of its controls and the way back.
 */
#include "online/MorvikFormScreen.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <algorithm>

#include "platform/core/Localize.h"
#include "widgets/MorvikModalPanel.h"

namespace {

// The look of every gallery form, in the colours of the app's other screens.
const char* const formStyle = R"(
#ViewUploadLogin, #ViewUploadSignup, #ViewUpload {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #1d2733, stop: 1 #0b0f14); }
#canvas, #inputContainer, #dataContainer { background: transparent; }
QLabel { color: #e8edf2; background: transparent; }
QLabel#subLabel { color: #8fb8de; font-size: 12px; }
QLabel#storeLabel, QLabel#loginLabel, QLabel#thanksLabel { font-size: 13px; }
QLabel#feedbackLabel, QLabel#feedback { color: #ffcf70; font-size: 10px; }
QLabel#agreementText { color: #93a4b6; }
QLabel#thumbView { background: #0d1218; border: 1px solid #2c3a4b; }
#navBar { background: #141b23; border-bottom: 1px solid rgba(255, 255, 255, 0.08); }
#navBar QLabel#navItem { font-size: 17px; font-weight: 600; }
#navBar QPushButton { color: #8fb8de; font-size: 14px; padding: 4px 12px;
    border: 1px solid rgba(143, 184, 222, 0.5); border-radius: 6px; background: transparent; }
QLineEdit { color: #ffffff; background: #0d1218; border: 1px solid #2c3a4b; border-radius: 4px;
    padding: 0 6px; font-size: 13px; selection-background-color: #3d6a94; }
QLineEdit:focus { border-color: #8fb8de; }
QPushButton { color: #ffffff; background: #2b5f8e; border: none; border-radius: 6px; font-size: 13px; }
QPushButton:pressed { background: #1f4466; }
QPushButton:focus { border: 1px solid #8fb8de; }
QPushButton#storeCheck { background: #0d1218; border: 1px solid #8fb8de; border-radius: 3px; }
QPushButton#storeCheck:checked { background: #8fb8de; }
)";

// Refuses the whole change rather than cutting it, as a phone's field does.
class LengthLimit : public QValidator {
public:
    LengthLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    // Invalid makes the line edit keep its old text: with a limit of 5, a sixth character is
    // refused. size() counts UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two.
    State validate(QString& input, int&) const override { return input.size() > m_limit ? Invalid : Acceptable; }

private:
    int m_limit;
};

// Keys belong to a panel standing over the form, not to the form beneath it.
bool panelShownOver(const QWidget* screen)
{
    // The search covers all descendants. A panel that is already closing does not count, so the
    // form gets its keys back before the panel is gone.
    for (const MorvikModalPanel* panel : screen->findChildren<MorvikModalPanel*>()) {
        if (!panel->isClosing())
            return true;
    }
    return false;
}

}  // namespace

MorvikFormScreen::MorvikFormScreen(const QString& interfaceFile, QObject* parent)
    : platform::ViewController(interfaceFile, parent)
{
}

void MorvikFormScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_navBar = outlet<QWidget>("navBar");
    m_navItem = outlet<QLabel>("navItem");
    m_backButton = outlet<QPushButton>("backButton");
    m_subLabel = outlet<QLabel>("subLabel");
    m_canvas = outlet<QWidget>("canvas");
    if (m_backButton) {
        m_backButton->setText(platform::localized("Back"));
        // The virtual call is resolved at the click, so it reaches the subclass; with this as
        // context the connection ends with the screen.
        connect(m_backButton, &QPushButton::clicked, this, [this] { navigationHeaderTapped(); });
    }
    if (m_subLabel)
        m_subLabel->setText(platform::localized("mobile timelapse gallery"));
    view()->setStyleSheet(QString::fromLatin1(formStyle));
    // Lets a QWidget subclass without painting of its own show the background from the style
    // sheet.
    view()->setAttribute(Qt::WA_StyledBackground, true);
    view()->installEventFilter(this);
}

void MorvikFormScreen::setUpForm(const QList<QLineEdit*>& fields, const char* title)
{
    if (m_navItem)
        m_navItem->setText(platform::localized(title));
    // A second call replaces the order instead of adding to it. Null fields are left out, so
    // Return passes straight to the next one that exists.
    m_fields.clear();
    for (QLineEdit* field : fields) {
        if (!field)
            continue;
        m_fields.append(field);
        field->installEventFilter(this);
    }
}

void MorvikFormScreen::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The view may have got its size before the event filter was watching, so the layout is not
    // left to the next resize.
    layoutForWindow();
}

void MorvikFormScreen::limitLength(QLineEdit* field, int limit)
{
    // setValidator takes no ownership; as the validator's parent, the field frees it.
    if (field)
        field->setValidator(new LengthLimit(limit, field));
}

void MorvikFormScreen::setPlaceholders(std::initializer_list<std::pair<QLineEdit*, const char*>> placeholders)
{
    for (const auto& [field, text] : placeholders) {
        if (field)
            field->setPlaceholderText(platform::localized(text));
    }
}

void MorvikFormScreen::place(QWidget* control, QPoint origin, int width, int height)
{
    if (!control)
        return;
    // A negative width or height keeps the present one: place(control, {0, 10}, 200) moves it,
    // makes it 200 wide and leaves its height.
    control->setGeometry(origin.x(), origin.y(), width < 0 ? control->width() : width,
                         height < 0 ? control->height() : height);
}

void MorvikFormScreen::resignActiveField()
{
    if (QLineEdit* field = m_activeField) {
        // Cleared before clearFocus(), which sends FocusOut through eventFilter at once; whatever
        // reacts to that already finds no active field.
        m_activeField = nullptr;
        field->clearFocus();
    }
}

void MorvikFormScreen::layoutForWindow()
{
    QWidget* screen = view();
    const bool portrait = platform::isPortrait(platform::orientationForSize(screen->size()));
    if (m_navBar) {
        m_navBar->setGeometry(0, 0, screen->width(), barHeight);
        // The canvas starts at y 0 too, so its top 44 pixels lie beneath the bar, which has to be
        // in front.
        m_navBar->raise();
    }
    if (m_canvas) {
        // In a window 800 wide the landscape canvas starts at (800 - 480) / 2 = 160; in one 300
        // wide the portrait canvas would start at -10 and is held at 0.
        const QSize size = portrait ? portraitCanvas : landscapeCanvas;
        // Centred across, under the bar: a form reads from the top.
        m_canvas->setGeometry(std::max(0, (screen->width() - size.width()) / 2), 0, size.width(), size.height());
        if (m_subLabel)
            place(m_subLabel, {0, m_subLabel->y()}, size.width());
    }
    // Comes last, so a subclass can rely on the canvas having its size for this shape.
    placeControls(portrait);
}

bool MorvikFormScreen::goBack()
{
    navigationHeaderTapped();
    return true;
}

void MorvikFormScreen::returnPressed(QLineEdit* field)
{
    fieldReturned(field);
    // With three fields, Return in index 0 moves to index 1, and in index 2 calls
    // lastFieldReturned. A field not in the list gives -1 and ends there too. The Tab reason makes
    // the next field select its text, as the Tab key would.
    const qsizetype index = m_fields.indexOf(field);
    if (index >= 0 && index + 1 < m_fields.size())
        m_fields.at(index + 1)->setFocus(Qt::TabFocusReason);
    else
        lastFieldReturned();
}

bool MorvikFormScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The view still handles its own events, since false is returned for all but an Escape that
    // was used to go back.
    if (watched == view()) {
        if (event->type() == QEvent::Resize)
            layoutForWindow();
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                 !panelShownOver(view())) {
            navigationHeaderTapped();
            return true;
        }
        return false;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !m_fields.contains(field))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        m_activeField = field;
        break;
    case QEvent::FocusOut:
        // Another window taking the focus for a while does not end the editing.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && m_activeField == field)
            m_activeField = nullptr;
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Swallowed here, these keys neither act on the form nor travel up to the view; other keys
        // still reach the field.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && panelShownOver(view()))
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            returnPressed(field);
            return true;
        }
        if (key == Qt::Key_Escape) {
            navigationHeaderTapped();
            // Consuming Escape matters: a line edit passes it on to its parents, and the view's
            // branch above would go back a second time.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
