#pragma once
// Printing from the preview as a user does: the print dialog answered with OK.
#include <QString>
#include <QStringList>

class TfrxPreviewForm;

// Runs the preview's Print command and accepts its print dialog, first
// choosing `queue` in the dialog's printer list unless it is empty (the
// dialog's own choice then stands). Answers the printer the dialog printed to.
QString PrintThroughDialog(TfrxPreviewForm& preview, const QString& queue = {});

// The PDF files in a folder, by name.
QStringList PdfFiles(const QString& dir);
