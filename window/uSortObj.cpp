#include "uSortObj.h"

TSortObj::TSortObj(int32_t column, TSortOrder direction) : Column(column)
{
    SetDirection(direction);
}

void TSortObj::SetDirection(TSortOrder direction)
{
    Direction = direction;
    switch (direction) {
    case TSortOrder::soAscending:
        ImageIndex = 0;
        break;
    case TSortOrder::soDescending:
        ImageIndex = 1;
        break;
    case TSortOrder::soNone:
        ImageIndex = -1;
        break;
    }
}
