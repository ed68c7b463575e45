#pragma once

#include <QValidator>

// Number fields (the settings list's, the capture interval panel's) take a change only when the text afterwards is at
// most five characters long; a longer paste is refused whole. Every shorter text is
// acceptable, so the field ends its editing whatever was typed (bounds come then).
class NumberFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
