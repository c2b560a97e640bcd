#pragma once
// TJLabeledFloatEdit: a TJFloatEdit with its caption label to the left.
#include "JEditLabel.h"
#include "JFloatEdit.h"

class TJLabeledFloatEdit : public TJFloatEdit, public TJLabelHost {
    Q_OBJECT
    Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TJLabeledFloatEdit(QWidget* parent = nullptr);
};
