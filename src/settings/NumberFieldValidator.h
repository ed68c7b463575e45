#pragma once

#include <QValidator>

// The settings list's number fields take a change only when the text afterwards is at
// most five characters long; a longer paste is refused whole. Every shorter text is
// acceptable, so the field ends its editing whatever was typed (bounds come then).
class NumberFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
