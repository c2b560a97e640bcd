#include "LabeledEdit.h"

#include <limits>

TLabeledEdit::TLabeledEdit(QWidget* parent)
    : QLineEdit(parent)
    , TJLabelHost(this)
{
    // Stored texts have no length limit; QLineEdit would cut them at 32767.
    setMaxLength(std::numeric_limits<int>::max());
}
