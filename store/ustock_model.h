#pragma once
// One stock item, the only kind of record the program stores (table "Stock").
#include "Orm.h"

#include <string>

class TOrmStock : public TOrm {
public:
    TOrmStock() = default;
    // Loads the item with that ID; ID stays 0 when there is none.
    TOrmStock(IRestOrm& rest, TID id);

    std::string SerialNo;
    std::string MaterialNo;
    const std::string& Technology() const { return FTechnology; }
    const std::string& Module() const { return FModule; }
    // Both setters rebuild LocalDescr from "%s: %s" of technology and module,
    // but only when the value really changes (byte for byte).
    void SetTechnology(const std::string& value);
    void SetModule(const std::string& value);
    std::string LocalDescr;
    std::string DOPDescr;
    std::string Notes;
    bool IsActive = false;
    bool PrintFlag = false;
    TCurrency Quantity = 0;

    // The ID in decimal followed by the seven text fields, with no separator:
    // the text the list filter searches.
    std::string GetSearchText() const;

    // The persisted fields in declaration order, which is the column order.
    static const TOrmClass& OrmClass();

private:
    void RebuildLocalDescr();
    std::string FTechnology;
    std::string FModule;
};
