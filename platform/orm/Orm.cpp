/*
 * Turns the field descriptions of a record class into SQL text, runs it on one SQLite connection
 * and moves values between columns and record members. Reads and writes follow the same path:
 * check that the class belongs to the server's model, resolve the field list to properties, build
 * the statement, then bind or fill in the order of that property list. The client's interface, its
 * server and its cached INSERT share that connection, so they have to be torn down in order.
 * SQLite exceptions from record operations end here as a failure value plus a stored message,
 * while those from opening the file and preparing tables go on to the caller.
 */
#include "Orm.h"

#include "SqlDatabase.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kClassPrefix = "TOrm";

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The size test comes first because std::equal is given no end for b and would read past a shorter
// one. Bytes outside a to z must match exactly, so accented letters in different case count as
// different.
bool SameTextAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

std::string TrimBlanks(std::string_view s)
{
    size_t b = 0, e = s.size();
    // The cast keeps UTF-8 bytes from 0x80 up out of the blanks: with a signed char they are
    // negative and would pass the <= ' ' test. Control characters such as tabs and line ends are
    // trimmed too.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The persisted fields that a field list names: all for "" or "*", else the
// comma-separated names. Unknown names make the list invalid (false), so no
// text of the caller's ever reaches the statement.
bool ResolveFields(const TOrmClass& cls, const std::string& fields, std::vector<const TOrmProp*>& out)
{
    out.clear();
    const std::string trimmed = TrimBlanks(fields);
    if (trimmed.empty() || trimmed == "*") {
        for (const auto& p : cls.Props())
            out.push_back(&p);
        return true;
    }
    size_t start = 0;
    // The <= lets a trailing comma produce one more, empty name: "Name," has size 5, the second
    // round starts at 5, and the empty name matches no field, so the list is invalid. After the
    // last name start becomes size + 1, which ends the loop.
    while (start <= trimmed.size()) {
        size_t comma = trimmed.find(',', start);
        if (comma == std::string::npos)
            comma = trimmed.size();
        const std::string name = TrimBlanks(std::string_view(trimmed).substr(start, comma - start));
        if (SameTextAscii(name, "ID")) {
            // the ID is always read and always the row's key
        } else if (const TOrmProp* p = cls.FindProp(name)) {
            // A field named twice is taken once, at its first place. The result keeps the caller's
            // order rather than the declaration order, so binding and filling must walk this same
            // vector.
            if (std::find(out.begin(), out.end(), p) == out.end())
                out.push_back(p);
        } else {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

std::string SelectSql(const TOrmClass& cls, const std::vector<const TOrmProp*>& props)
{
    std::string sql = "SELECT ID";
    for (const TOrmProp* p : props)
        sql += "," + p->Name;
    sql += " FROM " + cls.SQLTableName();
    return sql;
}

void BindField(TSqlStatement& stmt, int index, const TOrm& rec, const TOrmProp& prop)
{
    // The visitor is compiled once for each member type and picks the bind call from it. The last
    // branch takes whatever is neither text nor bool, so a new alternative in TOrmProp::Member
    // needs a branch of its own here and in FillRecord.
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::string TOrm::*>)
                stmt.BindText(index, rec.*member, false);
            else if constexpr (std::is_same_v<M, bool TOrm::*>)
                stmt.BindInt(index, (rec.*member) ? 1 : 0);
            else
                stmt.BindDouble(index, CurrencyToStored(rec.*member));
        },
        prop.Field);
}

// Column 0 is the ID; the fields follow in the order of props. A NULL gives
// an empty text, false or 0.
void FillRecord(const TSqlStatement& stmt, TOrm& rec, const std::vector<const TOrmProp*>& props)
{
    sqlite3_stmt* h = stmt.Handle();
    rec.ID = sqlite3_column_int64(h, 0);
    // Starts at 1 because SelectSql puts the ID first, and moves on once per property; a different
    // order in either function would put values into the wrong members.
    int col = 1;
    for (const TOrmProp* p : props) {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::string TOrm::*>)
                    rec.*member = stmt.ColumnText(col);
                else if constexpr (std::is_same_v<M, bool TOrm::*>)
                    rec.*member = sqlite3_column_int64(h, col) != 0;
                else
                    rec.*member = sqlite3_column_type(h, col) == SQLITE_NULL
                                      ? 0
                                      : CurrencyFromStored(sqlite3_column_double(h, col));
            },
            p->Field);
        ++col;
    }
}

bool ModelHasTable(const TOrmModel& model, const TOrmClass& cls)
{
    // Compares addresses, not names: a second TOrmClass object with the same table name is not
    // part of the model.
    return std::find(model.Tables().begin(), model.Tables().end(), &cls) != model.Tables().end();
}

// A failure of the store itself rather than of the one row.
bool IsStoreFailure(int extendedCode)
{
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF is 10, SQLITE_IOERR. A unique violation, 2067, gives 19, SQLITE_CONSTRAINT, and counts
    // as a refused row.
    switch (extendedCode & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

// SQLite passes lengths in bytes and texts that need not end in a zero, hence the views. Any index
// on a text column is stored in this order, so changing the comparison would leave existing
// indexes wrongly sorted until they are rebuilt.
int CollateSystemNoCase(void*, int alen, const void* a, int blen, const void* b)
{
    return SystemNoCaseCompare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(alen)),
                               std::string_view(static_cast<const char*>(b), static_cast<size_t>(blen)));
}

} // namespace

const char* TOrmProp::SqlTypeText() const
{
    // Kind() is the variant's index cast to the enum, so TOrmFieldKind must list its values in the
    // order of Member's alternatives: 0 text, 1 bool, 2 currency. Each text must keep its closing
    // comma and blank, which both statement builders cut or replace.
    switch (Kind()) {
    case TOrmFieldKind::Text:
        return " TEXT COLLATE SYSTEMNOCASE, ";
    case TOrmFieldKind::Boolean:
        return " INTEGER, ";
    case TOrmFieldKind::Currency:
        return " FLOAT, ";
    }
    return " TEXT, ";
}

TOrmClass::TOrmClass(std::string className, std::vector<TOrmProp> props, std::function<std::unique_ptr<TOrm>()> factory)
    : FClassName(std::move(className)), FProps(std::move(props)), FFactory(std::move(factory))
{
    FTableName = FClassName.rfind(kClassPrefix, 0) == 0 ? FClassName.substr(kClassPrefix.size()) : FClassName;
}

// The pointer leads into FProps, so it is valid only as long as this class object is.
const TOrmProp* TOrmClass::FindProp(std::string_view name) const
{
    for (const auto& p : FProps)
        if (SameTextAscii(p.Name, name))
            return &p;
    return nullptr;
}

std::string TOrmClass::CreateTableSql() const
{
    std::string sql = "CREATE TABLE " + FTableName + "(ID INTEGER PRIMARY KEY AUTOINCREMENT, ";
    for (const auto& p : FProps)
        sql += p.Name + p.SqlTypeText();
    // Drops the ", " left after the last column. This also works for a class without fields, where
    // it comes from the ID column.
    sql.resize(sql.size() - 2);
    sql += ");";
    return sql;
}

std::string TOrmClass::AddColumnSql(const TOrmProp& prop) const
{
    std::string sql = "ALTER TABLE " + FTableName + " ADD COLUMN " + prop.Name + prop.SqlTypeText();
    // the type text ends in ", ": its comma becomes the statement's semicolon
    sql[sql.rfind(',')] = ';';
    return sql;
}

TOrmTable::TOrmTable(std::vector<std::string> fieldNames, std::vector<std::string> cells)
    : FFieldNames(std::move(fieldNames)), FCells(std::move(cells))
{
}

int TOrmTable::RowCount() const
{
    // The test for no columns also prevents a division by zero.
    return FFieldNames.empty() ? 0 : static_cast<int>(FCells.size() / FFieldNames.size());
}

const std::string& TOrmTable::GetU(int row, int col) const
{
    if (row < 1 || row > RowCount() || col < 0 || col >= FieldCount())
        throw std::out_of_range("result table cell out of range");
    // Cells lie row after row: with 3 columns, row 2 and column 1 give (2 - 1) * 3 + 1, cell 4.
    return FCells[static_cast<size_t>(row - 1) * FFieldNames.size() + static_cast<size_t>(col)];
}

TOrmModel::TOrmModel(std::vector<const TOrmClass*> tables, std::string root)
    : FTables(std::move(tables)), FRoot(std::move(root))
{
}

// --- IRestOrm ---------------------------------------------------------------

bool IRestOrm::RetrieveRecords(const TOrmClass& cls, const std::string& where, const std::vector<TOrmValue>& bound,
                               const std::string& fields, const std::function<TOrm&()>& next)
{
    ClearError();
    std::vector<const TOrmProp*> props;
    // These checks fail with an empty error message, since SQLite was never asked.
    if (!ModelHasTable(FServer.Model(), cls) || !ResolveFields(cls, fields, props))
        return false;
    std::string sql = SelectSql(cls, props);
    if (!TrimBlanks(where).empty())
        sql += " WHERE " + where;
    try {
        TSqlStatement stmt(FServer.DB(), sql);
        // SQLite counts parameters from 1, so bound[0] fills the first "?" of the condition.
        for (size_t i = 0; i < bound.size(); ++i)
            stmt.Bind(static_cast<int>(i + 1), bound[i]);
        // next() is called only once a row has arrived, so no empty record is added at the end. If
        // a later step fails, RetrieveList discards the records read so far.
        while (stmt.Step())
            FillRecord(stmt, next(), props);
        return true;
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        return false;
    }
}

bool IRestOrm::Retrieve(TID id, TOrm& rec, const TOrmClass& cls)
{
    ClearError();
    rec.ID = 0;
    std::vector<const TOrmProp*> props;
    if (!ModelHasTable(FServer.Model(), cls) || !ResolveFields(cls, "", props))
        return false;
    try {
        TSqlStatement stmt(FServer.DB(), SelectSql(cls, props) + " WHERE ID=?");
        stmt.BindInt(1, id);
        // A missing row is told from a failed query by the message, which stays empty here.
        if (!stmt.Step())
            return false;
        FillRecord(stmt, rec, props);
        return true;
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        rec.ID = 0;
        return false;
    }
}

TID IRestOrm::Add(TOrm& rec, const TOrmClass& cls, bool /*sendData*/, bool forceID, bool /*doNotAutoComputeFields*/)
{
    // Every field is always sent: the record class has no computed fields.
    ClearError();
    if (!ModelHasTable(FServer.Model(), cls))
        return 0;
    sqlite3* h = FServer.DB().Handle();
    // Autocommit being on although a transaction was begun means SQLite has ended it by itself.
    // Without this test the row would be stored on its own, outside the transaction the caller
    // believes in. FInTransaction stays set until Commit or RollBack, so later calls are refused
    // as well.
    if (FInTransaction && sqlite3_get_autocommit(h)) {
        SetError(SQLITE_ABORT, "the transaction was rolled back");
        return 0;
    }
    try {
        // The cached statement fits one class and one forceID setting, because the ID column is
        // listed only when the ID is forced. Alternating between classes prepares it anew each
        // time.
        if (!FInsert || FInsertClass != &cls || FInsertForceID != forceID) {
            std::vector<std::string> names;
            if (forceID)
                names.emplace_back("ID");
            for (const auto& p : cls.Props())
                names.push_back(p.Name);
            std::string columns, marks;
            for (size_t i = 0; i < names.size(); ++i) {
                columns += (i ? "," : "") + names[i];
                marks += i ? ",?" : "?";
            }
            // Emptied before the new one is prepared: if preparing throws, FInsert stays null and
            // the next Add starts afresh instead of using a statement that no longer matches.
            FInsert.reset();
            FInsert = std::make_unique<TSqlStatement>(
                FServer.DB(), "INSERT INTO " + cls.SQLTableName() + " (" + columns + ") VALUES (" + marks + ")");
            FInsertClass = &cls;
            FInsertForceID = forceID;
        }
        // Binding follows the order in which the names were listed: the forced ID first, then the
        // fields as declared.
        int index = 1;
        if (forceID)
            FInsert->BindInt(index++, rec.ID);
        for (const auto& p : cls.Props())
            BindField(*FInsert, index++, rec, p);
        // SQLite undoes a refused INSERT by itself and keeps the transaction
        // running, so a refused row needs no savepoint of its own: the rows
        // around it stay, as they do outside a transaction.
        FInsert->Step();
        FInsert->Reset();
        // A trigger's RAISE(IGNORE) skips the row without an error.
        if (sqlite3_changes(h) == 0) {
            SetError(0, "no row was inserted");
            return 0;
        }
        // ID is an INTEGER PRIMARY KEY and therefore the rowid itself, whether SQLite chose it or
        // the caller forced it.
        rec.ID = sqlite3_last_insert_rowid(h);
        return rec.ID;
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        // No text of this record may stay bound.
        if (FInsert)
            FInsert->Reset();
        return 0;
    }
}

bool IRestOrm::Update(const TOrm& rec, const TOrmClass& cls, const std::string& fields)
{
    ClearError();
    std::vector<const TOrmProp*> props;
    // A list naming only "ID" resolves to no fields and would leave SET empty, so it is refused
    // here.
    if (rec.ID == 0 || !ModelHasTable(FServer.Model(), cls) || !ResolveFields(cls, fields, props) || props.empty())
        return false;
    std::string sql = "UPDATE " + cls.SQLTableName() + " SET ";
    for (const TOrmProp* p : props)
        sql += p->Name + "=?,";
    // Overwrites the last comma: "SET Name=?,IsActive=?," becomes "SET Name=?,IsActive=? " before
    // the WHERE is added.
    sql.back() = ' ';
    sql += "WHERE ID=?";
    try {
        TSqlStatement stmt(FServer.DB(), sql);
        int index = 1;
        for (const TOrmProp* p : props)
            BindField(stmt, index++, rec, *p);
        // After the loop index is one past the fields, which is the place of the ID: 3 when two
        // fields are written.
        stmt.BindInt(index, rec.ID);
        stmt.Step();
        // A row that is gone was not written.
        return sqlite3_changes(FServer.DB().Handle()) > 0;
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        return false;
    }
}

bool IRestOrm::Delete(const TOrmClass& cls, TID id)
{
    ClearError();
    if (!ModelHasTable(FServer.Model(), cls))
        return false;
    try {
        TSqlStatement stmt(FServer.DB(), "DELETE FROM " + cls.SQLTableName() + " WHERE ID=?");
        stmt.BindInt(1, id);
        stmt.Step();
        return sqlite3_changes(FServer.DB().Handle()) > 0;
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        return false;
    }
}

std::unique_ptr<TOrmTable> IRestOrm::ExecuteList(const std::vector<const TOrmClass*>& tables, const std::string& sql)
{
    ClearError();
    // The list is only checked against the model and plays no part in the statement; a null or
    // foreign class gives nullptr without a message.
    for (const TOrmClass* t : tables)
        if (!t || !ModelHasTable(FServer.Model(), *t))
            return nullptr;
    try {
        TSqlStatement stmt(FServer.DB(), sql);
        std::vector<std::string> names;
        for (int c = 0; c < stmt.ColumnCount(); ++c)
            names.emplace_back(stmt.ColumnName(c) ? stmt.ColumnName(c) : "");
        std::vector<std::string> cells;
        while (stmt.Step())
            for (int c = 0; c < stmt.ColumnCount(); ++c)
                cells.push_back(stmt.ColumnText(c));
        return std::make_unique<TOrmTable>(std::move(names), std::move(cells));
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        return nullptr;
    }
}

bool IRestOrm::TransactionBegin(const TOrmClass& cls)
{
    ClearError();
    if (FInTransaction || !ModelHasTable(FServer.Model(), cls))
        return false;
    try {
        FServer.DB().Execute("BEGIN TRANSACTION;");
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        return false;
    }
    // Set only after BEGIN has succeeded, so a failed begin leaves nothing for RollBack to undo.
    FInTransaction = true;
    return true;
}

bool IRestOrm::Commit()
{
    if (!FInTransaction)
        return false;
    sqlite3* h = FServer.DB().Handle();
    if (sqlite3_get_autocommit(h)) {
        // SQLite rolled it back itself after an error.
        FInTransaction = false;
        SetError(SQLITE_ABORT, "the transaction was rolled back");
        // Set by hand because SetError cannot conclude it: SQLITE_ABORT is not among the store
        // failures, and FInTransaction is already false.
        FStoreFailed = true;
        return false;
    }
    ClearError();
    try {
        FServer.DB().Execute("COMMIT;");
    } catch (const ESqlite3Exception& e) {
        SetError(e.ExtendedCode(), FServer.DB().LastError());
        FStoreFailed = true;
        // A failed COMMIT, for instance on a busy file, can leave the transaction open. RollBack
        // ends it and leaves the message and the failure flag alone.
        RollBack();
        return false;
    }
    FInTransaction = false;
    return true;
}

void IRestOrm::RollBack()
{
    if (!FInTransaction)
        return;
    FInTransaction = false;
    sqlite3* h = FServer.DB().Handle();
    // Calls SQLite directly and ignores the result, so nothing is thrown and the destructor can
    // use it too. The test skips a transaction SQLite has already ended.
    if (!sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
}

void IRestOrm::ClearError()
{
    FLastErrorMessage.clear();
    FStoreFailed = false;
}

void IRestOrm::SetError(int code, std::string message)
{
    FLastErrorMessage = std::move(message);
    // Two things count as a store failure: the code itself, or a running transaction that SQLite
    // dropped because of the error, whatever the code.
    FStoreFailed = IsStoreFailure(code) || (FInTransaction && sqlite3_get_autocommit(FServer.DB().Handle()));
}

IRestOrm::IRestOrm(TRestServerDB& server) : FServer(server) {}

IRestOrm::~IRestOrm()
{
    RollBack();
}

// --- server and client --------------------------------------------------------

TRestServerDB::TRestServerDB(TOrmModel& model, const std::string& fileName, int cacheSize) : FModel(model)
{
    // The "unix-excl" VFS exists only in Unix builds of SQLite. Any failure to open with it leads
    // to a second try with the default VFS, whose exception reaches the caller.
    try {
        FDB = std::make_unique<TSqlDatabase>(fileName, "unix-excl");
    } catch (const ESqlite3Exception&) {
        FDB = std::make_unique<TSqlDatabase>(fileName, nullptr);
    }
    // On failure FDB closes the connection as the exception unwinds.
    FDB->Execute("PRAGMA page_size=4096;");
    FDB->Execute("PRAGMA cache_size=" + std::to_string(cacheSize) + ";");
    // Fails when the file is no SQLite database; under "unix-excl" this read
    // also takes the lock that keeps other processes out from now on.
    {
        TSqlStatement check(*FDB, "select count(*) from sqlite_master");
        check.Step();
    }
    // A collation belongs to the connection, not the file, so it is registered at each opening,
    // before CreateMissingTables or any query touches a text column declared with it.
    if (sqlite3_create_collation(FDB->Handle(), "SYSTEMNOCASE", SQLITE_UTF8, nullptr, CollateSystemNoCase) != SQLITE_OK)
        FDB->Raise("collation SYSTEMNOCASE");
}

// Defined here because the header only declares TSqlDatabase, and unique_ptr needs the full type
// to delete it.
TRestServerDB::~TRestServerDB() = default;

void TRestServerDB::CreateMissingTables(int /*userVersion*/, int /*options*/)
{
    std::vector<std::string> existing;
    {
        TSqlStatement stmt(*FDB, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%';");
        while (stmt.Step())
            existing.push_back(stmt.ColumnText(0));
    }
    std::unique_ptr<TSqlTransaction> transaction;
    auto begin = [&] {
        if (!transaction)
            transaction = std::make_unique<TSqlTransaction>(*FDB);
    };
    for (const TOrmClass* cls : FModel.Tables()) {
        const bool found = std::any_of(existing.begin(), existing.end(),
                                       [&](const std::string& n) { return SameTextAscii(n, cls->SQLTableName()); });
        // A new table already has every column, so the column check is skipped.
        if (!found) {
            begin();
            FDB->Execute(cls->CreateTableSql());
            continue;
        }
        std::vector<std::string> columns;
        {
            // The inner block finishes this statement before ALTER TABLE changes the table it
            // describes.
            TSqlStatement info(*FDB, "PRAGMA table_info(" + cls->SQLTableName() + ");");
            while (info.Step())
                columns.push_back(info.ColumnText(1));
        }
        // Columns are only ever added: surplus ones in the file stay and types are not compared.
        // Existing rows hold NULL in an added column, which FillRecord reads as empty text, false
        // or 0.
        for (const TOrmProp& p : cls->Props()) {
            const bool has = std::any_of(columns.begin(), columns.end(),
                                         [&](const std::string& c) { return SameTextAscii(c, p.Name); });
            if (!has) {
                begin();
                FDB->Execute(cls->AddColumnSql(p));
            }
        }
    }
    if (transaction)
        transaction->Commit();
}

TRestClientDB::TRestClientDB(TOrmModel& model, TOrmModel* serverModel, const std::string& dbFileName,
                             bool handleUserAuthentication, const std::string& password, int defaultCacheSize)
{
    if (handleUserAuthentication || !password.empty())
        throw std::invalid_argument("user authentication and encrypted databases are not supported");
    // The server keeps a reference to the model chosen here, so that model must outlive this
    // client.
    FServer = std::make_unique<TRestServerDB>(serverModel ? *serverModel : model, dbFileName, defaultCacheSize);
    FOrm = std::make_unique<IRestOrm>(*FServer);
}

TRestClientDB::~TRestClientDB()
{
    // The interface goes first: its destructor may roll back, and its cached INSERT must be
    // released while the server's connection is still open.
    FOrm.reset();
    FServer.reset();
}
