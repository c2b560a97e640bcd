// The main window's two label actions and the ID list they hand on.
#include "LabelTestSupport.h"
#include "frxPreview.h"
#include "WindowTestSupport.h"
#include "frxClass.h"
#include "uData.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <ostream>

namespace {

// Follows the two label actions from the rows selected in the main window to the dialogs and, in
// the last test, to barcodes read back from a PDF. The tests seed the store, open the window over
// it and select rows; triggering an action then blocks until a ModalScript has answered the
// windows it opens. IDListCase drives the first test, which looks at the ID list alone. The others
// check that an action leaves the rows, the selection and the status text as they were, and that
// the printed pages carry the right serial numbers.
struct IDListCase {
    const char* Name;
    std::vector<SeedItem> Items;
    std::vector<TID> Select; // by ID
    std::vector<TID> Hide;   // rows the filter hides
    const char* Expected;
};

void PrintTo(const IDListCase& c, std::ostream* os)
{
    *os << c.Name;
}

// In ListOrder the items are stored as 12, 3, 7, 20 and selected as 12, 7, 3, yet the list reads
// "3,7,12". HiddenRowsCount selects 1 and 3 and then hides 3, which still counts.
const IDListCase IDListCases[] = {
    {"One", {{"A", true, 42}}, {42}, {}, "42"},
    // The rows stand in the store's order; the list follows the rows.
    {"ListOrder", {{"A", true, 12}, {"B", true, 3}, {"C", true, 7}, {"D", true, 20}}, {12, 7, 3}, {}, "3,7,12"},
    {"Wide", {{"A", true, 1}, {"B", true, 5000000000}}, {5000000000}, {}, "5000000000"},
    {"Negative", {{"A", true, -5}, {"B", true, 2}}, {-5, 2}, {}, "-5,2"},
    {"HiddenRowsCount", {{"A", true, 1}, {"B", true, 2}, {"C", true, 3}}, {1, 3}, {3}, "1,3"},
    {"NoneSelected", {{"A", true, 1}, {"B", true, 2}}, {}, {}, ""},
};

// The fixture already derives from ::testing::Test, so it takes its parameter from
// WithParamInterface and not from TestWithParam.
class IDList : public LabelPrinting, public ::testing::WithParamInterface<IDListCase> {};

INSTANTIATE_TEST_SUITE_P(Selections, IDList, ::testing::ValuesIn(IDListCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

TEST_P(IDList, JoinsTheSelectedRowsInTheListOrder)
{
    Seed(GetParam().Items);
    TStock_MAIN& w = OpenMainWindow();
    for (TID id : GetParam().Select)
        w.ui.LVST->SetSelected(RowOf(w, id), true);
    for (TID id : GetParam().Hide)
        w.ui.LVST->SetFiltered(RowOf(w, id), true);
    // Taken before the call and compared after it, to show that building the list leaves the
    // selection alone.
    const std::vector<TID> selected = SelectedRowIDs(w);

    EXPECT_EQ(w.GetSelectedIDs(), GetParam().Expected);
    EXPECT_EQ(SelectedRowIDs(w), selected);
}

TEST_F(LabelPrinting, NoSelectedRowOpensNoDialog)
{
    Seed({{"S1"}, {"S2"}});
    TStock_MAIN& w = OpenMainWindow();
    // An empty script still watches: any modal window would be recorded and closed, and the test
    // would fail instead of hanging.
    ModalScript script;
    w.ui.act_PrintBarCodes12mm->trigger();
    w.ui.act_PrintBarCodes9mm->trigger();
    // Runs the event loop for a moment so that a window opened with a delay is noticed too.
    QTest::qWait(100);
    EXPECT_TRUE(script.Seen.isEmpty()) << script.Seen.join(", ").toStdString();
}

// Whatever the dialog answers, the list is not reloaded and keeps its
// selection and its status text.
TEST_F(LabelPrinting, TheListStaysAsItWasAfterTheDialog)
{
    const auto ids = Seed({{"S1"}, {"S2"}, {"S3"}});
    TStock_MAIN& w = OpenMainWindow();
    w.ui.LVST->SetSelected(RowOf(w, ids[0]), true);
    w.ui.LVST->SetSelected(RowOf(w, ids[2]), true);
    const QString status = w.StatusText();
    // Keeps the node itself and not its ID: a reloaded list could show the same IDs, but the test
    // takes an unchanged first node as the sign that no reload took place.
    const PVirtualNode first = w.ui.LVST->GetFirst();

    struct Run {
        QAction* Action;
        std::vector<ModalScript::Step> Steps;
        QStringList Seen;
    };
    const auto ok = [](QWidget* d) { ClickButton(d, QStringLiteral("Ok")); };
    const auto close = [](QWidget* p) { ClickButton(p, QStringLiteral("Close")); };
    const auto cancel = [](QWidget* d) { ClickButton(d, QStringLiteral("Cancel")); };
    // The cancelled run stands between two printed ones, and the 9 mm job comes last, which
    // decides what the report holds afterwards.
    const Run runs[] = {
        {w.ui.act_PrintBarCodes12mm, {ok, close}, {"Options_BarCode12mm", "frxPreviewForm"}},
        {w.ui.act_PrintBarCodes9mm, {cancel}, {"Options_BarCode9mm"}},
        {w.ui.act_PrintBarCodes9mm, {ok, close}, {"Options_BarCode9mm", "frxPreviewForm"}},
    };
    for (const Run& run : runs) {
        ModalScript script(run.Steps);
        run.Action->trigger();
        EXPECT_EQ(script.Seen, run.Seen);
        EXPECT_EQ(SelectedRowIDs(w), (std::vector<TID>{ids[0], ids[2]}));
        EXPECT_EQ(w.ui.LVST->GetFirst(), first) << "not reloaded";
        EXPECT_EQ(w.StatusText(), status);
    }
    // Two pages for the two selected items, at the height of the last job: the pages of the 12 mm
    // run were replaced, not added to.
    EXPECT_EQ(Report().PagesCount(), 2);
    EXPECT_EQ(Report().Pages(0).PaperHeight(), 9.0L);

    // Items gone from the store since the list was loaded: nothing to print,
    // and still nothing changes in the window.
    for (TID id : ids)
        ASSERT_TRUE(DataMan->FClient->Orm().Delete(TOrmStock::OrmClass(), id));
    // The items were deleted behind the window's back, so it still lists and selects all of its
    // rows, and only the query finds them missing.
    ModalScript script({ok});
    w.ui.act_PrintBarCodes12mm->trigger();
    EXPECT_EQ(script.Seen, (QStringList{"Options_BarCode12mm", "message: Nothing to print"}));
    EXPECT_EQ(RowIDs(w), (std::vector<TID>{ids[0], ids[1], ids[2]}));
    EXPECT_EQ(SelectedRowIDs(w), (std::vector<TID>{ids[0], ids[2]}));
    EXPECT_EQ(w.StatusText(), status);
}

// The whole road: rows chosen with the mouse, the 12 mm action, "Ok", the
// preview saved as PDF, and every printed barcode scanned back.
TEST_F(LabelPrinting, SelectedItemsPrintedToPdfScanBack)
{
    // The skipped items lie between and after the chosen ones, so a wrong row would show up in the
    // scan. "X9 $/+%" brings in the blank and special characters that Code 39 can carry.
    const auto ids = Seed({{"SN-1001"}, {"SKIPPED-1"}, {"AB-77"}, {"X9 $/+%"}, {"SKIPPED-2"}});
    TStock_MAIN& w = OpenMainWindow();
    w.show();
    // The clicks below need laid-out rows, so the window has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeView* view = w.ui.LVST->view();
    bool first = true;
    for (size_t i : {0u, 2u, 3u}) {
        const QRect cell = view->visualRect(w.ui.LVST->IndexOf(RowOf(w, ids[i]), 1));
        // The plain first click starts a new selection; the later ones hold Ctrl and add to it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                          cell.center());
        first = false;
    }
    ASSERT_EQ(w.GetSelectedIDs(), QStringLiteral("%1,%2,%3").arg(ids[0]).arg(ids[2]).arg(ids[3]));

    const QString pdf = FDir.path() + QStringLiteral("/labels.pdf");
    int pagesShown = -1;
    ModalScript script({[](QWidget* d) { ClickButton(d, QStringLiteral("Ok")); },
                        [&](QWidget* preview) {
                            pagesShown = preview->findChild<TfrxPreviewView*>()->PageCount();
                            ClickButton(preview, QStringLiteral("Save as PDF"));
                        },
                        [&](QWidget* dialog) {
                            // Typed into the name box, as a user does.
                            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                            // Inside a lambda ASSERT leaves just this step, not the test.
                            ASSERT_NE(name, nullptr);
                            name->setText(pdf);
                            static_cast<QDialog*>(dialog)->accept();
                        },
                        // The preview again, once the file is written.
                        [](QWidget* preview) { ClickButton(preview, QStringLiteral("Close")); }});
    w.ui.act_PrintBarCodes12mm->trigger();
    // The preview is listed twice because it becomes the topmost modal window again after the file
    // dialog.
    EXPECT_EQ(script.Seen, (QStringList{"Options_BarCode12mm", "frxPreviewForm", "ExportDialog", "frxPreviewForm"}));
    EXPECT_EQ(pagesShown, 3);

    int status = 0;
    const std::string info = runCommand("pdfinfo '" + pdf.toStdString() + "'", &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // pdftoppm pads page numbers to the width of the last one, so three pages give page-1.png to
    // page-3.png; with ten or more the names built below would need a leading zero.
    runCommand("pdftoppm -r 300 -png '" + pdf.toStdString() + "' '" + FDir.file("page") + "'", &status);
    ASSERT_EQ(status, 0);
    const char* const serials[] = {"SN-1001", "AB-77", "X9 $/+%"};
    for (int page = 1; page <= 3; ++page) {
        const std::string png = FDir.file("page-" + std::to_string(page) + ".png");
        // Every symbology is switched off and Code 39 alone switched on, so another kind of
        // barcode is not accepted. The raw output is the bare text with a line end for each symbol
        // found.
        const std::string scanned = runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + png + "'", &status);
        EXPECT_EQ(status, 0) << png;
        EXPECT_EQ(scanned, std::string(serials[page - 1]) + "\n") << "page " << page;
    }
}
