/*
 * Ties the shared label option dialog to the 12 mm page builder, form name and caption.
 */
#include "uOptions_BarCode12mm.h"

#include "uLabelPages.h"

TOptions_BarCode12mm::TOptions_BarCode12mm(QWidget* owner)
    : TOptions_BarCode(QStringLiteral("Options_BarCode12mm"), &AddLabelPage12mm, owner)
{
}

int TOptions_BarCode12mm::Execute(const QString& IDs)
{
    return Run<TOptions_BarCode12mm>(QStringLiteral("12mm Barcode Options"), IDs);
}
