#include "frxRender.h"

#include "WholeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// A saved PDF has no printer: its bars lie on whole dots of a 1/1200 inch
// grid, fine enough for any label printer it may be printed on later.
constexpr int kPdfResolution = 1200;
constexpr double kPointsPerMm = 72.0 / 25.4;

struct PagePoints {
    double width = 0;
    double height = 0;
};

QPDFObjectHandle pdfReal(double v)
{
    return QPDFObjectHandle::newReal(v, 4, true);
}

// Qt's writer gives every page a box of whole points, with the content
// hanging from its top edge. Each page gets its exact box [0 0 w h]
// instead, and its content moves down by what the whole points added.
QByteArray withExactPageBoxes(const QByteArray& qtPdf, const std::vector<PagePoints>& pages)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("labels", qtPdf.constData(), static_cast<size_t>(qtPdf.size()));
    std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
    if (all.size() != pages.size())
        throw std::runtime_error("PDF export: unexpected number of pages");
    for (size_t i = 0; i < all.size(); ++i) {
        QPDFObjectHandle page = all[i].getObjectHandle();
        const QPDFObjectHandle::Rectangle old = all[i].getMediaBox().getArrayAsRectangle();
        const double drop = (old.ury - old.lly) - pages[i].height;
        if (drop != 0) {
            const std::string shift = "1 0 0 1 0 " + pdfReal(-drop).unparse() + " cm\n";
            all[i].addPageContents(QPDFObjectHandle::newStream(&pdf, shift), true);
        }
        QPDFObjectHandle box = QPDFObjectHandle::newArray(
            {pdfReal(0), pdfReal(0), pdfReal(pages[i].width), pdfReal(pages[i].height)});
        page.replaceKey("/MediaBox", box);
        for (const char* key : {"/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"})
            if (page.hasKey(key))
                page.replaceKey(key, box.shallowCopy());
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                      static_cast<qsizetype>(out->getSize()));
}

// The finished file goes to disk in one step; an existing file is replaced
// only once the new one is complete.
void writePdfFile(const QString& fileName, const QByteArray& pdf)
{
    const TFileStatus saved = SaveWholeFile(QFile::encodeName(fileName).toStdString(),
                                            std::string_view(pdf.constData(), size_t(pdf.size())));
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
    writePdfFile(fileName, withExactPageBoxes(pdf, sizes));
}
