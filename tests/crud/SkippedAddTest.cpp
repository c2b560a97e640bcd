// The editor's add on a store whose trigger skips the row without an error
// (RAISE(IGNORE), as other tools write it): a skipped add is no success.
#include "CrudFixture.h"

TEST_F(CrudFixture, AnAddThatATriggerSkipsShowsError100AndStoresNothing)
{
    add(Item("S1"));
    closeStore();
    sql("CREATE TRIGGER skip BEFORE INSERT ON Stock BEGIN SELECT RAISE(IGNORE); END;");
    openStore();
    Answers answers;
    answers.dialog([](TStock_CRUD& d) { ClickOk(d); }).message();
    answers.start();
    EXPECT_EQ(TStock_CRUD::Add(), mrOk);
    EXPECT_EQ(answers.Seen, (QStringList{"dialog: New Stock", "message: Error 100 - Record not added - Aborting"}));
    closeStore();
    EXPECT_EQ(sql("SELECT ID, SerialNo FROM Stock"), "1|S1");
}
