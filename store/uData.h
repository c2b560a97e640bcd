#pragma once
// The data manager: the program's one door to "stock.db".
#include "Orm.h"
#include "TStrings.h"

#include <memory>
#include <string>

class TDataMan {
public:
    // Opens or creates "stock.db" in the working directory with a complete
    // table "Stock"; raises the storage layer's error when it cannot, and then
    // leaves nothing open behind.
    TDataMan();
    ~TDataMan();
    TDataMan(const TDataMan&) = delete;
    TDataMan& operator=(const TDataMan&) = delete;

    // A new model listing TOrmStock under the root "root"; the caller owns it.
    static std::unique_ptr<TOrmModel> CreateModel();

    // Fills list with the distinct non-empty values of the field, in the
    // column's collation order, each trimmed of blanks and control characters;
    // true when at least one value came back. field must be a persisted field
    // of table; any other name answers as a failed query does.
    bool GetDistinctValues(const TOrmClass* table, const std::string& field, TStrings* list);

    // Declared in this order so that the client, which uses the model, goes first.
    std::unique_ptr<TOrmModel> FModel;
    std::unique_ptr<TRestClientDB> FClient;
};

// The one data manager, created and freed by the main window.
extern TDataMan* DataMan;
