/*
 * Opens the program's database and reads distinct column values into string lists. The constructor
 * builds the model before the client that uses it, then has missing tables created.
 * GetDistinctValues looks the field up in the table's description, runs one query and refills the
 * caller's list inside one update bracket.
 */
#include "uData.h"

#include "ustock_model.h"

TDataMan* DataMan = nullptr;

namespace {
constexpr const char* kDatabaseFile = "stock.db";
constexpr int kPageCache = 10000;

std::string TrimControl(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The cast keeps UTF-8 bytes above 127, which a signed char would make negative and so trim.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Ends the list's update bracket on every path.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TStrings& list) : FList(list) { FList.BeginUpdate(); }
    ~TUpdateBracket() { FList.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TStrings& FList;
};
} // namespace

TDataMan::TDataMan()
{
    FModel = CreateModel();
    FClient = std::make_unique<TRestClientDB>(*FModel, nullptr, kDatabaseFile, false, "", kPageCache);
    // A throw here skips the destructor, yet both members still free themselves, client first.
    FClient->Server().CreateMissingTables(0, 0);
}

TDataMan::~TDataMan()
{
    FClient.reset();
    FModel.reset();
}

std::unique_ptr<TOrmModel> TDataMan::CreateModel()
{
    return std::make_unique<TOrmModel>(std::vector<const TOrmClass*>{&TOrmStock::OrmClass()}, "root");
}

bool TDataMan::GetDistinctValues(const TOrmClass* table, const std::string& field, TStrings* list)
{
    if (!list || !table || !FClient)
        return false;
    bool result = false;
    TUpdateBracket bracket(*list);
    list->Clear();
    // Only a field of the table's own description is put into the statement.
    const TOrmProp* prop = table->FindProp(field);
    // The list is already cleared, so an unknown field leaves it empty.
    if (!prop)
        return false;
    const std::string& f = prop->Name;
    const std::string sql = "SELECT DISTINCT " + f + " FROM " + table->SQLTableName() + " WHERE " + f +
                            " IS NOT NULL AND " + f + " <> \"\" ORDER BY " + f;
    std::unique_ptr<TOrmTable> values = FClient->Orm().ExecuteList({table}, sql);
    if (!values)
        return false;
    if (values->FieldCount() == 1 && values->RowCount() > 0) {
        // Rows count from 1: three values sit at 1, 2 and 3.
        for (int row = 1; row <= values->RowCount(); ++row)
            list->Add(TrimControl(values->GetU(row, 0)));
        result = true;
    }
    return result;
}
