// The preview window, opened modally by ShowReport and answered from timers,
// and printing in jobs of one paper size.
#include "frxPreview.h"
#include "frxRender.h"
#include "uLabelPages.h"

#include "TempWorkDir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Drives the preview window as a user would and checks the pages it shows, saves and prints.
// ShowReport does not return until its window closes, so a test first queues its steps with
// whenModal and then makes the blocking call; the steps run from timers inside the modal loop and
// must close what they opened. ModalGuard ends the wait if a step gives up early. Tests that need
// no modal loop build TfrxPreviewForm directly, and the printing test calls frxPrintReport without
// a window. Most share this report of a 12 mm, a 9 mm and a 12 mm page.
void addLabels(TfrxReport& report)
{
    AddLabelPage12mm(report, QStringLiteral("MAT-1"), QStringLiteral("SN-1"), QStringLiteral("Short"),
                     QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, 3.0L);
    AddLabelPage9mm(report, QStringLiteral("MAT-2"), QStringLiteral("SN-2"),
                    QStringLiteral("A second line that is rather long"), QStringLiteral("Arial"),
                    QStringLiteral("Arial"), false, false, 11, 3.0L);
    AddLabelPage12mm(report, QStringLiteral("MAT-3"), QStringLiteral("SN-3"),
                     QStringLiteral("Needle in a label"), QStringLiteral("Arial"),
                     QStringLiteral("Arial"), true, false, 11, 3.0L);
}

// Runs `step` on the next modal window other than `previous` once it shows.
void whenModal(std::function<void(QWidget*)> step, QWidget* previous = nullptr)
{
    auto* timer = new QTimer;
    // The captures are copies because whenModal has long returned when the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, step, previous] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == previous || !modal->isVisible())
            return;
        // The timer stops before the step runs, since a step may open another modal loop in which
        // a live timer would fire again and repeat it. It is released with deleteLater because the
        // running lambda, and the step it holds, belong to the timer's connection.
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start(20);
}

// Closes every dialog still open after a while, so that a failed step ends
// the test instead of leaving a modal window waiting.
class ModalGuard {
public:
    // Must be alive before the blocking call. An ASSERT that fails inside a step only leaves that
    // lambda, so the dialog stays open; after 15 seconds this records a failure and rejects the
    // visible dialogs, which lets their modal loops return.
    ModalGuard()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal window was left open";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
        });
        m_timer.start(15000);
    }

private:
    // A member, so that leaving the test destroys the timer and a finished test can't trigger the
    // guard.
    QTimer m_timer;
};

// Finds a button by the name a screen reader would speak. It returns nullptr if none matches, and
// callers use the result directly, so the text must match exactly.
QAbstractButton* button(QWidget* window, const QString& accessibleName)
{
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->accessibleName() == accessibleName)
            return b;
    return nullptr;
}

TfrxPreviewView* pagesView(QWidget* preview)
{
    auto* view = preview->findChild<TfrxPreviewView*>(QStringLiteral("PagesView"));
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_NE(view, nullptr);
    return view;
}

// The pages' sizes in the preview, top to bottom.
std::vector<QSize> pageSizes(QWidget* preview)
{
    TfrxPreviewView* view = pagesView(preview);
    std::vector<QSize> sizes;
    for (int i = 0; i < view->PageCount(); ++i)
        sizes.push_back(view->PageRect(i).size());
    return sizes;
}

} // namespace

TEST(Preview, ShowReportShowsEveryPageAtItsOwnSizeUntilClosed)
{
    TfrxReport report;
    addLabels(report);
    // Proves that the step ran; without it, a ShowReport that returned at once would pass with
    // nothing checked.
    bool seen = false;
    ModalGuard guard;
    whenModal([&](QWidget* modal) {
        seen = true;
        auto* preview = qobject_cast<TfrxPreviewForm*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Zoom(), 100);
        EXPECT_EQ(preview->findChild<QComboBox*>(QStringLiteral("ZoomBox"))->currentText(), "100%");
        const std::vector<QSize> pages = pageSizes(preview);
        EXPECT_EQ(pages.size(), 3u);
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], frxPageSizeDots(report.Pages(static_cast<int>(i)), 96)) << i;
        // 12 mm and 9 mm at 96 dpi; the long second line makes page 2 widest.
        EXPECT_EQ(pages[0].height(), 45);
        EXPECT_EQ(pages[1].height(), 34);
        EXPECT_GT(pages[1].width(), pages[0].width());

        // Every button says what it does.
        for (auto* b : preview->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        // A label that shows text must name the control it describes as its buddy. Blank labels
        // and the page count describe no control and are passed over.
        for (auto* l : preview->findChildren<QLabel*>()) {
            if (!l->text().trimmed().isEmpty() && l->objectName() != "PageCount") {
                EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString();
            }
        }
        // Ends the modal loop, so that ShowReport below returns.
        button(preview, QStringLiteral("Close"))->click();
    });
    report.ShowReport(true);
    EXPECT_TRUE(seen);
}

TEST(Preview, OpensOverTheCallingDialogAndReturnsWhenClosed)
{
    TfrxReport report;
    addLabels(report);
    ModalGuard guard;
    QDialog caller;
    QWidget* previewParent = nullptr;
    bool returned = false;
    whenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog, &caller);
        // Queued before ShowReport, which blocks. The caller is still the active modal window at
        // that moment, so it is passed as the one to ignore; otherwise the inner step would run on
        // the caller itself.
        whenModal(
            [&](QWidget* preview) {
                // The parent is noted while the preview is open, as the window may be gone by the
                // time it is compared.
                previewParent = preview->parentWidget();
                EXPECT_TRUE(preview->isModal());
                preview->close(); // as the window frame's close button does
            },
            dialog);
        report.ShowReport(true);
        returned = true;
        caller.accept();
    });
    caller.exec();
    EXPECT_TRUE(returned);
    EXPECT_EQ(previewParent, &caller);
}

TEST(Preview, ZoomNavigationAndFind)
{
    TfrxReport report;
    addLabels(report);
    TfrxPreviewForm preview(report);
    preview.show();
    ASSERT_EQ(pageSizes(&preview).size(), 3u);

    button(&preview, QStringLiteral("Zoom in"))->click();
    EXPECT_EQ(preview.Zoom(), 150);
    // The dpi follows the zoom: 150 percent of 96 is 144, and 400 percent is 384.
    EXPECT_EQ(pageSizes(&preview)[0], frxPageSizeDots(report.Pages(0), 144));
    preview.SetZoom(400);
    EXPECT_EQ(pageSizes(&preview)[2], frxPageSizeDots(report.Pages(2), 384));
    button(&preview, QStringLiteral("Zoom out"))->click();
    EXPECT_EQ(preview.Zoom(), 300);
    preview.SetZoom(5); // held to the smallest step
    EXPECT_EQ(preview.Zoom(), 25);
    preview.SetZoom(100);

    auto* pageEdit = preview.findChild<QSpinBox*>(QStringLiteral("PageEdit"));
    EXPECT_EQ(preview.PageNo(), 1);
    EXPECT_FALSE(button(&preview, QStringLiteral("Previous page"))->isEnabled());
    button(&preview, QStringLiteral("Next page"))->click();
    EXPECT_EQ(preview.PageNo(), 2);
    EXPECT_EQ(pageEdit->value(), 2);
    button(&preview, QStringLiteral("Last page"))->click();
    EXPECT_EQ(preview.PageNo(), 3);
    EXPECT_FALSE(button(&preview, QStringLiteral("Next page"))->isEnabled());
    // Setting the box from code must move the preview too, so the page number and the box are tied
    // in both directions.
    pageEdit->setValue(1);
    EXPECT_EQ(preview.PageNo(), 1);

    auto* find = preview.findChild<QLineEdit*>(QStringLiteral("FindEdit"));
    // The label says "Needle", so this also shows that the search ignores case.
    find->setText(QStringLiteral("needle"));
    button(&preview, QStringLiteral("Find next"))->click();
    EXPECT_EQ(preview.PageNo(), 3);
    // The barcode's text counts too, and the search goes round.
    find->setText(QStringLiteral("sn-"));
    // The first search still finds SN-3 on the current page 3; the second runs past the end and
    // comes to SN-1 on page 1.
    EXPECT_TRUE(preview.FindNext());
    EXPECT_EQ(preview.PageNo(), 3);
    EXPECT_TRUE(preview.FindNext());
    EXPECT_EQ(preview.PageNo(), 1);
    find->setText(QStringLiteral("nowhere"));
    // A search without a hit must leave the current page where it was.
    EXPECT_FALSE(preview.FindNext());
    EXPECT_EQ(preview.PageNo(), 1);
}

// A thousand labels are one view, not a widget (and an accessible object)
// per page; scrolled anywhere, it draws the pages in sight and nothing
// around them but the desk.
TEST(Preview, ManyPagesAreOneViewThatDrawsThePagesInSight)
{
    TfrxReport one;
    addLabels(one);
    TfrxReport many;
    for (int i = 0; i < 1000; ++i)
        AddLabelPage12mm(many, QStringLiteral("MAT-%1").arg(i), QStringLiteral("SN-%1").arg(i),
                         QStringLiteral("Fibre"), QStringLiteral("Arial"), QStringLiteral("Arial"),
                         false, false, 11, 3.0L);
    TfrxPreviewForm small(one);
    TfrxPreviewForm large(many);
    small.show();
    large.show();
    // Three pages and a thousand must give the same number of child widgets.
    EXPECT_EQ(large.findChildren<QWidget*>().size(), small.findChildren<QWidget*>().size());
    TfrxPreviewView* view = pagesView(&large);
    ASSERT_EQ(view->PageCount(), 1000);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_LT(accessible->childCount(), 5);

    const QColor desk = view->viewport()->palette().color(QPalette::Dark);
    for (int zoom : {25, 75, 100, 150, 800}) {
        SCOPED_TRACE(zoom);
        large.SetZoom(zoom);
        large.SetPageNo(700);
        // PageRect is in the coordinates of the page column, and adding ColumnOrigin turns it into
        // viewport coordinates. Page 700 has index 699.
        EXPECT_TRUE(view->viewport()->rect().intersects(view->PageRect(699).translated(view->ColumnOrigin())));
        EXPECT_EQ(large.PageNo(), 700);
        const QImage shot = view->viewport()->grab().toImage();
        // Read with no scrolling after the grab, so the origin fits the picture.
        const QPoint origin = view->ColumnOrigin();
        const int top = view->TopPage();
        std::vector<QRect> inSight;
        // Testing each dot against a thousand pages would be slow, so only those near the top page
        // are gathered. They must reach the bottom of the window even at 25 percent, where a page
        // is about 11 dots high, or paper further down would be judged as desk.
        for (int p = std::max(0, top - 1); p < std::min(1000, top + 40); ++p)
            inSight.push_back(view->PageRect(p));
        bool barsSeen = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QPoint inColumn = QPoint(x, y) - origin;
                const bool onPaper = std::any_of(inSight.begin(), inSight.end(),
                                                 [&](const QRect& r) { return r.contains(inColumn); });
                // Comparing the names compares red, green and blue only, not how the two colours
                // are stored.
                if (!onPaper)
                    ASSERT_EQ(shot.pixelColor(x, y).name(), desk.name()) << x << ", " << y;
                else if (qGray(shot.pixel(x, y)) < 64)
                    barsSeen = true;
            }
        }
        // Blank paper would pass the desk check above, so some dark dots must have been found as
        // well.
        EXPECT_TRUE(barsSeen) << "the page in sight is drawn";
    }
}

TEST(Preview, SaveAsPdfFromThePreview)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabels(report);
    // Given without an extension, while labels.pdf is read below: saving has to add the suffix.
    const QString file = dir.path() + QStringLiteral("/labels");
    ModalGuard guard;
    whenModal([&](QWidget* preview) {
        whenModal(
            [&](QWidget* dialog) {
                auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(fileDialog, nullptr);
                // Typed into the name box, as a user does.
                auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(file);
                // QFileDialog makes accept() protected but QDialog has it public; the call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(fileDialog)->accept(); // as the Save button does
                whenModal([](QWidget*) {}, dialog); // nothing else may open
                // Closing is put off so that the click which opened the dialog can finish its work
                // first. With the preview as context, the call is dropped if the window is already
                // gone.
                QTimer::singleShot(200, preview, [preview] { preview->close(); });
            },
            preview);
        // The step for the file dialog is queued above because this click may not return until
        // that dialog has been answered.
        button(preview, QStringLiteral("Save as PDF"))->click();
    });
    report.ShowReport(true);

    int status = 0;
    const std::string info = runCommand("pdfinfo '" + dir.file("labels.pdf") + "'", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

TEST(Preview, PrintToFileFromThePrintDialog)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabels(report);
    const QString file = dir.path() + QStringLiteral("/printed.pdf");
    ModalGuard guard;
    bool dialogSeen = false;
    whenModal([&](QWidget* preview) {
        whenModal(
            [&](QWidget* dialog) {
                auto* print = qobject_cast<QPrintDialog*>(dialog);
                ASSERT_NE(print, nullptr);
                dialogSeen = true;
                // With no printer installed the dialog offers only a file;
                // with one, choose the file output as a user can.
                auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
                ASSERT_NE(printers, nullptr);
                printers->setCurrentIndex(printers->count() - 1);
                // The object names are those of Qt's own print dialog on Unix, so these lookups
                // depend on that dialog being used.
                auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_NE(name, nullptr);
                name->setText(file);
                print->accept();
                QTimer::singleShot(200, preview, [preview] { preview->close(); });
            },
            preview);
        button(preview, QStringLiteral("Print"))->click();
    });
    report.ShowReport(true);
    // Stops here if the dialog never came, since there would be no printed file to judge.
    ASSERT_TRUE(dialogSeen);

    const std::string info =
        runCommand("pdfinfo -f 1 -l 3 '" + dir.file("printed.pdf") + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // 9 * 72 / 25.4 is 25.5118 points, where the 12 mm pages have 34.0157. Only the height is
    // matched, as the width depends on the text.
    EXPECT_NE(info.find("x 25.5118 pts"), std::string::npos) << info; // the 9 mm page
}

// The tapes run 12, 12, 9, 12 mm and make three jobs. The last page has the height of the first
// two but gets a job of its own, because joining them would change the order of the labels.
TEST(Printing, PagesOfOneSizeInARowShareAJob)
{
    TempWorkDir dir;
    TfrxReport report;
    for (int i = 0; i < 2; ++i)
        AddLabelPage12mm(report, QStringLiteral("M"), QStringLiteral("SN-7"), QStringLiteral("D"),
                         QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, 3.0L);
    AddLabelPage9mm(report, QStringLiteral("M"), QStringLiteral("SN-8"),
                    QStringLiteral("Longer description"), QStringLiteral("Arial"),
                    QStringLiteral("Arial"), false, false, 11, 3.0L);
    AddLabelPage12mm(report, QStringLiteral("M"), QStringLiteral("SN-9"), QStringLiteral("D"),
                     QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, 3.0L);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::vector<std::string> files;
    // A last page of 0 means up to the end of the report. The callback gives each job its own file
    // name before it prints; with a single name, a later job would overwrite an earlier one.
    const int jobs = frxPrintReport(report, printer, 1, 0, [&](QPrinter& p, int job) {
        files.push_back(dir.file("job" + std::to_string(job) + ".pdf"));
        p.setOutputFileName(QString::fromStdString(files.back()));
    });
    ASSERT_EQ(jobs, 3);

    // Pages per job, and each job's paper as the page's size: its width
    // rounded up to whole points, as Qt's print engine lays every page.
    const struct {
        int pages;
        // Index for Pages(), counted from 0.
        int firstPage;
    } expected[] = {{2, 0}, {1, 2}, {1, 3}};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const QString info = QString::fromStdString(runCommand("pdfinfo '" + files[j] + "'"));
        // The line break after the number keeps a count of 2 from matching 20.
        EXPECT_TRUE(info.contains(QRegularExpression(
            QStringLiteral("Pages:\\s+%1\\n").arg(expected[j].pages))))
            << info.toStdString();
        // Without a page range pdfinfo prints the size of the first page only, on a line with no
        // page number.
        const auto m = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))
                           .match(info);
        ASSERT_TRUE(m.hasMatch());
        const TfrxReportPage& page = report.Pages(expected[j].firstPage);
        // A width of 30 mm, for example, is 85.04 points and becomes 86. The height is only held
        // to half a point.
        EXPECT_EQ(m.captured(1).toDouble(), std::ceil(static_cast<double>(page.PaperWidth()) * 72 / 25.4));
        EXPECT_NEAR(m.captured(2).toDouble(), static_cast<double>(page.PaperHeight()) * 72 / 25.4, 0.5);
    }

    // A page range prints only those pages.
    files.clear();
    // Pages 2 and 3 are a 9 mm and a 12 mm label, hence two jobs. The same printer serves again,
    // since the callback renames its output for each job.
    EXPECT_EQ(frxPrintReport(report, printer, 2, 3, [&](QPrinter& p, int job) {
                  files.push_back(dir.file("range" + std::to_string(job) + ".pdf"));
                  p.setOutputFileName(QString::fromStdString(files.back()));
              }),
              2);
}
