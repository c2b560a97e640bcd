/*
 * Finds a printer's resolution in dots per inch and words the last CUPS error. The print dialog's
 * choice is tried first, then the options stored with the CUPS destination, then the destination's
 * default; the first usable value wins and 0 means unknown. The CUPS objects sit in unique_ptrs,
 * so each early return frees them.
 */
#include "frxCups.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Qt's CUPS print engine keeps the options chosen in the print dialog's
// printer properties under this key, as a list of name, value, name, ...
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

struct DestDeleter {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct DestInfoDeleter {
    void operator()(cups_dinfo_t* d) const { cupsFreeDestInfo(d); }
};

// A value that does not parse counts as absent, so the search moves on to the next name.
int fromOptions(int count, cups_option_t* options)
{
    for (const char* name : {"Resolution", "printer-resolution"})
        if (const char* v = cupsGetOption(name, count, options))
            if (const int dpi = frxParseResolution(v))
                return dpi;
    return 0;
}

int fromDialog(QPrinter& printer)
{
    const QStringList pairs = printer.printEngine()->property(kCupsOptions).toStringList();
    // The i + 1 bound skips a trailing name that has no value.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == QLatin1String("Resolution") || pairs[i] == QLatin1String("printer-resolution"))
            if (const int dpi = frxParseResolution(pairs[i + 1].toUtf8().constData()))
                return dpi;
    return 0;
}

// Per-centimetre values are converted and rounded: 118 gives 299.72, hence 300.
int toDpi(int x, ipp_res_t units)
{
    if (x <= 0)
        return 0;
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
}

} // namespace

int frxParseResolution(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    const long x = std::strtol(text, &end, 10);
    // Rejects text without leading digits; the upper bound also keeps the value within int, even
    // after conversion from centimetres.
    if (end == text || x <= 0 || x > 100000)
        return 0;
    // For a pair such as "600x1200dpi" the first number is the answer; the second only has to be
    // present.
    if (*end == 'x') {
        const char* y = end + 1;
        std::strtol(y, &end, 10);
        if (end == y)
            return 0;
    }
    // The whole remainder must match, so a bare "600" or trailing characters give 0.
    if (std::strcmp(end, "dpi") == 0)
        return static_cast<int>(x);
    if (std::strcmp(end, "dpcm") == 0 || std::strcmp(end, "dpc") == 0)
        return toDpi(static_cast<int>(x), IPP_RES_PER_CM);
    return 0;
}

int frxPrinterResolution(QPrinter& printer)
{
    if (const int dpi = fromDialog(printer))
        return dpi;
    const QByteArray name = printer.printerName().toUtf8();
    if (name.isEmpty())
        return 0;
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
    if (!dest)
        return 0;
    if (const int dpi = fromOptions(dest->num_options, dest->options))
        return dpi;
    const std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return 0;
    ipp_attribute_t* attr =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    // The tag is checked first because ippGetResolution is meaningful only for resolution values.
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return 0;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    return toDpi(x, units);
}

QString frxLastJobRefusal()
{
    // Statuses up to this one are successes. CUPS keeps only its latest status, so call this
    // before any other CUPS request replaces it.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    const char* message = cupsLastErrorString();
    return message && *message ? QString::fromUtf8(message)
                               : QStringLiteral("CUPS error %1").arg(static_cast<int>(cupsLastError()));
}
