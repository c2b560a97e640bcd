/*
 * Wraps a SQLite connection, its prepared statements and its transactions so that a failed open,
 * prepare, bind, step or Execute throws ESqlite3Exception with SQLite's message and code.
 * Statements and transactions keep a reference to their database, which must outlive them. A
 * statement is prepared in its constructor, bound, stepped until Step answers false, and Reset
 * before it runs again. Two free functions convert between doubles and counts of ten-thousandths.
 */
#include "SqlDatabase.h"

#include <cmath>
#include <limits>

TSqlDatabase::TSqlDatabase(const std::string& fileName, const char* vfs)
{
    const int rc = sqlite3_open_v2(fileName.c_str(), &FDB, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, so message and code are
        // read from it before it is closed. Without one, rc is all there is. The destructor never
        // runs after a throw here, hence the close below.
        const std::string message = FDB ? sqlite3_errmsg(FDB) : sqlite3_errstr(rc);
        const int code = FDB ? sqlite3_extended_errcode(FDB) : rc;
        sqlite3_close(FDB);
        FDB = nullptr;
        throw ESqlite3Exception("Unable to open database \"" + fileName + "\": " + message, code);
    }
    sqlite3_extended_result_codes(FDB, 1);
}

TSqlDatabase::~TSqlDatabase()
{
    // Statements are finalised by their owners first, so this close succeeds.
    sqlite3_close_v2(FDB);
}

void TSqlDatabase::Execute(const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(FDB, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied into a string first, because err is freed before the throw.
        const std::string message = err ? err : sqlite3_errmsg(FDB);
        sqlite3_free(err);
        throw ESqlite3Exception(message + " (" + sql + ")", sqlite3_extended_errcode(FDB));
    }
}

std::string TSqlDatabase::LastError() const
{
    return sqlite3_errmsg(FDB);
}

void TSqlDatabase::Raise(const std::string& context) const
{
    throw ESqlite3Exception(LastError() + (context.empty() ? "" : " (" + context + ")"), sqlite3_extended_errcode(FDB));
}

TSqlStatement::TSqlStatement(TSqlDatabase& db, const std::string& sql) : FDB(db)
{
    // Compiles only the first statement in sql, as no tail pointer is asked for.
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &FStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        db.Raise(sql);
    }
    // Blank or comment-only SQL prepares with SQLITE_OK but leaves the handle null.
    if (!FStmt) // an empty statement
        throw ESqlite3Exception("empty SQL statement", SQLITE_MISUSE);
}

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FStmt);
}

void TSqlStatement::Bind(int index, const TOrmValue& value)
{
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                sqlite3_bind_null(FStmt, index);
            else if constexpr (std::is_same_v<V, int64_t>)
                BindInt(index, v);
            else if constexpr (std::is_same_v<V, double>)
                BindDouble(index, v);
            else
                BindText(index, v);
        },
        value);
}

// Parameter indexes start at 1. The length is passed explicitly, so the text needs no terminator.
void TSqlStatement::BindText(int index, const std::string& value, bool copy)
{
    // An empty text stays an empty text, never NULL: a non-null pointer.
    if (sqlite3_bind_text(FStmt, index, value.data() ? value.data() : "", static_cast<int>(value.size()),
                          copy ? SQLITE_TRANSIENT : SQLITE_STATIC) != SQLITE_OK)
        FDB.Raise("bind");
}

void TSqlStatement::BindInt(int index, int64_t value)
{
    if (sqlite3_bind_int64(FStmt, index, value) != SQLITE_OK)
        FDB.Raise("bind");
}

void TSqlStatement::BindDouble(int index, double value)
{
    if (sqlite3_bind_double(FStmt, index, value) != SQLITE_OK)
        FDB.Raise("bind");
}

bool TSqlStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    FDB.Raise(sqlite3_sql(FStmt));
}

void TSqlStatement::Reset()
{
    // Resetting alone keeps the old bindings; clearing them makes any parameter not bound again
    // read as NULL.
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

std::string TSqlStatement::ColumnText(int col) const
{
    // Fetch the text before its byte count: the fetch may convert the value, and the count then
    // describes the converted UTF-8. NULL and empty text both come back as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    if (!text)
        return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(FStmt, col)));
}

TSqlTransaction::TSqlTransaction(TSqlDatabase& db) : FDB(db)
{
    FDB.Execute("BEGIN TRANSACTION;");
}

TSqlTransaction::~TSqlTransaction()
{
    // Calls SQLite directly rather than Execute, since a throw from a destructor would end the
    // program.
    if (!FDone)
        sqlite3_exec(FDB.Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
}

void TSqlTransaction::Commit()
{
    FDB.Execute("COMMIT;");
    // Set only after COMMIT succeeds, so a commit that throws still leads to the rollback.
    FDone = true;
}

TCurrency CurrencyFromStored(double value)
{
    // NaN fails both range comparisons below and would reach llround, whose result for it is
    // unspecified.
    if (std::isnan(value))
        return 0;
    const double scaled = value * 10000.0;
    // 2^63 is exactly representable; anything at or beyond it cannot be held.
    constexpr double limit = 9223372036854775808.0;
    if (scaled >= limit)
        return std::numeric_limits<TCurrency>::max();
    if (scaled < -limit)
        return std::numeric_limits<TCurrency>::min();
    // Halves round away from zero: 1.23456 scales to about 12345.6 and gives 12346.
    return static_cast<TCurrency>(std::llround(scaled));
}

double CurrencyToStored(TCurrency value)
{
    return static_cast<double>(value) / 10000.0;
}
