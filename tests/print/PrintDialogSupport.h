#pragma once
// Printing from the preview as a user does: the print dialog answered with OK.
#include <QString>
#include <QStringList>

#include <functional>

class QPrintDialog;
class TfrxPreviewForm;

// Runs the preview's Print command and accepts its print dialog, first
// choosing `queue` in the dialog's printer list unless it is empty (the
// dialog's own choice then stands) and then running `choose` on the dialog
// when given. Answers the printer the dialog printed to.
QString PrintThroughDialog(TfrxPreviewForm& preview, const QString& queue = {},
                           const std::function<void(QPrintDialog*)>& choose = {});

// In the print dialog's printer properties, picks `choice` for the driver
// option shown as `option` (its label, such as "Output Resolution") and
// confirms them. False when the dialog offers no such option or choice.
bool ChooseDriverOption(QPrintDialog* dialog, const QString& option, const QString& choice);

// The PDF files in a folder, by name.
QStringList PdfFiles(const QString& dir);
