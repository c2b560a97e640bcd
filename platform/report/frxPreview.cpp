#include "frxPreview.h"

void TfrxReport::ShowReport(bool)
{
}
