#pragma once
// TJFloatEdit: a numeric edit for floating-point values. Value is the value it
// last accepted, rounded to Decimals places (ties to even) and shown in
// DisplayFormat ("#,##0.##", "#,0.0", "0", ...).
//
// In a Designer form: a custom widget extending QLineEdit with this header,
// its settings as properties with stdset="0", Decimals before Value (setting
// Decimals rounds the value held).
#include "JNumberEdit.h"

class TJFloatEdit : public TJNumberEdit {
    Q_OBJECT
    // Settable from Designer forms (as properties with stdset="0").
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    explicit TJFloatEdit(QWidget* parent = nullptr);

    double Value() const { return AcceptedValue(); }
    void SetValue(double value) { SetAcceptedValue(value); }

    int Decimals() const { return DecimalPlaces(); }
    void SetDecimals(int decimals) { SetDecimalPlaces(decimals); }

    // Typed values outside [min, max] are refused with a message; see
    // numedit::rangeForScaledInt64 for values that are stored scaled.
    void SetAcceptedRange(double min, double max) { SetRange(min, max); }
    void ClearAcceptedRange() { ClearRange(); }

    // The value the text stands for now, focus left or not: the text read as
    // a plain decimal number ("." before the decimals, no group separator, not
    // rounded). A text that does not read so (empty, grouped as "1,234.5", or
    // no number) gives the last accepted value. A number outside the accepted
    // range is refused with the edit's message and gives the last accepted
    // value too.
    double CurrentValue();
};
