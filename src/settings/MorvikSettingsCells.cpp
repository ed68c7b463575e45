#include "settings/MorvikSettingsCells.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "platform/ui/ClockAnimation.h"

namespace {

QColor whiteLevel(double level)
{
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
    for (QWidget* parent = field ? field->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* cell = qobject_cast<MorvikSettingsNumberCell*>(parent))
            return cell;
    }
    return nullptr;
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
    m_checkImage = path;
    selectedView()->setPixmap(QPixmap(path));
}

QString MorvikSettingsDetailsCell::checkImage() const
{
    return m_checkImage;
}
