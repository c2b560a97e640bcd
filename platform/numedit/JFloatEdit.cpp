/*
 * Reads the typed text on demand without accepting it.
 */
#include "JFloatEdit.h"

TJFloatEdit::TJFloatEdit(QWidget* parent)
    : TJNumberEdit(parent)
{
}

double TJFloatEdit::CurrentValue()
{
    const auto number = numedit::readDecimal(text(), false);
    if (!number)
        return Value();
    const auto value = number->toDouble();
    if (!value || !InRange(*value)) {
        Refuse(RangeMessage(text().trimmed()));
        // Refuse does not change the accepted value.
        return Value();
    }
    return *value;
}
