#pragma once
// The object-relational layer over SQLite.
//
// A record class derives from TOrm and describes its persisted fields once,
// in declaration order (TOrmClass); every statement is built from that
// description, and every value reaches SQL as a bound parameter. The client
// (TRestClientDB) owns an in-process server (TRestServerDB) that owns the open
// database; all record access goes through the client's IRestOrm.
//
// Record operations answer their failure value (nullptr, 0, false) when SQLite
// refuses or fails their statement; LastErrorMessage then says why, and
// StoreFailed tells a refused row from a store that cannot be written. Opening
// and preparing the database raise ESqlite3Exception.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

using TID = int64_t;
// A fixed-point value with four decimals: the count of ten-thousandths.
using TCurrency = int64_t;

class ESqlite3Exception : public std::runtime_error {
public:
    ESqlite3Exception(const std::string& message, int extendedCode)
        : std::runtime_error(message), FExtendedCode(extendedCode) {}
    int ExtendedCode() const { return FExtendedCode; }

private:
    int FExtendedCode;
};

class TOrm {
public:
    virtual ~TOrm() = default;
    TID ID = 0;
};

enum class TOrmFieldKind { Text, Boolean, Currency };

// One persisted field: its column name and the member that holds it.
struct TOrmProp {
    using Member = std::variant<std::string TOrm::*, bool TOrm::*, TCurrency TOrm::*>;
    std::string Name;
    Member Field;

    TOrmFieldKind Kind() const { return static_cast<TOrmFieldKind>(Field.index()); }
    // The column type text as the CREATE TABLE statement lists it, with the
    // trailing comma and blank: " TEXT COLLATE SYSTEMNOCASE, " and so on.
    const char* SqlTypeText() const;
};

// Builds a property from a member of a record class R derived from TOrm.
template <class R, class T>
TOrmProp OrmProp(std::string name, T R::*member)
{
    static_assert(std::is_base_of_v<TOrm, R>);
    return TOrmProp{std::move(name), static_cast<T TOrm::*>(member)};
}

class TOrmClass {
public:
    // className is the C++ class name ("TOrmStock"); the table is named after it
    // without its "TOrm" prefix ("Stock").
    TOrmClass(std::string className, std::vector<TOrmProp> props, std::function<std::unique_ptr<TOrm>()> factory);

    const std::string& ClassName() const { return FClassName; }
    const std::string& SQLTableName() const { return FTableName; }
    const std::vector<TOrmProp>& Props() const { return FProps; }
    std::unique_ptr<TOrm> CreateInstance() const { return FFactory(); }

    // The field of that name, ASCII letter case ignored; nullptr when none.
    const TOrmProp* FindProp(std::string_view name) const;

    std::string CreateTableSql() const;
    std::string AddColumnSql(const TOrmProp& prop) const;

private:
    std::string FClassName;
    std::string FTableName;
    std::vector<TOrmProp> FProps;
    std::function<std::unique_ptr<TOrm>()> FFactory;
};

// A list that owns its records. The records it makes (AddNew) lie in
// blocks, one after another in the order they were made: a list of many
// records is read over and over (a sort compares each one many times), and
// records that lie together cost fewer cache and TLB misses than records
// spread over the heap.
template <class R>
class TObjectList {
public:
    using const_iterator = typename std::vector<R*>::const_iterator;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    R* operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
    // A new empty record at the end.
    R& AddNew()
    {
        if (FBlocks.empty() || FBlocks.back().size() == FBlocks.back().capacity()) {
            FBlocks.emplace_back();
            FBlocks.back().reserve(BlockSize);
        }
        // Within its reserved capacity a block never moves its records.
        R& rec = FBlocks.back().emplace_back();
        FItems.push_back(&rec);
        return rec;
    }
    void Clear()
    {
        FItems.clear();
        FBlocks.clear();
    }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

private:
    static constexpr size_t BlockSize = 1024;
    std::vector<R*> FItems;
    std::vector<std::vector<R>> FBlocks;
};

// A value bound to a "?" of a condition.
using TOrmValue = std::variant<std::monostate, int64_t, double, std::string>;

// The answer of a raw query: every cell as text (NULL reads as empty text).
class TOrmTable {
public:
    TOrmTable(std::vector<std::string> fieldNames, std::vector<std::string> cells);
    int FieldCount() const { return static_cast<int>(FFieldNames.size()); }
    int RowCount() const;
    const std::string& FieldName(int col) const { return FFieldNames.at(static_cast<size_t>(col)); }
    // Row 1 is the first data row; column 0 the first column.
    const std::string& GetU(int row, int col) const;

private:
    std::vector<std::string> FFieldNames;
    std::vector<std::string> FCells;
};

class TOrmModel {
public:
    TOrmModel(std::vector<const TOrmClass*> tables, std::string root);
    const std::vector<const TOrmClass*>& Tables() const { return FTables; }
    const std::string& Root() const { return FRoot; }

private:
    std::vector<const TOrmClass*> FTables;
    std::string FRoot;
};

class TSqlDatabase;
class TSqlStatement;
class TRestServerDB;

// Every data access goes through this interface of the client.
class IRestOrm {
public:
    explicit IRestOrm(TRestServerDB& server);
    ~IRestOrm();
    IRestOrm(const IRestOrm&) = delete;
    IRestOrm& operator=(const IRestOrm&) = delete;

    // The records of R matching where ("" for all rows; "?" marks a bound
    // value); fields "" or "*" fill every field, else a comma-separated list.
    // nullptr when the query failed; an empty list when nothing matches.
    template <class R>
    std::unique_ptr<TObjectList<R>> RetrieveList(const std::string& where, const std::vector<TOrmValue>& bound = {},
                                                 const std::string& fields = "")
    {
        auto list = std::make_unique<TObjectList<R>>();
        if (!RetrieveRecords(R::OrmClass(), where, bound, fields, [&list]() -> TOrm& { return list->AddNew(); }))
            return nullptr;
        return list;
    }

    // Fills rec from the row with that ID; rec.ID becomes 0 when there is none.
    bool Retrieve(TID id, TOrm& rec, const TOrmClass& cls);
    // Stores a new row from every field; answers its ID (also set in rec.ID),
    // or 0 when no row was stored (refused, or skipped by a trigger), leaving
    // rec.ID as it was. Inside a transaction a refused row leaves the rows
    // around it stored.
    TID Add(TOrm& rec, const TOrmClass& cls, bool sendData, bool forceID = false, bool doNotAutoComputeFields = false);
    // Writes every field ("") or the named ones ("IsActive") of the row with
    // rec.ID; true when a row was written.
    bool Update(const TOrm& rec, const TOrmClass& cls, const std::string& fields = "");
    // True when the row was deleted.
    bool Delete(const TOrmClass& cls, TID id);
    // A raw statement over the given tables; nullptr when it failed.
    std::unique_ptr<TOrmTable> ExecuteList(const std::vector<const TOrmClass*>& tables, const std::string& sql);

    // One transaction around many writes on the table: nothing of them is
    // stored until Commit. False when one is running already or it cannot
    // begin.
    bool TransactionBegin(const TOrmClass& cls);
    // False when the commit failed; the transaction is then rolled back.
    bool Commit();
    // Drops every write since TransactionBegin; harmless when none runs.
    void RollBack();
    bool InTransaction() const { return FInTransaction; }

    // Of the last operation: SQLite's message when it failed there, empty
    // when it succeeded; a failure before SQLite had a say may have words of
    // its own (a row that a trigger skipped: "no row was inserted").
    const std::string& LastErrorMessage() const { return FLastErrorMessage; }
    // True when the last failure was the store's own (read-only, full, I/O,
    // busy, corrupt) or ended the running transaction, so that no further
    // write can succeed; false when only that one row was refused.
    bool StoreFailed() const { return FStoreFailed; }

    // Typed conveniences for record classes that name their TOrmClass.
    template <class R>
    TID Add(R& rec, bool sendData, bool forceID = false, bool doNotAutoComputeFields = false)
    {
        return Add(rec, R::OrmClass(), sendData, forceID, doNotAutoComputeFields);
    }
    template <class R>
    bool Update(const R& rec, const std::string& fields = "")
    {
        return Update(rec, R::OrmClass(), fields);
    }

private:
    // Fills one record that `next` hands out per row; false when the query failed.
    bool RetrieveRecords(const TOrmClass& cls, const std::string& where, const std::vector<TOrmValue>& bound,
                         const std::string& fields, const std::function<TOrm&()>& next);
    void ClearError();
    void SetError(int code, std::string message);

    TRestServerDB& FServer;
    bool FInTransaction = false;
    std::string FLastErrorMessage;
    bool FStoreFailed = false;
    // Prepared once: an import adds many rows through the same statements.
    const TOrmClass* FInsertClass = nullptr;
    bool FInsertForceID = false;
    std::unique_ptr<TSqlStatement> FInsert;
};

// Owns the open database file.
class TRestServerDB {
public:
    // Opens (creating when missing) the file for reading and writing through
    // the "unix-excl" VFS, falling back to the default one; raises on failure.
    TRestServerDB(TOrmModel& model, const std::string& fileName, int cacheSize);
    ~TRestServerDB();
    TRestServerDB(const TRestServerDB&) = delete;
    TRestServerDB& operator=(const TRestServerDB&) = delete;

    // Creates the missing tables and adds the missing columns of every record
    // class of the model, in one transaction begun only when something must be
    // written; raises (after a rollback) when a statement fails.
    void CreateMissingTables(int userVersion = 0, int options = 0);

    TOrmModel& Model() { return FModel; }
    TSqlDatabase& DB() { return *FDB; }

private:
    TOrmModel& FModel;
    std::unique_ptr<TSqlDatabase> FDB;
};

class TRestClientDB {
public:
    // The server is always an in-process TRestServerDB over dbFileName. No user
    // authentication and no password are supported: the file is plain SQLite.
    TRestClientDB(TOrmModel& model, TOrmModel* serverModel, const std::string& dbFileName,
                  bool handleUserAuthentication, const std::string& password, int defaultCacheSize);
    ~TRestClientDB();

    IRestOrm& Orm() { return *FOrm; }
    TRestServerDB& Server() { return *FServer; }

private:
    std::unique_ptr<TRestServerDB> FServer;
    std::unique_ptr<IRestOrm> FOrm;
};

// The "SYSTEMNOCASE" order of two UTF-8 texts: negative, 0 or positive.
int SystemNoCaseCompare(std::string_view a, std::string_view b);
