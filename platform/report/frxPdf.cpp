#include "frxRender.h"

#include "WholeFiles.h"
#include "frxPdfBoxes.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// A saved PDF has no printer: its bars lie on whole dots of a 1/1200 inch
// grid, fine enough for any label printer it may be printed on later.
constexpr int kPdfResolution = 1200;
constexpr double kPointsPerMm = 72.0 / 25.4;

// The finished file goes to disk in one step; an existing file is replaced
// only once the new one is complete.
void writePdfFile(const QString& fileName, std::string_view pdf)
{
    const TFileStatus saved = SaveWholeFile(QFile::encodeName(fileName).toStdString(), pdf);
    if (!saved.Ok())
        throw std::runtime_error("Cannot write \"" + fileName.toStdString() + "\": " + saved.Reason);
}

} // namespace

void frxSaveToPdf(TfrxReport& report, const QString& fileName, int fromPage, int toPage)
{
    const int first = std::max(1, fromPage) - 1;
    const int last = (toPage <= 0 ? report.PagesCount() : std::min(toPage, report.PagesCount())) - 1;
    QByteArray pdf;
    pdf.reserve(4096 + static_cast<qsizetype>(report.PagesCount()) * 2048);
    std::vector<PagePoints> sizes;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("stock"));
        QPainter painter;
        for (int i = first; i <= last; ++i) {
            TfrxReportPage& page = report.Pages(i);
            const PagePoints exact{static_cast<double>(page.PaperWidth()) * kPointsPerMm,
                                   static_cast<double>(page.PaperHeight()) * kPointsPerMm};
            // Laid out on whole points rounded up, so nothing is cut before
            // the exact box is set.
            const QSizeF whole(std::ceil(exact.width), std::ceil(exact.height));
            const QPageLayout layout(QPageSize(whole, QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF());
            if (!writer.setPageLayout(layout))
                throw std::runtime_error("PDF export: page size not accepted");
            if (!painter.isActive()) {
                if (!painter.begin(&writer))
                    throw std::runtime_error("PDF export: cannot start the document");
            } else if (!writer.newPage()) {
                throw std::runtime_error("PDF export: cannot add a page");
            }
            sizes.push_back(exact);
            frxPaintPage(page, painter, frxDotsPerUnit(kPdfResolution));
        }
        if (painter.isActive())
            painter.end();
    }
    if (sizes.empty())
        throw std::runtime_error("PDF export: the report has no pages");
    writePdfFile(fileName, PdfWithExactPageBoxes(std::string_view(pdf.constData(), size_t(pdf.size())), sizes));
}
