/*
 * Describes one stock record for the ORM and derives its LocalDescr from technology and module.
 * OrmClass binds the fields by member pointer, so values loaded through it bypass the setters and
 * a stored LocalDescr is kept as read.
 */
#include "ustock_model.h"

TOrmStock::TOrmStock(IRestOrm& rest, TID id)
{
    rest.Retrieve(id, *this, OrmClass());
}

void TOrmStock::SetTechnology(const std::string& value)
{
    // An unchanged value leaves LocalDescr alone, even if it holds other text by now.
    if (value == FTechnology)
        return;
    FTechnology = value;
    RebuildLocalDescr();
}

void TOrmStock::SetModule(const std::string& value)
{
    if (value == FModule)
        return;
    FModule = value;
    RebuildLocalDescr();
}

void TOrmStock::RebuildLocalDescr()
{
    LocalDescr = FTechnology + ": " + FModule;
}

std::string TOrmStock::GetSearchText() const
{
    // Nothing separates the parts: ID 12 and SerialNo "34" start the text as "1234", so a match
    // can span two fields.
    return std::to_string(ID) + SerialNo + MaterialNo + FTechnology + FModule + LocalDescr + DOPDescr + Notes;
}

const TOrmClass& TOrmStock::OrmClass()
{
    // Built once, on the first call; CreateModel passes on its address, so it has to be static.
    static const TOrmClass cls("TOrmStock",
                               {
                                   OrmProp("SerialNo", &TOrmStock::SerialNo),
                                   OrmProp("MaterialNo", &TOrmStock::MaterialNo),
                                   OrmProp("Technology", &TOrmStock::FTechnology),
                                   OrmProp("Module", &TOrmStock::FModule),
                                   OrmProp("LocalDescr", &TOrmStock::LocalDescr),
                                   OrmProp("DOPDescr", &TOrmStock::DOPDescr),
                                   OrmProp("Notes", &TOrmStock::Notes),
                                   OrmProp("IsActive", &TOrmStock::IsActive),
                                   OrmProp("PrintFlag", &TOrmStock::PrintFlag),
                                   OrmProp("Quantity", &TOrmStock::Quantity),
                               },
                               [] { return std::make_unique<TOrmStock>(); });
    return cls;
}
