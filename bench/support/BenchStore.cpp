/*
 * Fills the stock store through a store object of its own, adding all rows in one transaction
 * committed after the last.
 */
#include "BenchStore.h"

#include "SqlDatabase.h"
#include "uData.h"

void SeedStock(int count, const std::function<void(int i, TOrmStock& item)>& fill)
{
    TDataMan store;
    TSqlDatabase& db = store.FClient->Server().DB();
    TSqlTransaction transaction(db);
    for (int i = 0; i < count; ++i) {
        TOrmStock item;
        fill(i, item);
        store.FClient->Orm().Add(item, true);
    }
    transaction.Commit();
}
