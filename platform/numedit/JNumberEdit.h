#pragma once
// TJNumberEdit: the line edit under the numeric edits. It holds the value it
// last accepted and shows it in its display format; typed text becomes the
// value when the edit loses the keyboard focus or on Return. Text that is no
// number, or a number outside the accepted range, is answered with a message
// box of the edit's own and the edit shows its last accepted value again.
// Numbers are shown and read with "." and "," whatever the desktop's locale.
#include "NumberFormat.h"

#include <QLineEdit>

class TJNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TJNumberEdit(QWidget* parent = nullptr);

    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format);

    // Takes the text as the value now, as leaving the edit does, however it
    // got there. Answers false, after the message, when the text was
    // refused; true when it was taken or the edit still shows its value.
    bool AcceptText();

protected:
    double AcceptedValue() const { return FValue; }
    // Rounds to Decimals places and shows the value; non-finite values are
    // ignored. The accepted range does not apply to values set by the program.
    void SetAcceptedValue(double value);

    int DecimalPlaces() const { return FDecimals; }
    void SetDecimalPlaces(int decimals);

    // Typed values outside [min, max] (after rounding) are refused.
    void SetRange(double min, double max);
    void ClearRange();
    bool HasRange() const { return FHasRange; }
    bool InRange(double value) const;
    // Typed values with decimals other than zeros are refused.
    void SetWholeNumbersOnly(bool on) { FWholeNumbers = on; }

    // Shows `message` for the typed text `typed`, then the accepted value.
    void Refuse(const QString& message, bool later = false);
    QString RangeMessage(const QString& typed) const;

    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool TakeText(bool messageLater);
    void ShowValue();

    // Shown as FFormat.format(FValue); any other text is the user's.
    double FValue = 0;
    int FDecimals = 2;
    QString FDisplayFormat = QStringLiteral("#,##0.##");
    numedit::PictureFormat FFormat{FDisplayFormat, FDecimals};
    bool FHasRange = false;
    double FMin = 0;
    double FMax = 0;
    bool FWholeNumbers = false;
};
