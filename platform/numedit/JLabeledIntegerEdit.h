#pragma once
// TJLabeledIntegerEdit: a numeric edit for whole numbers (an int Value, display
// format "0" unless set otherwise) with its caption label to the left. Typed
// text with decimals other than zeros, or outside the int range or the
// accepted range, is refused with the edit's message.
#include "JEditLabel.h"
#include "JNumberEdit.h"

class TJLabeledIntegerEdit : public TJNumberEdit, public TJLabelHost {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TJLabeledIntegerEdit(QWidget* parent = nullptr);

    int Value() const { return static_cast<int>(AcceptedValue()); }
    void SetValue(int value) { SetAcceptedValue(value); }

    // Within the int range; min and max are swapped when given the wrong way.
    void SetAcceptedRange(int min, int max) { SetRange(min, max); }
};
