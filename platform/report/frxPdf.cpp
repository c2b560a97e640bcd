#include "frxRender.h"

#include "WholeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kPdfResolution = 1200;
constexpr long double kPointsPerMm = 72.0L / 25.4L;

struct PagePoints {
    long double width = 0;
    long double height = 0;
};

QByteArray pdfNumber(long double v)
{
    QByteArray s = QByteArray::number(static_cast<double>(v), 'f', 4);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s == "-0" ? QByteArray("0") : s;
}

// Qt's writer gives every page a box of whole points. Each page was laid out
// on a box rounded up, with the content hanging from its top edge, so the
// exact box is its upper-left part: [0, H - h, w, H]. The new numbers are
// never longer than Qt's ("%f" with six decimals), so they are padded with
// blanks in place and every byte offset in the file stays valid.
void setExactPageBoxes(QByteArray& pdf, const std::vector<PagePoints>& pages)
{
    static const QByteArray key("/MediaBox [");
    qsizetype from = 0;
    for (const PagePoints& page : pages) {
        const qsizetype at = pdf.indexOf(key, from);
        if (at < 0)
            throw std::runtime_error("PDF export: page box not found");
        const qsizetype start = at + key.size();
        const qsizetype end = pdf.indexOf(']', start);
        const QList<QByteArray> old = pdf.mid(start, end - start).simplified().split(' ');
        if (end < 0 || old.size() != 4)
            throw std::runtime_error("PDF export: unexpected page box");
        bool ok = false;
        const long double boxHeight = old[3].toDouble(&ok);
        if (!ok)
            throw std::runtime_error("PDF export: unexpected page box");

        QByteArray exact = "0 " + pdfNumber(boxHeight - page.height) + ' ' +
                           pdfNumber(page.width) + ' ' + pdfNumber(boxHeight);
        const qsizetype room = end - start;
        if (exact.size() > room)
            throw std::runtime_error("PDF export: page box does not fit");
        exact.append(QByteArray(room - exact.size(), ' '));
        pdf.replace(start, room, exact);
        from = end;
    }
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
            const PagePoints exact{page.PaperWidth() * kPointsPerMm,
                                   page.PaperHeight() * kPointsPerMm};
            const QSizeF whole(std::ceil(static_cast<double>(exact.width)),
                               std::ceil(static_cast<double>(exact.height)));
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
    setExactPageBoxes(pdf, sizes);

    const TFileStatus saved = SaveWholeFile(QFile::encodeName(fileName).toStdString(),
                                            std::string_view(pdf.constData(), size_t(pdf.size())));
    if (!saved.Ok())
        throw std::runtime_error("Cannot write \"" + fileName.toStdString() + "\": " + saved.Reason);
}
