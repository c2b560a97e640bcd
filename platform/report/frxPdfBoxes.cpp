/*
 * Gives each page of a finished PDF its exact size and shifts its content to match. The bytes are
 * parsed in memory, pages and sizes are paired by index, and a rewritten document is returned.
 */
#include "frxPdfBoxes.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <stdexcept>

namespace {

QPDFObjectHandle pdfReal(double v)
{
    return QPDFObjectHandle::newReal(v, 4, true);
}

} // namespace

std::string PdfWithExactPageBoxes(std::string_view qtPdf, const std::vector<PagePoints>& pages)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // The parser reads from the caller's bytes without copying them, so they must stay alive until
    // the writer is done.
    pdf.processMemoryFile("labels", qtPdf.data(), qtPdf.size());
    std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
    if (all.size() != pages.size())
        throw std::runtime_error("PDF export: unexpected number of pages");
    for (size_t i = 0; i < all.size(); ++i) {
        QPDFObjectHandle page = all[i].getObjectHandle();
        const QPDFObjectHandle::Rectangle old = all[i].getMediaBox().getArrayAsRectangle();
        // A 50 mm high page is 141.7323 points, laid out as 142: the drop is 0.2677, and the
        // prepended matrix lowers everything drawn after it by that much.
        const double drop = (old.ury - old.lly) - pages[i].height;
        if (drop != 0) {
            const std::string shift = "1 0 0 1 0 " + pdfReal(-drop).unparse() + " cm\n";
            all[i].addPageContents(QPDFObjectHandle::newStream(&pdf, shift), true);
        }
        QPDFObjectHandle box = QPDFObjectHandle::newArray(
            {pdfReal(0), pdfReal(0), pdfReal(pages[i].width), pdfReal(pages[i].height)});
        page.replaceKey("/MediaBox", box);
        // Boxes the page already has must follow, each with an array of its own.
        for (const char* key : {"/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"})
            if (page.hasKey(key))
                page.replaceKey(key, box.shallowCopy());
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}
