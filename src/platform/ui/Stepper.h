#pragma once

#include <QWidget>

class QToolButton;

namespace platform {

// A pair of minus and plus buttons that step a whole-number value between a minimum
// and a maximum; holding a button repeats the step. At either end the value stays.
class Stepper : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimumValue READ minimumValue WRITE setMinimumValue)
    Q_PROPERTY(int maximumValue READ maximumValue WRITE setMaximumValue)
    Q_PROPERTY(int stepValue READ stepValue WRITE setStepValue)
public:
    explicit Stepper(QWidget* parent = nullptr);

    int value() const;
    // Clamped to the range; emits nothing.
    void setValue(int value);
    int minimumValue() const;
    void setMinimumValue(int minimum);
    int maximumValue() const;
    void setMaximumValue(int maximum);
    void setRange(int minimum, int maximum);
    int stepValue() const;
    void setStepValue(int step);

    QToolButton* decrementButton() const;
    QToolButton* incrementButton() const;

signals:
    // After each step a button made.
    void valueChanged(int value);
    // When a button is let go: the end of a change.
    void changeFinished(int value);

private:
    void step(int direction);

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_step = 1;
    QToolButton* m_decrement;
    QToolButton* m_increment;
};

}  // namespace platform
