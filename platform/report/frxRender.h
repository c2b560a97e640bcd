#pragma once
// Output of report pages: one paint routine serves the preview, images, the
// printer and PDF files alike.
#include "frxClass.h"

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

// Dots per report unit on a device of the given resolution, chosen so that
// the paper's width in millimetres maps exactly onto the device.
long double frxDotsPerUnit(long double dpi);

// Size of the whole paper in whole dots at the given resolution.
QSize frxPageSizeDots(const TfrxReportPage& page, long double dpi);

// Paints each object of one page in its place on paper that the device
// already shows as white, clipped to the paper. The painter works in device
// dots with the paper's top-left corner at the origin.
// Bars are laid on whole dots, so their ratio survives any resolution, where
// that keeps them near their true width and on the paper; below a dot per
// unit (a zoomed-out preview) they keep their exact width, smoothed.
void frxPaintPage(TfrxReportPage& page, QPainter& painter, long double dotsPerUnit);

// The page as an image of the given resolution (the image records it).
QImage frxRenderPage(TfrxReportPage& page, int dpi);

// Writes pages fromPage..toPage (1-based; toPage 0 for the last) of the
// report to a PDF file, each page at its own size (exact to 1/100 mm, every
// page box [0 0 W H]); the bars lie on a 1/1200 inch grid.
// Throws std::runtime_error when there is no page to write or the file
// cannot be written; an existing file is replaced only once the new one is
// complete.
void frxSaveToPdf(TfrxReport& report, const QString& fileName, int fromPage = 1, int toPage = 0);
