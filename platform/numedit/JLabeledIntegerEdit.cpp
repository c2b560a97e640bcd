/*
 * Restricts the number edit to whole int values.
 */
#include "JLabeledIntegerEdit.h"

#include <limits>

TJLabeledIntegerEdit::TJLabeledIntegerEdit(QWidget* parent)
    : TJNumberEdit(parent)
    , TJLabelHost(this)
{
    SetDecimalPlaces(0);
    SetWholeNumbersOnly(true);
    // A double holds each int exactly, so both bounds are precise.
    SetRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SetDisplayFormat(QStringLiteral("0"));
}
