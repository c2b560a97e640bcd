#include "JNumberEdit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

TJNumberEdit::TJNumberEdit(QWidget* parent)
    : QLineEdit(parent)
{
    ShowValue();
}

void TJNumberEdit::SetDisplayFormat(const QString& format)
{
    FDisplayFormat = format;
    FFormat = numedit::PictureFormat(FDisplayFormat, FDecimals);
    ShowValue();
}

void TJNumberEdit::SetDecimalPlaces(int decimals)
{
    FDecimals = std::clamp(decimals, 0, 20);
    FFormat = numedit::PictureFormat(FDisplayFormat, FDecimals);
    FValue = numedit::roundToDecimals(FValue, FDecimals);
    ShowValue();
}

void TJNumberEdit::SetAcceptedValue(double value)
{
    if (!std::isfinite(value))
        return;
    FValue = numedit::roundToDecimals(value, FDecimals);
    if (FValue == 0)
        FValue = 0; // no "-0" held
    ShowValue();
}

void TJNumberEdit::SetRange(double min, double max)
{
    FHasRange = true;
    FMin = std::min(min, max);
    FMax = std::max(min, max);
}

void TJNumberEdit::ClearRange()
{
    FHasRange = false;
}

bool TJNumberEdit::InRange(double value) const
{
    return std::isfinite(value) && (!FHasRange || (value >= FMin && value <= FMax));
}

bool TJNumberEdit::AcceptText()
{
    return TakeText(false);
}

bool TJNumberEdit::TakeText(bool messageLater)
{
    // Whatever put the text there (keys, paste, drop, an assistive tool
    // setting it through the accessibility interface, which leaves it
    // unmarked as modified), text other than the shown value is taken.
    if (text() == FFormat.format(FValue))
        return true;
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        Refuse(QStringLiteral("Please enter a number."), messageLater);
        return false;
    }
    const auto number = numedit::readDecimal(typed, FFormat.grouping());
    if (!number) {
        Refuse(QStringLiteral("\"%1\" is not a valid number.").arg(typed), messageLater);
        return false;
    }
    if (FWholeNumbers && !number->fraction.empty()) {
        Refuse(QStringLiteral("\"%1\" is not a whole number.").arg(typed), messageLater);
        return false;
    }
    const auto value = numedit::roundDecimal(*number, FDecimals).toDouble();
    if (!value || !InRange(*value)) {
        Refuse(RangeMessage(typed), messageLater);
        return false;
    }
    SetAcceptedValue(*value);
    return true;
}

QString TJNumberEdit::RangeMessage(const QString& typed) const
{
    if (!FHasRange)
        return QStringLiteral("\"%1\" is too large a number.").arg(typed);
    return QStringLiteral("\"%1\" is out of range. Enter a number from %2 to %3.")
        .arg(typed, FFormat.format(FMin), FFormat.format(FMax));
}

void TJNumberEdit::Refuse(const QString& message, bool later)
{
    // Restoring the text first clears the modified flag, so a focus change caused by the message
    // box finds nothing to take.
    ShowValue();
    const auto show = [this, message] {
        QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), message);
    };
    // With the edit as context object, the pending message is dropped if the edit is destroyed
    // first.
    if (later)
        QTimer::singleShot(0, this, show);
    else
        show();
}

void TJNumberEdit::ShowValue()
{
    setText(FFormat.format(FValue));
}

void TJNumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a context menu is not leaving the edit:
    // the typed text stays for when the user comes back. A message box opened
    // inside a focus change would upset it, so that message comes afterwards.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        TakeText(true);
}

void TJNumberEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!TakeText(false)) {
            // The refused key stops here, so returnPressed is not emitted and the key does not
            // reach a dialog's default button.
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
