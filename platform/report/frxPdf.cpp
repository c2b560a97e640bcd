#include "frxRender.h"

#include <stdexcept>

void frxSaveToPdf(TfrxReport&, const QString&)
{
    throw std::runtime_error("PDF export is not available yet");
}
