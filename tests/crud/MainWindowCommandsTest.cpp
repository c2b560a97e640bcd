// The main window's editing commands with the real window and the real
// editor: which row they act on, and when the list reloads.
#include "CrudFixture.h"

#include "LabeledEdit.h"
#include "WindowTestSupport.h"
#include "ustock_main.h"

#include <QToolButton>

class MainWindowCommands : public CrudFixture {
protected:
    // The window opens the store itself.
    void seed(const std::vector<TOrmStock>& items)
    {
        for (const TOrmStock& item : items)
            add(item);
        // Row IDs are checked as literals in these tests: the store numbers seeded items from 1 in
        // the order given, so Item("S2") in second place has ID 2 and stands in row 1.
        closeStore();
    }
    std::unique_ptr<TStock_MAIN> open()
    {
        auto w = std::make_unique<TStock_MAIN>();
        w->show();
        return w;
    }
};

TEST_F(MainWindowCommands, WithNoRowSelectedNothingHappens)
{
    seed({Item("S1"), Item("S2")});
    auto w = open();
    // 0 means that no row is selected; the IDs the store hands out here start at 1, so the two
    // cannot be mixed up.
    EXPECT_EQ(w->GetSelectedID(), 0);
    // A change behind the window's back shows whether a command reloaded.
    TOrmStock extra = Item("S3");
    ASSERT_NE(DataMan->FClient->Orm().Add(extra, true), 0);
    Answers answers;
    answers.start();
    w->ui.act_Edit->trigger();
    w->ui.act_Delete->trigger();
    w->ui.act_ToggleActive->trigger();
    w->LVSTNodeDblClick(w->ui.LVST, RowAt(*w, 1));
    EXPECT_TRUE(answers.Seen.isEmpty());
    // S3 is already in the store at this point, so still seeing two IDs proves that none of the
    // four calls reloaded the list.
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 2}));
}

TEST_F(MainWindowCommands, EditOpensTheTopmostOfThreeSelectedRowsHiddenOnesIncluded)
{
    seed({Item("S1"), Item("S2"), Item("S3"), Item("S4"), Item("S5")});
    auto w = open();
    // Row 3 is selected first and row 1 second. The expected ID 2 belongs to row 1, so the
    // position in the list decides and not the order of selecting.
    for (int i : {3, 1, 4})
        w->ui.LVST->SetSelected(RowAt(*w, i), true);
    EXPECT_EQ(w->GetSelectedID(), 2);
    // Hiding the row does not deselect it, so it still counts as the topmost selected one.
    w->ui.LVST->SetFiltered(RowAt(*w, 1), true);
    EXPECT_EQ(w->GetSelectedID(), 2);
    const QString status = w->StatusText();

    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S2");
        ClickCancel(d);
    });
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S2");
        ClickCancel(d);
    });
    answers.start();
    w->ui.act_Edit->trigger();
    // A double click on another row still works on the first selected one.
    w->LVSTNodeDblClick(w->ui.LVST, RowAt(*w, 4));
    EXPECT_EQ(answers.Seen, (QStringList{"dialog: Edit Stock", "dialog: Edit Stock"}));
    // Cancelled: the list, its selection and the status stay.
    EXPECT_EQ(w->ui.LVST->SelectedCount(), 3);
    EXPECT_TRUE(w->ui.LVST->IsFiltered(RowAt(*w, 1)));
    EXPECT_EQ(w->StatusText(), status);
}

TEST_F(MainWindowCommands, EachCommandReloadsAfterItsChange)
{
    seed({Item("S1"), Item("S2"), Item("S3")});
    auto w = open();
    Answers answers;
    // The three answers are used up in this order by Add, Edit and Delete. ToggleActive asks
    // nothing, which is why four commands leave only three entries in Seen.
    answers.dialog([](TStock_CRUD& d) {
        TypeInto(d.ui.lbledt_SerialNo, "S4");
        ClickOk(d);
    });
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S2");
        TypeInto(d.ui.lbledt_SerialNo, "S2b");
        ClickOk(d);
    });
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "S1");
        ClickOk(d);
    });
    answers.start();

    w->ui.act_Add->trigger();
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 2, 3, 4}));
    EXPECT_EQ(w->StatusText(), "Record Count = 4");

    w->ui.LVST->SetSelected(RowAt(*w, 1), true);
    w->ui.act_Edit->trigger();
    // A reload drops the selection, so a count of 0 is the sign that the list was read again. For
    // the same reason each later command has to select its row anew.
    EXPECT_EQ(w->ui.LVST->SelectedCount(), 0);
    EXPECT_EQ(w->GetRecord(RowAt(*w, 1))->SerialNo, "S2b");

    w->ui.LVST->SetSelected(RowAt(*w, 2), true);
    w->ui.act_ToggleActive->trigger();
    // Row 2 held ID 3. Now inactive, it leaves the list, which shows active items only by default.
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 2, 4}));
    EXPECT_EQ(w->StatusText(), "Record Count = 3");

    // Row 0 is ID 1, the S1 that the delete dialog expects to show.
    w->ui.LVST->SetSelected(RowAt(*w, 0), true);
    w->ui.act_Delete->trigger();
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{2, 4}));
    EXPECT_EQ(w->StatusText(), "Record Count = 2");
    EXPECT_EQ(answers.Seen, (QStringList{"dialog: New Stock", "dialog: Edit Stock", "dialog: Delete Stock"}));
}

TEST_F(MainWindowCommands, AFailedAddStillReloadsAfterItsMessage)
{
    seed({Item("S1"), Item("S2")});
    // The trigger refuses every insert into Stock, so it can only be created once the seed rows
    // are in.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON Stock BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto w = open();
    // The refused insert leaves the same two rows, so the IDs alone could not reveal a reload. The
    // lost selection does.
    w->ui.LVST->SetSelected(RowAt(*w, 1), true);
    Answers answers;
    answers.dialog([](TStock_CRUD& d) { ClickOk(d); }).message();
    answers.start();
    w->ui.act_Add->trigger();
    EXPECT_EQ(answers.Seen, (QStringList{"dialog: New Stock", "message: Error 100 - Record not added - Aborting"}));
    EXPECT_EQ(w->ui.LVST->SelectedCount(), 0); // reloaded
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 2}));
}

TEST_F(MainWindowCommands, ANotFoundItemLeavesTheListAlone)
{
    seed({Item("S1"), Item("S2")});
    auto w = open();
    w->ui.LVST->SetSelected(RowAt(*w, 1), true);
    // Gone behind the window's back.
    ASSERT_TRUE(DataMan->FClient->Orm().Delete(TOrmStock::OrmClass(), 2));
    Answers answers;
    // One message for each command; no dialog opens for an item that is gone.
    answers.message().message().message();
    answers.start();
    w->ui.act_Edit->trigger();
    w->ui.act_Delete->trigger();
    w->ui.act_ToggleActive->trigger();
    EXPECT_EQ(answers.Seen, (QStringList{"message: Error 101 - Record not found - Aborting",
                                         "message: Error 103 - Record not found - Aborting",
                                         "message: Error 105 - Record not found - Aborting"}));
    // ID 2 is no longer stored but still listed, so no command reloaded.
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 2}));
    EXPECT_EQ(w->ui.LVST->SelectedCount(), 1);
}

TEST_F(MainWindowCommands, AnItemAboveTheThirtyTwoBitRangeIsFoundUnderItsOwnId)
{
    const TID big = 5000000000;
    add(Item("S1"));
    add(Item("BIG"), big);
    // The low 32 bits of 5000000000 are 5000000000 - 4294967296 = 705032704. CUT sits exactly
    // where a shortened ID would lead, so a cut at any step would pick CUT instead of failing
    // unnoticed.
    add(Item("CUT"), static_cast<TID>(static_cast<int32_t>(big)));
    closeStore();
    auto w = open();
    ASSERT_EQ(RowIDs(*w), (std::vector<TID>{1, 705032704, big}));
    w->ui.LVST->SetSelected(RowAt(*w, 2), true);
    EXPECT_EQ(w->GetSelectedID(), big);

    Answers answers;
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "BIG");
        ClickOk(d);
    });
    answers.dialog([](TStock_CRUD& d) {
        EXPECT_EQ(d.ui.lbledt_SerialNo->text(), "BIG");
        ClickOk(d);
    });
    answers.start();
    w->ui.act_Edit->trigger();
    // With inactive items shown, BIG keeps its place in row 2 after it is switched off, and its
    // flag can be read there.
    w->ui.act_ShowInactive->trigger();
    w->ui.LVST->SetSelected(RowAt(*w, 2), true);
    w->ui.act_ToggleActive->trigger();
    EXPECT_EQ(w->GetRecord(RowAt(*w, 2))->IsActive, false);
    EXPECT_EQ(w->GetRecord(RowAt(*w, 1))->IsActive, true);
    w->ui.LVST->SetSelected(RowAt(*w, 2), true);
    w->ui.act_Delete->trigger();
    EXPECT_EQ(RowIDs(*w), (std::vector<TID>{1, 705032704}));
}
