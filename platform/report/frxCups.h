#pragma once
// What CUPS says about the printer a job goes to.
#include <QString>

class QPrinter;

// The resolution across the paper, in dots per inch, at which the printer
// chosen on `printer` prints: the user's choice in the print dialog where
// the driver offers one, else the queue's saved options, else the queue's
// default (printer-resolution-default, which CUPS takes from the driver
// file's DefaultResolution). 0 when CUPS does not say.
int frxPrinterResolution(QPrinter& printer);

// Parses an IPP or PPD resolution text ("300dpi", "300x600dpi", "118dpcm")
// into dots per inch across; 0 when it is none.
int frxParseResolution(const char* text);

// Qt's CUPS print engine hands each finished job to CUPS and keeps the
// answer to itself; this reads it back after the job's painter has ended.
// The scheduler's message when it refused the job, else empty.
QString frxLastJobRefusal();
