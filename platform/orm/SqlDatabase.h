#pragma once
// Thin RAII over the SQLite C API, private to the object-relational layer.
#include "Orm.h"

#include <sqlite3.h>

// An open connection; closes itself.
class TSqlDatabase {
public:
    // Opens fileName for reading and writing, creating it when missing,
    // through vfs (nullptr: the default VFS). Raises on failure.
    TSqlDatabase(const std::string& fileName, const char* vfs);
    ~TSqlDatabase();
    TSqlDatabase(const TSqlDatabase&) = delete;
    TSqlDatabase& operator=(const TSqlDatabase&) = delete;

    sqlite3* Handle() const { return FDB; }
    // Runs statements that answer nothing; raises on failure.
    void Execute(const std::string& sql);
    std::string LastError() const;
    [[noreturn]] void Raise(const std::string& context) const;

private:
    sqlite3* FDB = nullptr;
};

// A prepared statement; finalises itself.
class TSqlStatement {
public:
    // Raises on a preparation failure.
    TSqlStatement(TSqlDatabase& db, const std::string& sql);
    ~TSqlStatement();
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    void Bind(int index, const TOrmValue& value);
    // Without a copy (copy false) the text must stay as it is until Reset.
    void BindText(int index, const std::string& value, bool copy = true);
    void BindInt(int index, int64_t value);
    void BindDouble(int index, double value);

    // True while a row is available; raises on failure.
    bool Step();
    // Makes the statement ready to run again, with no values bound.
    void Reset();
    int ColumnCount() const { return sqlite3_column_count(FStmt); }
    std::string ColumnText(int col) const;
    const char* ColumnName(int col) const { return sqlite3_column_name(FStmt, col); }
    sqlite3_stmt* Handle() const { return FStmt; }

private:
    TSqlDatabase& FDB;
    sqlite3_stmt* FStmt = nullptr;
};

// A transaction that rolls back in its destructor unless committed.
class TSqlTransaction {
public:
    explicit TSqlTransaction(TSqlDatabase& db);
    ~TSqlTransaction();
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;
    void Commit();

private:
    TSqlDatabase& FDB;
    bool FDone = false;
};

// Converts a stored floating-point quantity to the nearest count of
// ten-thousandths; values beyond the 64-bit range are held to its ends and
// NaN reads as 0.
TCurrency CurrencyFromStored(double value);
double CurrencyToStored(TCurrency value);
