/*
 * Finds the parts of the settings rows by outlet name and fits their texts to the room there is.
 * In number rows the titles give way to the field; in string rows the value takes its place first
 * and the title gets the rest. A tap on a string row also runs a short background flash, whose
 * colours go through setBgColor().
 */
#include "settings/MorvikSettingsCells.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "platform/ui/ClockAnimation.h"

namespace {

QColor whiteLevel(double level)
{
    // Equal parts of red, green and blue make a grey between 0 (black) and 1 (white); 0.26 becomes
    // #424242.
    return QColor::fromRgbF(float(level), float(level), float(level));
}

}  // namespace

QLabel* MorvikSettingsHeaderCell::titleLabel() const
{
    return requireOutlet<QLabel>("titleLabel");
}

QLabel* MorvikSettingsNumberCell::titleLabel() const
{
    return requireOutlet<QLabel>("titleLabel");
}

QLabel* MorvikSettingsNumberCell::subTitleLabel() const
{
    return requireOutlet<QLabel>("subTitleLabel");
}

QLineEdit* MorvikSettingsNumberCell::valueField() const
{
    return requireOutlet<QLineEdit>("valueField");
}

QString MorvikSettingsNumberCell::cellKey() const
{
    return m_cellKey;
}

void MorvikSettingsNumberCell::setCellKey(const QString& key)
{
    m_cellKey = key;
}

MorvikSettingsNumberCell* MorvikSettingsNumberCell::containing(const QWidget* field)
{
    // The search starts at the field's parent and stops at the nearest number cell. A null field
    // skips the loop and gives null.
    for (QWidget* parent = field ? field->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* cell = qobject_cast<MorvikSettingsNumberCell*>(parent))
            return cell;
    }
    return nullptr;
}

namespace {
constexpr int textGap = 8;  // between a title and what follows it

// The width the label had when first laid out: the most it is ever given.
int drawnWidth(QLabel* label)
{
    // The width is kept on the label itself, because later layouts narrow the label and its
    // current width no longer tells the first one. A label first 200 wide and then cut to 120
    // still yields 200, so it can grow again. The first call must come before the label's width is
    // changed.
    const char* const key = "drawnWidth";
    if (!label->property(key).isValid())
        label->setProperty(key, label->width());
    return label->property(key).toInt();
}

// Ends the label before `limit` (a cell's x), never wider than `most`.
void endBefore(QLabel* label, int limit, int most)
{
    QRect frame = label->geometry();
    // With x 10 and limit 200 there is room for 200 - 8 - 10 = 182. A label past the limit gets 0,
    // not a negative width.
    frame.setWidth(std::max(0, std::min(most, limit - textGap - frame.x())));
    label->setGeometry(frame);
}
}  // namespace

void MorvikSettingsNumberCell::layoutSubviews()
{
    QLabel* title = titleLabel();
    QLabel* subTitle = subTitleLabel();
    const int limit = valueField()->x();
    // A title alone may take up to titleWidth; with a sub-title it gets just its text's width, so
    // that the sub-title follows closely. isHidden() tells of an explicit hide, so it also works
    // before the row is on screen.
    endBefore(title, limit, subTitle->isHidden() ? titleWidth : title->sizeHint().width());
    if (!subTitle->isHidden()) {
        QRect frame = subTitle->geometry();
        frame.moveLeft(title->x() + title->width() + subTitleGap);
        subTitle->setGeometry(frame);
        endBefore(subTitle, limit, drawnWidth(subTitle));
    }
}

void MorvikSettingsStringCell::layoutSubviews()
{
    QLabel* value = valueLabel();
    QRect frame = value->geometry();
    // QRect::right() is left + width - 1, hence the + 1 below. A value from 100 to 179 whose text
    // needs 50 starts at 130 and still ends at 179.
    const int right = frame.right();
    frame.setLeft(right + 1 - std::min(drawnWidth(value), value->sizeHint().width()));
    value->setGeometry(frame);
    // This comes last, as the title ends before the value's new left edge.
    endBefore(titleLabel(), value->x(), drawnWidth(titleLabel()));
}

MorvikSettingsStringCell::MorvikSettingsStringCell(QWidget* parent) : TableViewCell(parent)
{
    connect(this, &TableViewCell::tapped, this, &MorvikSettingsStringCell::flash);
}

QLabel* MorvikSettingsStringCell::titleLabel() const
{
    return requireOutlet<QLabel>("titleLabel");
}

QLabel* MorvikSettingsStringCell::valueLabel() const
{
    return requireOutlet<QLabel>("valueLabel");
}

QWidget* MorvikSettingsStringCell::bgView() const
{
    return requireOutlet<QWidget>("bgView");
}

QColor MorvikSettingsStringCell::bgColor() const
{
    return m_bgColor;
}

void MorvikSettingsStringCell::awakeFromInterfaceFile()
{
    TableViewCell::awakeFromInterfaceFile();
    setBgColor(whiteLevel(restingWhite));
}

void MorvikSettingsStringCell::flash()
{
    // Up, held, then down again: evenly spaced key values, one per 0.1 s.
    static_assert(flashInDuration == 0.1 && flashHold == 0.2 && flashOutDuration == 0.1);
    const QColor lit = whiteLevel(flashWhite);
    // The former flash is deleted first so that it can't go on setting colours against the new
    // one. The new flash starts from the present colour, so a second tap during a flash causes no
    // jump. The pointer is a QPointer and reads null if the animation is already gone.
    delete m_flash;
    m_flash = platform::ClockAnimation::animate(
        this, flashInDuration + flashHold + flashOutDuration, {bgColor(), lit, lit, lit, whiteLevel(restingWhite)},
        [this](const QVariant& value) { setBgColor(value.value<QColor>()); });
}

void MorvikSettingsStringCell::setBgColor(const QColor& color)
{
    // A style sheet, as the screens' own sheet would override a palette.
    m_bgColor = color;
    bgView()->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
}

QLabel* MorvikSettingsDetailsCell::titleLabel() const
{
    return requireOutlet<QLabel>("titleLabel");
}

QLabel* MorvikSettingsDetailsCell::selectedView() const
{
    return requireOutlet<QLabel>("selectedView");
}

void MorvikSettingsDetailsCell::setCheckImage(const QString& path)
{
    // The path is kept because a pixmap doesn't know its file, and checkImage() returns it. A file
    // that can't be loaded gives a null pixmap, and the mark stays blank.
    m_checkImage = path;
    selectedView()->setPixmap(QPixmap(path));
}

QString MorvikSettingsDetailsCell::checkImage() const
{
    return m_checkImage;
}
