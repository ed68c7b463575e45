/*
 * Passes each edited text to the settings helper, never answering Intermediate.
 */
#include "settings/NumberFieldValidator.h"

#include "settings/MorvikSettingsHelper.h"

QValidator::State NumberFieldValidator::validate(QString& input, int&) const
{
    return MorvikSettingsHelper::acceptsNumberText(input) ? Acceptable : Invalid;
}
