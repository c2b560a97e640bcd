/*
 * Ties the shared label option dialog to the 9 mm page builder, form name and caption.
 */
#include "uoptions_barcode9mm.h"

#include "uLabelPages.h"

TOptions_BarCode9mm::TOptions_BarCode9mm(QWidget* owner)
    : TOptions_BarCode(QStringLiteral("Options_BarCode9mm"), &AddLabelPage9mm, owner)
{
}

int TOptions_BarCode9mm::Execute(const QString& IDs)
{
    return Run<TOptions_BarCode9mm>(QStringLiteral("9mm Barcode Options"), IDs);
}
