// The stock record, the object-relational layer and the data manager, on real
// files in a fresh folder; the sqlite3 shell judges what is in the file.
#include "TempWorkDir.h"
#include "uData.h"
#include "ustock_model.h"

#include <QDir>
#include <QFile>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// SQLite keeps the text of the CREATE TABLE statement in sqlite_master, and
// NewFileHasExactlyTheStockTable compares it with this string character by character. A change in
// column order, type, collation or even spacing therefore fails that test.
const char* const kSchema =
    "CREATE TABLE Stock(ID INTEGER PRIMARY KEY AUTOINCREMENT, SerialNo TEXT COLLATE SYSTEMNOCASE, MaterialNo TEXT "
    "COLLATE SYSTEMNOCASE, Technology TEXT COLLATE SYSTEMNOCASE, Module TEXT COLLATE SYSTEMNOCASE, LocalDescr TEXT "
    "COLLATE SYSTEMNOCASE, DOPDescr TEXT COLLATE SYSTEMNOCASE, Notes TEXT COLLATE SYSTEMNOCASE, IsActive INTEGER, "
    "PrintFlag INTEGER, Quantity FLOAT)";

// Runs the sqlite3 shell on stock.db in the working folder.
std::string Shell(const std::string& sql, int* status = nullptr)
{
    // The SQL stands inside double quotes on a shell command line, so it must hold no double
    // quote, dollar sign or backtick; text literals use single quotes. Error messages are merged
    // into the answer, so an exact comparison of the output also fails on an SQL error.
    return runCommand("sqlite3 -batch stock.db \"" + sql + "\" 2>&1", status);
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Technology and module go through the setters because these derive LocalDescr: "Fibre" and "X1"
// give "Fibre: X1". With both left empty nothing changes, and the description stays empty too.
TOrmStock Item(const std::string& serial, const std::string& technology = "", const std::string& module = "")
{
    TOrmStock s;
    s.SerialNo = serial;
    s.SetTechnology(technology);
    s.SetModule(module);
    s.IsActive = true;
    return s;
}

// Gives each test its own folder and access to the global DataMan, which the fixture owns. An open
// store locks stock.db, so a test closes it before using the shell and opens it again afterwards.
// OpenStore does not close an earlier store, so calls must alternate with CloseStore. References
// from Orm() end with the store they came from.
class StoreTest : public ::testing::Test {
protected:
    IRestOrm& Orm() { return DataMan->FClient->Orm(); }
    void OpenStore() { DataMan = new TDataMan; }
    void CloseStore()
    {
        delete DataMan;
        // Reset so that TearDown can call CloseStore again after a test has closed the store
        // itself; deleting a null pointer does nothing.
        DataMan = nullptr;
    }
    // GoogleTest calls this before it destroys the fixture's members, so the store is closed while
    // its folder still exists, also when an ASSERT has ended the test early.
    void TearDown() override { CloseStore(); }
    TempWorkDir dir;
};

TEST_F(StoreTest, NewFileHasExactlyTheStockTable)
{
    OpenStore();
    CloseStore();
    EXPECT_EQ(Shell("SELECT sql FROM sqlite_master WHERE name='Stock'"), std::string(kSchema) + "\n");
    // The AUTOINCREMENT bookkeeping table and nothing else: no index.
    EXPECT_EQ(Shell("SELECT type||':'||name FROM sqlite_master ORDER BY name"), "table:Stock\ntable:sqlite_sequence\n");
    EXPECT_EQ(Shell("PRAGMA page_size"), "4096\n");
    EXPECT_EQ(Shell("SELECT count(*) FROM Stock"), "0\n");
}

TEST_F(StoreTest, RecordsRoundTripAndIdsAreNeverReused)
{
    OpenStore();
    TOrmStock a = Item("S1", "Fibre", "X1");
    a.Notes = "line1\r\nline2";
    a.Quantity = 10000; // 1
    TOrmStock b = Item("S2");
    b.Quantity = 1; // 0.0001
    b.PrintFlag = true;
    ASSERT_EQ(Orm().Add(a, true), 1);
    ASSERT_EQ(Orm().Add(b, true), 2);
    CloseStore();
    // Quantity is an integer count of ten-thousandths in memory and a plain number in the file:
    // 10000 is written as 1.0 and 1 as 0.0001.
    EXPECT_EQ(Shell("SELECT quote(Quantity) FROM Stock ORDER BY ID"), "1.0\n0.0001\n");
    // DOPDescr was never set, and it must arrive as empty text, not as NULL. The two ones are the
    // flags, stored as integers.
    EXPECT_EQ(Shell("SELECT typeof(SerialNo)||typeof(DOPDescr)||IsActive||PrintFlag FROM Stock WHERE ID=2"),
              "texttext11\n");
    OpenStore();

    TOrmStock loaded(Orm(), 1);
    EXPECT_EQ(loaded.ID, 1);
    EXPECT_EQ(loaded.SerialNo, "S1");
    EXPECT_EQ(loaded.Technology(), "Fibre");
    EXPECT_EQ(loaded.LocalDescr, "Fibre: X1");
    EXPECT_EQ(loaded.Notes, "line1\r\nline2");
    EXPECT_EQ(loaded.Quantity, 10000);
    EXPECT_EQ(TOrmStock(Orm(), 2).Quantity, 1);
    // Loading an ID that has no row leaves the record's ID at 0, which is how a caller tells that
    // nothing was found.
    EXPECT_EQ(TOrmStock(Orm(), 99).ID, 0);
    EXPECT_EQ(TOrmStock(Orm(), -1).ID, 0);

    ASSERT_TRUE(Orm().Delete(TOrmStock::OrmClass(), 2));
    EXPECT_FALSE(Orm().Delete(TOrmStock::OrmClass(), 2)) << "nothing left to delete";
    TOrmStock c = Item("S3");
    EXPECT_EQ(Orm().Add(c, true), 3) << "the freed ID 2 is not given again";
}

// Three answers are told apart: a list with rows, an empty list when nothing matches, and a null
// pointer when the query itself fails, as with an unknown column.
TEST_F(StoreTest, RetrieveListAnswersOwningListsEmptyOrNone)
{
    OpenStore();
    for (const char* s : {"A", "B", "C"}) {
        TOrmStock r = Item(s);
        r.IsActive = std::string(s) != "B";
        Orm().Add(r, true);
    }
    auto all = Orm().RetrieveList<TOrmStock>("");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Count(), 3);
    auto active = Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
    ASSERT_TRUE(active);
    ASSERT_EQ(active->Count(), 2);
    EXPECT_EQ((*active)[0]->SerialNo, "A");
    EXPECT_EQ((*active)[1]->SerialNo, "C");
    // A bound value is a value, never SQL.
    auto none = Orm().RetrieveList<TOrmStock>("SerialNo=?", {std::string("A' OR 1=1 --")});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Empty());
    auto some = Orm().RetrieveList<TOrmStock>("ID IN (1,3)", {}, "*");
    ASSERT_TRUE(some);
    EXPECT_EQ(some->Count(), 2);
    auto partial = Orm().RetrieveList<TOrmStock>("", {}, "SerialNo");
    ASSERT_TRUE(partial);
    EXPECT_EQ((*partial)[0]->SerialNo, "A");
    // Row A was stored as active, so false here shows that the column was not read.
    EXPECT_FALSE((*partial)[0]->IsActive) << "fields not asked for stay empty";
    EXPECT_FALSE(Orm().RetrieveList<TOrmStock>("NoSuchColumn=1"));
    EXPECT_FALSE(Orm().RetrieveList<TOrmStock>("", {}, "SerialNo,Bogus"));
}

TEST_F(StoreTest, UpdatesWriteAllOrOnlyNamedFields)
{
    OpenStore();
    TOrmStock r = Item("S", "T", "M");
    r.Quantity = 25000;
    // Add also puts the new ID into r; the updates below find their row by it.
    Orm().Add(r, true);
    // A second copy of the row changes the notes behind the first one's back.
    TOrmStock other(Orm(), 1);
    other.Notes = "other";
    ASSERT_TRUE(Orm().Update(other));
    r.IsActive = false;
    r.SerialNo = "changed in memory only";
    // At this point r has an empty Notes and another serial in memory. Naming IsActive writes that
    // column alone, so "S" and "other" stay in the file.
    ASSERT_TRUE(Orm().Update(r, "IsActive"));
    CloseStore();
    EXPECT_EQ(Shell("SELECT SerialNo||'|'||Notes||'|'||IsActive||'|'||Quantity FROM Stock"), "S|other|0|2.5\n");
    OpenStore();
    // Without field names the whole record is written, including its outdated empty Notes, which
    // replaces "other". The record is a plain value and may be used with the reopened store.
    ASSERT_TRUE(Orm().Update(r));
    CloseStore();
    EXPECT_EQ(Shell("SELECT SerialNo||'|'||Notes FROM Stock"), "changed in memory only|\n");
    OpenStore();
    TOrmStock gone = r;
    gone.ID = 42;
    EXPECT_FALSE(Orm().Update(gone)) << "no row 42 was written";
    EXPECT_FALSE(Orm().Update(r, "Nope"));
}

TEST_F(StoreTest, RefusedWritesAnswerTheirFailureValues)
{
    OpenStore();
    TOrmStock r = Item("keep");
    Orm().Add(r, true);
    CloseStore();
    // Each kind of write gets a trigger that raises an error. The table has to exist first, so the
    // store was opened once to create it and closed to free the file for the shell.
    Shell("CREATE TRIGGER no_add BEFORE INSERT ON Stock BEGIN SELECT RAISE(ABORT,'refused'); END;"
          "CREATE TRIGGER no_upd BEFORE UPDATE ON Stock BEGIN SELECT RAISE(ABORT,'refused'); END;"
          "CREATE TRIGGER no_del BEFORE DELETE ON Stock BEGIN SELECT RAISE(ABORT,'refused'); END;");
    OpenStore();
    TOrmStock n = Item("new");
    EXPECT_EQ(Orm().Add(n, true), 0);
    TOrmStock k(Orm(), 1);
    k.IsActive = false;
    EXPECT_FALSE(Orm().Update(k, "IsActive"));
    EXPECT_FALSE(Orm().Update(k));
    EXPECT_FALSE(Orm().Delete(TOrmStock::OrmClass(), 1));
    EXPECT_EQ(TOrmStock(Orm(), 1).SerialNo, "keep");
}

TEST_F(StoreTest, AnAddThatATriggerSkipsAnswersZeroAndLeavesTheRecordsID)
{
    OpenStore();
    TOrmStock first = Item("first");
    ASSERT_EQ(Orm().Add(first, true), 1);
    CloseStore();
    Shell("CREATE TRIGGER skip BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'SKIP' BEGIN SELECT RAISE(IGNORE); END;");
    OpenStore();
    TOrmStock skipped = Item("SKIP");
    // A recognisable ID, so that any write back to the record would show.
    skipped.ID = 77;
    // RAISE(IGNORE) drops the row without an error, so Add must notice that no row was written
    // although the statement succeeded.
    EXPECT_EQ(Orm().Add(skipped, true), 0) << "not the previous row's ID";
    EXPECT_EQ(skipped.ID, 77);
    EXPECT_FALSE(Orm().StoreFailed()) << "one row refused, not the store";
    TOrmStock next = Item("next");
    // The skipped row used up no ID, so this one follows directly after 1.
    EXPECT_EQ(Orm().Add(next, true), 2);
    CloseStore();
    EXPECT_EQ(Shell("SELECT ID||':'||SerialNo FROM Stock ORDER BY ID"), "1:first\n2:next\n");
}

// Triggers that refuse rows in the ways other tools write them: an error
// that undoes the trigger's own writes, a silent skip, and an error that
// keeps them (as it does outside a transaction).
const char* const kRefusingTriggers =
    "CREATE TABLE Log(Text TEXT);"
    "CREATE TRIGGER refuse BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'ABORT' BEGIN INSERT INTO Log VALUES "
    "('abort'); SELECT RAISE(ABORT,'no'); END;"
    "CREATE TRIGGER skip BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'IGNORE' BEGIN SELECT RAISE(IGNORE); END;"
    "CREATE TRIGGER late BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'FAIL' BEGIN INSERT INTO Log VALUES ('fail'); "
    "SELECT RAISE(FAIL,'late'); END;";

TEST_F(StoreTest, ATransactionKeepsTheRowsAroundARefusedOneAndStoresThemOnlyAtCommit)
{
    OpenStore();
    CloseStore();
    Shell(kRefusingTriggers);
    OpenStore();
    // Adds the same five rows in both transactions so that their IDs can be compared. StoreFailed
    // is asked after each one, since a refused row must not count as a failure of the store.
    const auto addAll = [&] {
        std::vector<TID> ids;
        for (const char* serial : {"A", "ABORT", "IGNORE", "FAIL", "B"}) {
            TOrmStock r = Item(serial);
            ids.push_back(Orm().Add(r, true));
            EXPECT_FALSE(Orm().StoreFailed()) << serial;
        }
        return ids;
    };
    ASSERT_TRUE(Orm().TransactionBegin(TOrmStock::OrmClass()));
    EXPECT_FALSE(Orm().TransactionBegin(TOrmStock::OrmClass())) << "one at a time";
    EXPECT_EQ(addAll(), (std::vector<TID>{1, 0, 0, 0, 2}));
    Orm().RollBack();
    EXPECT_EQ(Orm().RetrieveList<TOrmStock>("")->Count(), 0) << "a rollback leaves nothing";

    ASSERT_TRUE(Orm().TransactionBegin(TOrmStock::OrmClass()));
    // AUTOINCREMENT gives IDs again that only a rolled back transaction used.
    EXPECT_EQ(addAll(), (std::vector<TID>{1, 0, 0, 0, 2}));
    ASSERT_TRUE(Orm().Commit());
    EXPECT_FALSE(Orm().InTransaction());
    CloseStore();
    EXPECT_EQ(Shell("SELECT SerialNo FROM Stock ORDER BY ID"), "A\nB\n");
    // ABORT takes back its trigger's own log line, while FAIL keeps what was written before it.
    // The "fail" line of the first transaction went with the rollback, so only one is left.
    EXPECT_EQ(Shell("SELECT Text FROM Log"), "fail\n");
}

TEST_F(StoreTest, ATriggerThatRollsBackEndsTheTransactionAsAFailureOfTheStore)
{
    OpenStore();
    CloseStore();
    Shell("CREATE TRIGGER undo BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'UNDO' BEGIN SELECT RAISE(ROLLBACK,'undone'); "
          "END;");
    OpenStore();
    ASSERT_TRUE(Orm().TransactionBegin(TOrmStock::OrmClass()));
    TOrmStock a = Item("A"), undo = Item("UNDO"), b = Item("B");
    EXPECT_EQ(Orm().Add(a, true), 1);
    EXPECT_EQ(Orm().Add(undo, true), 0);
    EXPECT_TRUE(Orm().StoreFailed()) << "the rows before it are gone with the transaction";
    EXPECT_EQ(Orm().LastErrorMessage(), "undone");
    // SQLite has already ended the transaction here, so a plain insert would be stored at once on
    // its own. Add must refuse until the caller has ended the transaction on its side.
    EXPECT_EQ(Orm().Add(b, true), 0);
    EXPECT_TRUE(Orm().StoreFailed());
    EXPECT_FALSE(Orm().Commit());
    EXPECT_FALSE(Orm().InTransaction());
    CloseStore();
    // Zero rows shows both that A was undone and that B did not slip in after the rollback.
    EXPECT_EQ(Shell("SELECT count(*) FROM Stock"), "0\n");
}

TEST_F(StoreTest, NullColumnsAndOutOfRangeQuantitiesLoadSafely)
{
    OpenStore();
    CloseStore();
    // The first row has nothing but an ID, one too large for 32 bits, so its other columns are
    // NULL. Those must load as empty text, false and 0.
    Shell("INSERT INTO Stock(ID) VALUES (5000000000);"
          "INSERT INTO Stock(ID,Quantity) VALUES (2,1e300);"
          "INSERT INTO Stock(ID,Quantity) VALUES (3,-1e300);"
          "INSERT INTO Stock(ID,Quantity,LocalDescr,Technology,Module) VALUES (4,-3.75,'stored','a','b');");
    OpenStore();
    TOrmStock n(Orm(), 5000000000);
    EXPECT_EQ(n.ID, 5000000000);
    EXPECT_EQ(n.SerialNo, "");
    EXPECT_FALSE(n.IsActive);
    EXPECT_EQ(n.Quantity, 0);
    // 1e300 times 10000 does not fit in 64 bits, so the value is held at the nearest end of the
    // range.
    EXPECT_EQ(TOrmStock(Orm(), 2).Quantity, INT64_MAX);
    EXPECT_EQ(TOrmStock(Orm(), 3).Quantity, INT64_MIN);
    TOrmStock d(Orm(), 4);
    EXPECT_EQ(d.Quantity, -37500);
    // Derived from "a" and "b" it would read "a: b".
    EXPECT_EQ(d.LocalDescr, "stored") << "a stored description is not derived again";
}

TEST_F(StoreTest, MissingColumnIsAddedWithNothingElseChanged)
{
    // A table without Quantity and without collations, but with a column the record does not know.
    // Only Quantity may be appended; the existing row gets NULL there, and Extra keeps its value.
    Shell("CREATE TABLE Stock(ID INTEGER PRIMARY KEY AUTOINCREMENT, SerialNo TEXT, MaterialNo TEXT, Technology "
          "TEXT, Module TEXT, LocalDescr TEXT, DOPDescr TEXT, Notes TEXT, IsActive INTEGER, PrintFlag INTEGER, "
          "Extra TEXT);"
          "INSERT INTO Stock(SerialNo,IsActive,Extra) VALUES ('old',1,'x');");
    OpenStore();
    CloseStore();
    EXPECT_EQ(Shell("SELECT sql FROM sqlite_master WHERE name='Stock'"),
              "CREATE TABLE Stock(ID INTEGER PRIMARY KEY AUTOINCREMENT, SerialNo TEXT, MaterialNo TEXT, Technology "
              "TEXT, Module TEXT, LocalDescr TEXT, DOPDescr TEXT, Notes TEXT, IsActive INTEGER, PrintFlag INTEGER, "
              "Extra TEXT, Quantity FLOAT)\n");
    EXPECT_EQ(Shell("SELECT SerialNo||'|'||Extra||'|'||quote(Quantity) FROM Stock"), "old|x|NULL\n");
}

TEST_F(StoreTest, CompleteTableIsLeftUntouched)
{
    OpenStore();
    CloseStore();
    // The whole file is compared because SQLite raises a change counter in the header with a
    // write, so even one that alters no row would show.
    const std::string before = ReadFile("stock.db");
    OpenStore();
    CloseStore();
    EXPECT_EQ(ReadFile("stock.db"), before) << "no transaction may be written";
}

TEST_F(StoreTest, FileThatIsNoDatabaseFailsAndLeavesNothingOpen)
{
    {
        std::ofstream out("stock.db", std::ios::binary);
        out << "this is certainly not an SQLite database file, just some text to fill a page";
    }
    // The temporary is never assigned to DataMan, so TearDown has no half-built store to delete.
    EXPECT_THROW(TDataMan(), std::runtime_error);
    EXPECT_EQ(ReadFile("stock.db").substr(0, 12), "this is cert");
    // On Linux this folder has one link per open file of the process, so a handle left behind by
    // the failed constructor would point to stock.db.
    const QStringList fds = QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const QString& fd : fds)
        EXPECT_FALSE(QFile::symLinkTarget("/proc/self/fd/" + fd).endsWith("/stock.db")) << "stock.db still open";
}

TEST_F(StoreTest, SecondProcessIsLockedOutWhileTheStoreIsOpen)
{
    OpenStore();
    int status = 0;
    // The shell is a process of its own, so it meets the lock that the open store holds.
    const std::string out = Shell("SELECT count(*) FROM sqlite_master", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("locked"), std::string::npos) << out;
    CloseStore();
    EXPECT_EQ(Shell("SELECT count(*) FROM Stock", &status), "0\n");
    EXPECT_EQ(status, 0);
}

TEST_F(StoreTest, DistinctValuesAreTrimmedDeduplicatedAndSorted)
{
    OpenStore();
    TStrings list;
    int changes = 0;
    list.OnChange = [&](TStrings&) { ++changes; };
    EXPECT_FALSE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Technology", &list)) << "empty table";
    EXPECT_EQ(list.Count(), 0);

    CloseStore();
    Shell("INSERT INTO Stock(Technology) VALUES ('b'),('A'),('a'),(NULL),(''),(' c ');");
    OpenStore();
    list.Add("stale");
    changes = 0;
    // The old entry "stale" must go. NULL and '' give no entry, and 'A' and 'a' count as one under
    // the column's collation, whichever is kept. "c" comes first because its stored form ' c '
    // begins with a blank.
    ASSERT_TRUE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Technology", &list));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "c");
    EXPECT_TRUE(list[1] == "A" || list[1] == "a") << list[1];
    EXPECT_EQ(list[2], "b");
    EXPECT_EQ(changes, 1) << "one notification for the whole fill";
    EXPECT_EQ(list.UpdateCount(), 0);

    EXPECT_FALSE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Module", &list)) << "all NULL";
    EXPECT_EQ(list.Count(), 0);
    list.Add("untouched");
    // A missing class or list is refused before the list is touched, so "untouched" stays. The
    // unknown column name below also answers false, but empties the list.
    EXPECT_FALSE(DataMan->GetDistinctValues(nullptr, "Module", &list));
    EXPECT_FALSE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Module", nullptr));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Module; DROP TABLE Stock", &list));
    EXPECT_EQ(list.Count(), 0);

    CloseStore();
    Shell("INSERT INTO Stock(Module) VALUES ('   '),('x'),(' x');");
    OpenStore();
    ASSERT_TRUE(DataMan->GetDistinctValues(&TOrmStock::OrmClass(), "Module", &list));
    // Values are compared as stored and trimmed afterwards: '   ' is not empty and ends up as "",
    // while 'x' and ' x' differ and both end up as "x".
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"", "x", "x"}));
}

struct DescrCase {
    const char* name;
    std::vector<std::pair<char, std::string>> steps; // 'T' or 'M' and the value
    std::string expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of DescrCase.
void PrintTo(const DescrCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocalDescr : public ::testing::TestWithParam<DescrCase> {};

// A setter rebuilds the description only when the value differs, and case counts as a difference:
// "abc" gives "abc: ", then "m" gives "abc: m", then "ABC" gives "ABC: m". Going from "A" back to
// empty is a real change as well and leaves ": ".
TEST_P(LocalDescr, FollowsRealChangesOnly)
{
    TOrmStock s;
    for (const auto& [field, value] : GetParam().steps)
        field == 'T' ? s.SetTechnology(value) : s.SetModule(value);
    EXPECT_EQ(s.LocalDescr, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalDescr,
    ::testing::Values(DescrCase{"TechnologyOnly", {{'T', "Fibre"}}, "Fibre: "},
                      DescrCase{"ThenModule", {{'T', "Fibre"}, {'M', "X1"}}, "Fibre: X1"},
                      DescrCase{"BothEmpty", {{'T', ""}, {'M', ""}}, ""},
                      DescrCase{"BackToEmpty", {{'T', "A"}, {'T', ""}}, ": "},
                      DescrCase{"CaseCounts", {{'T', "abc"}, {'M', "m"}, {'T', "ABC"}}, "ABC: m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StockRecord, SameValueLeavesDescriptionAlone)
{
    TOrmStock s;
    s.SetTechnology("ABC");
    s.LocalDescr = "kept";
    s.SetTechnology("ABC");
    // The module is empty already, so this is no change either.
    s.SetModule("");
    EXPECT_EQ(s.LocalDescr, "kept");
}

TEST(StockRecord, SearchTextJoinsIdAndTexts)
{
    TOrmStock s;
    EXPECT_EQ(s.GetSearchText(), "0");
    s.ID = 7;
    s.SerialNo = "34";
    // The parts are joined without a separator: ID 7 and serial "34" give "734".
    EXPECT_EQ(s.GetSearchText(), "734");
    s.ID = 5000000000;
    s.MaterialNo = "m";
    s.SetTechnology("t");
    s.DOPDescr = "d";
    s.Notes = "n";
    s.Quantity = 5;
    s.IsActive = true;
    // The derived description "t: " is part of the text as well, while the quantity and the active
    // flag are not.
    EXPECT_EQ(s.GetSearchText(), "500000000034mt" "t: " "dn");
}

} // namespace
