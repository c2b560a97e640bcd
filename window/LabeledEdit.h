#pragma once
// TLabeledEdit: a one-line edit with its caption label to the left. The form
// places the edit; the label follows it at LabelSpacing pixels and is the
// edit's buddy.
#include "JEditLabel.h"

#include <QLineEdit>

class TLabeledEdit : public QLineEdit, public TJLabelHost {
    Q_OBJECT
    // Settable from Designer forms (as properties with stdset="0").
    Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TLabeledEdit(QWidget* parent = nullptr);
};
