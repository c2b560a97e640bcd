#include "ustock_crud.h"

std::string BoolToYN(bool value)
{
    return value ? "Y" : "N";
}
