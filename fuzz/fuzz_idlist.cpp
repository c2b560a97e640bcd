// The label dialogs' ID-list check: it accepts a text exactly when the text is
// decimal IDs (an optional minus sign, then digits) joined by single commas,
// so that nothing else ever reaches the store's "ID IN (%s)".
#include "FuzzSupport.h"
#include "uOptions_BarCode.h"

namespace {

bool IsDecimalID(const QString& part)
{
    const qsizetype first = part.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (part.size() == first)
        return false;
    for (qsizetype i = first; i < part.size(); ++i)
        if (part[i] < QLatin1Char('0') || part[i] > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > 2048)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(size));
    bool isList = !text.isEmpty();
    for (const QString& part : text.split(QLatin1Char(',')))
        isList = isList && IsDecimalID(part);
    FUZZ_CHECK(IsIDList(text) == isList,
               "\"" + Escaped(text.toStdString()) + "\" is " + (isList ? "" : "not ") + "a list of IDs, but the check " +
                   (isList ? "refuses" : "accepts") + " it");
    return 0;
}
