/*
 * Builds the edit first, then hands it to its label host.
 */
#include "JLabeledFloatEdit.h"

TJLabeledFloatEdit::TJLabeledFloatEdit(QWidget* parent)
    : TJFloatEdit(parent)
    , TJLabelHost(this)
{
}
