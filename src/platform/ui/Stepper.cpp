/*
 * Joins two auto-repeating buttons to one clamped integer. A click goes through step to setValue,
 * and valueChanged follows only if the number really moved. Setters called from code change the
 * value silently, and the range setters push the opposite bound along so that the minimum stays at
 * or below the maximum.
 */
#include "platform/ui/Stepper.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>
#include <utility>


namespace platform {
namespace {

QToolButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

}  // namespace

Stepper::Stepper(QWidget* parent)
    : QWidget(parent),
      m_decrement(makeButton(QStringLiteral("\u2212"), "decrementButton", this)),
      m_increment(makeButton(QStringLiteral("+"), "incrementButton", this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_decrement);
    layout->addWidget(m_increment);
    for (auto [button, direction] : {std::pair(m_decrement, -1), std::pair(m_increment, 1)}) {
        // step comes first, so valueChanged precedes changeFinished. Letting go at an end of the
        // range still emits changeFinished, though the value did not move.
        connect(button, &QToolButton::clicked, this, [this, button = button, direction = direction] {
            step(direction);
            // Auto-repeat clicks while the button is held; the click of the let-go
            // comes with the button up.
            if (!button->isDown())
                emit changeFinished(m_value);
        });
    }
}

int Stepper::value() const
{
    return m_value;
}

void Stepper::setValue(int value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
}

int Stepper::minimumValue() const
{
    return m_minimum;
}

void Stepper::setMinimumValue(int minimum)
{
    // A minimum above the maximum lifts the maximum too: 120 on a range of 0 to 100 gives 120 to
    // 120.
    setRange(minimum, std::max(minimum, m_maximum));
}

int Stepper::maximumValue() const
{
    return m_maximum;
}

void Stepper::setMaximumValue(int maximum)
{
    setRange(std::min(m_minimum, maximum), maximum);
}

void Stepper::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp in setValue needs ordered bounds, so both are settled before the value is clamped
    // again.
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
}

int Stepper::stepValue() const
{
    return m_step;
}

void Stepper::setStepValue(int step)
{
    m_step = std::max(1, step);
}

QToolButton* Stepper::decrementButton() const
{
    return m_decrement;
}

QToolButton* Stepper::incrementButton() const
{
    return m_increment;
}

void Stepper::step(int direction)
{
    const int before = m_value;
    // With a maximum of 100, value 98 and step 5, 103 is clamped to 100 and reported; the next
    // click changes nothing and emits no valueChanged.
    setValue(m_value + direction * m_step);
    if (m_value != before)
        emit valueChanged(m_value);
}

}  // namespace platform
