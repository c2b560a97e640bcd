#pragma once
// The label options for 12 mm tape.
#include "uOptions_BarCode.h"

class TOptions_BarCode12mm : public TOptions_BarCode {
    Q_OBJECT
public:
    explicit TOptions_BarCode12mm(QWidget* owner = nullptr);

    // Asks for the label options and prints the items of the ID list (decimal
    // IDs joined by commas): 1 after the preview, 2 when cancelled, 3 when
    // none of the items was found.
    static int Execute(const QString& IDs);
};
