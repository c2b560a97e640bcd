/*
 * Shows a report as a scrollable column of pages in a modal dialog, from which it can be searched,
 * printed or saved as PDF. The form keeps the current page, counted from 1, the zoom and the last
 * match; the view keeps the pixel layout, which its SetZoom computes and painting, scrolling and
 * marking read. Toolbar actions change the form's state, move the view and end in updateState,
 * which brings the controls in line. Scrolling reports back through pageScrolled, which
 * m_scrolling silences while the form brings a page into view.
 */
#include "frxPreview.h"

#include "frxCups.h"
#include "frxRender.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Room around and between the pages of the preview.
constexpr int kPageGap = 16;

} // namespace

// The view keeps a reference, so the report must outlive it. The zoom is set last to fill the
// layout before anything is painted.
TfrxPreviewView::TfrxPreviewView(TfrxReport& report, QWidget* parent)
    : QAbstractScrollArea(parent), m_report(report)
{
    setObjectName(QStringLiteral("PagesView"));
    setAccessibleName(QStringLiteral("Pages"));
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    SetZoom(100);
}

// Lays out the column anew, with 100 percent as 96 dpi. At 50 percent (48 dpi) two pages 50.8 mm
// high become 96 pixels each: their tops are 16 and 128, and the column is 240 high. The arrays
// are filled only here, so a change in the number or size of pages needs another call.
void TfrxPreviewView::SetZoom(int percent)
{
    m_dpi = 96.0L * percent / 100.0L;
    const int count = m_report.PagesCount();
    m_tops.resize(static_cast<size_t>(count));
    m_sizes.resize(static_cast<size_t>(count));
    int y = kPageGap;
    m_widest = 0;
    for (int i = 0; i < count; ++i) {
        const QSize size = frxPageSizeDots(m_report.Pages(i), m_dpi);
        m_tops[static_cast<size_t>(i)] = y;
        m_sizes[static_cast<size_t>(i)] = size;
        m_widest = std::max(m_widest, size.width());
        y += size.height() + kPageGap;
    }
    m_height = y;
    updateScrollBars();
    viewport()->update();
}

// At least as wide as the viewport, so that narrow pages stand centred; otherwise the widest page
// with a gap on both sides, the same width the horizontal scroll range is based on.
int TfrxPreviewView::columnWidth() const
{
    return std::max(viewport()->width(), m_widest + 2 * kPageGap);
}

// The rectangle is in column coordinates, before scrolling. Its left edge is worked out on each
// call because it depends on the viewport's width, so a resize needs no new layout. The index must
// be that of a page laid out by SetZoom.
QRect TfrxPreviewView::PageRect(int index) const
{
    const QSize size = m_sizes.at(static_cast<size_t>(index));
    return QRect(QPoint((columnWidth() - size.width()) / 2, m_tops[static_cast<size_t>(index)]), size);
}

// Where the column's corner falls in the viewport, zero or negative. Adding it turns column
// coordinates into viewport ones; subtracting it goes back.
QPoint TfrxPreviewView::ColumnOrigin() const
{
    return QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// A position in the gap belongs to the page below it, and one past the last page gives the last
// page, because the search never leaves the array. With tops 16 and 128 and heights of 96, y = 111
// gives page 0 and y = 112 gives page 1. The result is -1 only when there are no pages.
int TfrxPreviewView::firstPageReaching(int y) const
{
    if (m_tops.empty())
        return -1;
    // Pages stand in order; the first whose lower edge reaches y.
    size_t lo = 0, hi = m_tops.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (m_tops[mid] + m_sizes[mid].height() - 1 >= y)
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<int>(lo);
}

int TfrxPreviewView::TopPage() const
{
    return firstPageReaching(verticalScrollBar()->value());
}

// Scrolls no further than needed to show a rectangle, given in column coordinates, with some room
// around it.
void TfrxPreviewView::ensureVisible(const QRect& r, int margin)
{
    const auto scrollTo = [](QScrollBar* bar, int from, int to, int room, int margin) {
        // A span that does not fit with its margins is aligned at its start; one that fits is
        // moved in from whichever side it sticks out. With 500 pixels of room, the bar at 0 and a
        // span from 600 to 700, a margin of 16 gives 716 - 500 = 216. The bar itself holds the
        // value to its range.
        if (to - from + 2 * margin > room || from - margin < bar->value())
            bar->setValue(from - margin);
        else if (to + margin > bar->value() + room)
            bar->setValue(to + margin - room);
    };
    // QRect's bottom and right are the last pixels inside, so one is added to get the end of the
    // span.
    scrollTo(verticalScrollBar(), r.top(), r.bottom() + 1, viewport()->height(), margin);
    scrollTo(horizontalScrollBar(), r.left(), r.right() + 1, viewport()->width(), margin);
}

void TfrxPreviewView::ShowPage(int index)
{
    if (index >= 0 && index < PageCount())
        ensureVisible(PageRect(index), kPageGap);
}

// The marked object's rectangle in column coordinates, worked out afresh so that it follows the
// zoom. It is empty when nothing is marked or when an index lies outside the report.
QRect TfrxPreviewView::MarkedRect() const
{
    if (m_markedPage < 0 || m_markedPage >= PageCount())
        return {};
    const TfrxReportPage& page = m_report.Pages(m_markedPage);
    if (m_markedObject < 0 || m_markedObject >= page.ObjectsCount())
        return {};
    const TfrxView& v = page.Objects(m_markedObject);
    const long double scale = frxDotsPerUnit(m_dpi);
    const long double mm = fr01cm * scale;
    // Margins are in millimetres and object positions in report units, so each has its own factor.
    // The sums are those of frxPaintPage, which puts the mark exactly over the drawn object.
    const QRectF inPage(static_cast<double>(page.LeftMargin() * mm + v.Left() * scale),
                        static_cast<double>(page.TopMargin() * mm + v.Top() * scale),
                        static_cast<double>(v.Width() * scale), static_cast<double>(v.Height() * scale));
    // Rounded outwards, so that the mark covers pixels the object only partly fills.
    return inPage.toAlignedRect().translated(PageRect(m_markedPage).topLeft());
}

// Both numbers count from 0, and -1 for either clears the mark. The repaint is asked for even
// without scrolling, since the old mark has to disappear.
void TfrxPreviewView::SetMarked(int page, int object)
{
    m_markedPage = page;
    m_markedObject = object;
    const QRect mark = MarkedRect();
    if (!mark.isEmpty())
        ensureVisible(mark, kPageGap);
    viewport()->update();
}

// The ranges end where the column's far edge meets the viewport's, and are 0 when everything fits.
// They depend on both the layout and the viewport, so SetZoom and resizeEvent each call this.
void TfrxPreviewView::updateScrollBars()
{
    const QSize room = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, m_height - room.height()));
    verticalScrollBar()->setPageStep(room.height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, m_widest + 2 * kPageGap - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    horizontalScrollBar()->setSingleStep(20);
}

void TfrxPreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Replaces the base class's handling: the viewport is repainted whole, and paintEvent takes the
// new position from the scroll bars.
void TfrxPreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TfrxPreviewView::paintEvent(QPaintEvent* event)
{
    if (m_tops.empty())
        return;
    QPainter painter(viewport());
    const QPoint origin = ColumnOrigin();
    // The dirty area is moved into column coordinates because the page rectangles are kept there;
    // the pages are moved back when they are drawn.
    const QRect dirty = event->rect().translated(-origin); // in the column
    const long double scale = frxDotsPerUnit(m_dpi);
    // Only the pages in sight: from the first that reaches the dirty area.
    for (size_t i = static_cast<size_t>(firstPageReaching(dirty.top())); i < m_tops.size(); ++i) {
        if (m_tops[i] > dirty.bottom())
            break;
        const QRect r = PageRect(static_cast<int>(i));
        if (!r.intersects(dirty))
            continue;
        painter.save();
        // frxPaintPage draws with the paper's corner at 0,0, so the origin is moved there for each
        // page and restored afterwards.
        painter.translate(r.topLeft() + origin);
        painter.fillRect(QRect(QPoint(0, 0), r.size()), Qt::white); // the paper
        frxPaintPage(m_report.Pages(static_cast<int>(i)), painter, scale);
        painter.restore();
    }
    // Drawn after all the pages, so that the translucent fill lies over the object and leaves it
    // readable.
    const QRect mark = MarkedRect();
    if (!mark.isEmpty()) {
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.setBrush(QColor(255, 200, 0, 60));
        painter.drawRect(mark.translated(origin));
    }
}

namespace {

// The sizes are compared exactly; even a tiny difference starts a new print job.
bool samePaper(const TfrxReportPage& a, const TfrxReportPage& b)
{
    return a.PaperWidth() == b.PaperWidth() && a.PaperHeight() == b.PaperHeight();
}

} // namespace

// Sends neighbouring pages of equal paper size as one job and returns the number of jobs. Pages
// count from 1, and a toPage of 0 or less means up to the end. Papers A, A, B, A make three jobs,
// because the order of pages is kept. An empty range returns 0. On failure it throws, and the jobs
// before the failed one have already gone out.
int frxPrintReport(TfrxReport& report, QPrinter& printer, int fromPage, int toPage,
                   const std::function<void(QPrinter&, int)>& beforeJob)
{
    const int first = std::max(1, fromPage) - 1;
    const int last = (toPage <= 0 ? report.PagesCount() : std::min(toPage, report.PagesCount())) - 1;
    int jobs = 0;
    for (int i = first; i <= last;) {
        int end = i;
        while (end + 1 <= last && samePaper(report.Pages(end + 1), report.Pages(i)))
            ++end;

        // Qt's print engine gives each page a box of whole points, and CUPS
        // centres that box on the job's paper: a paper width of whole points
        // (rounded up, so nothing is cut) keeps the bars on the printer's
        // dots instead of shifting them by a fraction of one.
        const TfrxReportPage& paper = report.Pages(i);
        constexpr double kPointsPerMm = 72.0 / 25.4;
        // The small amount taken off keeps floating-point noise from lifting a width that is
        // already whole: 25.4 mm stays 72 points and does not become 73, while 50 mm (141.73)
        // becomes 142. The height stays unrounded.
        const QPageSize size(QSizeF(std::ceil(static_cast<double>(paper.PaperWidth()) * kPointsPerMm - 1e-6),
                                    static_cast<double>(paper.PaperHeight()) * kPointsPerMm),
                             QPageSize::Point, QString(), QPageSize::ExactMatch);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()));
        ++jobs;
        // Called with the job's number, from 1, once the page size is set and before painting
        // starts, so the callback can still change the printer's settings.
        if (beforeJob)
            beforeJob(printer, jobs);

        // A painter for each job: beginning it opens the job with its first page, and the page
        // size may differ from that of the job before.
        QPainter painter;
        if (!painter.begin(&printer))
            throw std::runtime_error("The printer could not start the job.");
        // Read after the callback, so that a resolution set there is the one the pages are scaled
        // to.
        const long double scale = frxDotsPerUnit(printer.resolution());
        for (int p = i; p <= end; ++p) {
            if (p > i)
                printer.newPage();
            frxPaintPage(report.Pages(p), painter, scale);
        }
        // Ending the painter is what hands the job over, so the answer can be asked for only after
        // this.
        painter.end();
        // A refused job (a queue that takes no jobs, or a scheduler that
        // holds as many as it may) must not pass as sent.
        if (printer.outputFormat() == QPrinter::NativeFormat) {
            if (const QString refusal = frxLastJobRefusal(); !refusal.isEmpty())
                throw std::runtime_error(
                    QStringLiteral("The printer did not take print job %1 of this run: %2\n"
                                   "%3 job(s) before it were sent.")
                        .arg(jobs).arg(refusal).arg(jobs - 1).toStdString());
        }
        i = end + 1;
    }
    return jobs;
}

void TfrxReport::ShowReport(bool ClearLastReport)
{
    // The preview draws the pages themselves, so an earlier run leaves
    // nothing behind that would need dropping.
    (void)ClearLastReport;
    // An open modal dialog comes first as parent, so that the preview stands above it and is not
    // blocked by it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    TfrxPreviewForm form(*this, parent);
    // Blocks until the preview is closed, so the form can live on the stack and refer to this
    // report.
    form.exec();
}

// Must stay in ascending order: the ends are the zoom limits, and ZoomIn and ZoomOut search it by
// halving.
const std::vector<int>& TfrxPreviewForm::ZoomSteps()
{
    static const std::vector<int> steps{25, 50, 75, 100, 150, 200, 300, 400, 600, 800};
    return steps;
}

TfrxPreviewForm::TfrxPreviewForm(TfrxReport& report, QWidget* parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Built before the view exists. Its handlers use m_view, so none of them may run until the
    // constructor has created it.
    buildToolBar();
    layout->addWidget(m_toolBar);

    m_view = new TfrxPreviewView(m_report, this);
    layout->addWidget(m_view, 1);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrxPreviewForm::pageScrolled);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    // Page 0 stands for a report without pages. The two calls below need the view, the toolbar and
    // the status bar, so they come last.
    m_pageNo = m_report.PagesCount() > 0 ? 1 : 0;
    layoutPages();
    updateState();
    resize(900, 560);
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

void TfrxPreviewForm::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Creates an action, stores it in the member passed by reference and appends it to the
    // toolbar, so the order of the calls is the order of the buttons. The button's name swaps the
    // four characters of the prefix: act_First gives sbtn_First.
    const auto addAction = [this](QAction*& act, const char* name, const QString& text,
                                  const QString& accessible, QKeySequence key, auto slot) {
        act = new QAction(text, this);
        act->setObjectName(QString::fromLatin1(name));
        act->setToolTip(accessible);
        if (!key.isEmpty())
            act->setShortcut(key);
        connect(act, &QAction::triggered, this, slot);
        m_toolBar->addAction(act);
        QWidget* button = m_toolBar->widgetForAction(act);
        button->setObjectName(QStringLiteral("sbtn_") + act->objectName().mid(4));
        button->setAccessibleName(accessible);
    };

    addAction(act_First, "act_First", QStringLiteral("|<"), QStringLiteral("First page"),
              QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { SetPageNo(1); });
    addAction(act_Prior, "act_Prior", QStringLiteral("<"), QStringLiteral("Previous page"),
              QKeySequence(Qt::Key_PageUp), [this] { SetPageNo(m_pageNo - 1); });

    auto* pageLabel = new QLabel(QStringLiteral("&Page "), m_toolBar);
    m_pageEdit = new QSpinBox(m_toolBar);
    m_pageEdit->setObjectName(QStringLiteral("PageEdit"));
    m_pageEdit->setAccessibleName(QStringLiteral("Page"));
    // Set before the signal is connected: a new spin box stands at 0, and raising the minimum to 1
    // changes its value, which could otherwise call SetPageNo while there is no view.
    m_pageEdit->setRange(m_report.PagesCount() ? 1 : 0, m_report.PagesCount());
    pageLabel->setBuddy(m_pageEdit);
    m_pageCount = new QLabel(QStringLiteral(" of %1 ").arg(m_report.PagesCount()), m_toolBar);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    m_toolBar->addWidget(pageLabel);
    m_toolBar->addWidget(m_pageEdit);
    m_toolBar->addWidget(m_pageCount);
    connect(m_pageEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (v != m_pageNo)
            SetPageNo(v);
    });

    addAction(act_Next, "act_Next", QStringLiteral(">"), QStringLiteral("Next page"),
              QKeySequence(Qt::Key_PageDown), [this] { SetPageNo(m_pageNo + 1); });
    addAction(act_Last, "act_Last", QStringLiteral(">|"), QStringLiteral("Last page"),
              QKeySequence(Qt::CTRL | Qt::Key_End), [this] { SetPageNo(m_report.PagesCount()); });
    m_toolBar->addSeparator();

    addAction(act_ZoomOut, "act_ZoomOut", QStringLiteral("\u2212"), QStringLiteral("Zoom out"),
              QKeySequence(QKeySequence::ZoomOut), &TfrxPreviewForm::ZoomOut);
    auto* zoomLabel = new QLabel(QStringLiteral(" &Zoom "), m_toolBar);
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    // Each item carries its percentage as data, which the handler and updateState use instead of
    // the displayed text.
    for (int step : ZoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(step), step);
    zoomLabel->setBuddy(m_zoomBox);
    m_toolBar->addWidget(zoomLabel);
    m_toolBar->addWidget(m_zoomBox);
    // This signal comes only from the user's choice, so updateState can set the index without
    // starting another zoom.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { SetZoom(m_zoomBox->itemData(index).toInt()); });
    addAction(act_ZoomIn, "act_ZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in"),
              QKeySequence(QKeySequence::ZoomIn), &TfrxPreviewForm::ZoomIn);
    m_toolBar->addSeparator();

    auto* findLabel = new QLabel(QStringLiteral(" &Find "), m_toolBar);
    m_findEdit = new QLineEdit(m_toolBar);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setAccessibleName(QStringLiteral("Find text"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    findLabel->setBuddy(m_findEdit);
    m_toolBar->addWidget(findLabel);
    m_toolBar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TfrxPreviewForm::FindNext);
    // A changed text makes the last match meaningless, so the mark goes and the next search starts
    // at the current page.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        m_foundPage = m_foundObject = -1;
        m_view->SetMarked(-1, -1);
    });
    addAction(act_FindNext, "act_FindNext", QStringLiteral("Find next"), QStringLiteral("Find next"),
              QKeySequence(QKeySequence::FindNext), &TfrxPreviewForm::FindNext);
    m_toolBar->addSeparator();

    addAction(act_Print, "act_Print", QStringLiteral("Print..."), QStringLiteral("Print"),
              QKeySequence(QKeySequence::Print), &TfrxPreviewForm::Print);
    addAction(act_Export, "act_Export", QStringLiteral("Save as PDF..."),
              QStringLiteral("Save as PDF"), QKeySequence(QKeySequence::Save),
              &TfrxPreviewForm::Export);
    addAction(act_Close, "act_Close", QStringLiteral("Close"), QStringLiteral("Close"),
              QKeySequence(), &QDialog::reject);

    // Buttons that Qt adds by itself get names too.
    for (QToolButton* b : m_findEdit->findChildren<QToolButton*>())
        b->setAccessibleName(QStringLiteral("Clear find text"));
    if (auto* more = m_toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More tools"));
}

void TfrxPreviewForm::layoutPages()
{
    m_view->SetZoom(m_zoom);
}

// Any percentage between the lowest and highest step is accepted, not just the steps themselves.
// An unchanged zoom returns early and spares the new layout.
void TfrxPreviewForm::SetZoom(int percent)
{
    const std::vector<int>& steps = ZoomSteps();
    percent = std::clamp(percent, steps.front(), steps.back());
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    layoutPages();
    updateState();
    // Keep the current page in view after the pages have been laid out anew.
    if (m_pageNo > 0) {
        // Without the flag this scroll would come back through pageScrolled and make the topmost
        // page the current one.
        m_scrolling = true;
        m_view->ShowPage(m_pageNo - 1);
        m_scrolling = false;
    }
}

// Takes the first step above the current zoom, which also works between steps: 120 goes to 150. At
// the highest step nothing happens.
void TfrxPreviewForm::ZoomIn()
{
    const std::vector<int>& steps = ZoomSteps();
    auto next = std::upper_bound(steps.begin(), steps.end(), m_zoom);
    if (next != steps.end())
        SetZoom(*next);
}

// Finds the first step not below the current zoom and takes the one before it: both 120 and 150 go
// to 100. At the lowest step nothing happens.
void TfrxPreviewForm::ZoomOut()
{
    const std::vector<int>& steps = ZoomSteps();
    auto it = std::lower_bound(steps.begin(), steps.end(), m_zoom);
    if (it != steps.begin())
        SetZoom(*std::prev(it));
}

// Numbers out of range are clamped, so callers may pass the current page plus or minus one
// unchecked.
void TfrxPreviewForm::SetPageNo(int pageNo)
{
    if (m_report.PagesCount() == 0)
        return;
    m_pageNo = std::clamp(pageNo, 1, m_report.PagesCount());
    // When several pages fit in the window, the chosen one need not end up on top; the flag keeps
    // pageScrolled from replacing its number with that of the topmost page.
    m_scrolling = true;
    m_view->ShowPage(m_pageNo - 1);
    m_scrolling = false;
    updateState();
}

// When the user scrolls, the page at the top edge of the window becomes the current one.
void TfrxPreviewForm::pageScrolled()
{
    if (m_scrolling || m_report.PagesCount() == 0)
        return;
    m_pageNo = m_view->TopPage() + 1;
    updateState();
}

// Brings the controls in line with the page and the zoom, and must run after either changes. It
// also overwrites the status line, so a message meant to stay has to be shown afterwards.
void TfrxPreviewForm::updateState()
{
    const int count = m_report.PagesCount();
    act_First->setEnabled(m_pageNo > 1);
    act_Prior->setEnabled(m_pageNo > 1);
    act_Next->setEnabled(m_pageNo < count);
    act_Last->setEnabled(m_pageNo < count);
    act_ZoomOut->setEnabled(m_zoom > ZoomSteps().front());
    act_ZoomIn->setEnabled(m_zoom < ZoomSteps().back());
    act_Print->setEnabled(count > 0);
    act_Export->setEnabled(count > 0);
    act_FindNext->setEnabled(count > 0);
    {
        // The box only follows the state here, so its signal is held back from leading into
        // SetPageNo again.
        const QSignalBlocker block(m_pageEdit);
        m_pageEdit->setValue(m_pageNo);
    }
    const int zoomIndex = m_zoomBox->findData(m_zoom);
    m_zoomBox->setCurrentIndex(zoomIndex);
    if (zoomIndex < 0)
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(m_zoom));
    m_status->showMessage(count ? QStringLiteral("Page %1 of %2").arg(m_pageNo).arg(count)
                                : QStringLiteral("No pages"));
}

void TfrxPreviewForm::showMessage(const QString& text)
{
    m_status->showMessage(text);
}

// Searches without regard to case, wraps round at the end of the report and returns whether
// something was found.
bool TfrxPreviewForm::FindNext()
{
    const QString text = m_findEdit->text();
    if (text.isEmpty() || m_report.PagesCount() == 0)
        return false;
    const int pages = m_report.PagesCount();
    // Start after the last match, or at the page in view.
    int page = m_foundPage >= 0 ? m_foundPage : m_pageNo - 1;
    // One past the last match, so that repeated calls move on; this may lie beyond the page's last
    // object, and then the search goes straight to the next page.
    int object = m_foundPage >= 0 ? m_foundObject + 1 : 0;
    // One round more than there are pages, so the starting page is visited again from its first
    // object. With three pages and a match on page 1, object 4, the order is page 1 from object 5,
    // page 2, page 0, then all of page 1, which finds a sole match again.
    for (int visited = 0; visited <= pages; ++visited) {
        TfrxReportPage& p = m_report.Pages(page);
        for (; object < p.ObjectsCount(); ++object) {
            if (p.Objects(object).SearchText().contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundObject = object;
                // The page is brought into view first; the mark then scrolls on to the object if
                // it is still outside the window.
                SetPageNo(page + 1);
                m_view->SetMarked(page, object);
                return true;
            }
        }
        page = (page + 1) % pages;
        object = 0;
    }
    showMessage(QStringLiteral("\"%1\" not found").arg(text));
    return false;
}

void TfrxPreviewForm::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, m_report.PagesCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // From 1 to 0 means the whole report; a page range or the current page replaces these below.
    int from = 1;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_pageNo;
    }
    // Both ways of output report failure by throwing; the user sees the message and the preview
    // stays open.
    try {
        // Printing to a file makes one PDF with every page at its own size;
        // jobs of their own would overwrite each other's file.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            frxSaveToPdf(m_report, printer.outputFileName(), from, to);
            showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(printer.outputFileName())));
            return;
        }
        // Bars and spaces must be whole dots of the printer itself: a driver
        // rasterises without anti-aliasing, so a finer grid than its own
        // collapses narrow spaces.
        if (const int dpi = frxPrinterResolution(printer))
            printer.setResolution(dpi);
        // The resolution has to be settled by now, because the pages are scaled to what the
        // printer reports. If CUPS named none, the printer keeps the one it had.
        const int jobs = frxPrintReport(m_report, printer, from, to);
        showMessage(jobs == 1 ? QStringLiteral("Sent 1 print job")
                              : QStringLiteral("Sent %1 print jobs").arg(jobs));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QStringLiteral("Print"), QString::fromUtf8(e.what()));
    }
}

void TfrxPreviewForm::Export()
{
    QFileDialog dialog(this, QStringLiteral("Save as PDF"), QString(),
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    try {
        frxSaveToPdf(m_report, file);
        showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(file)));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QStringLiteral("Save as PDF"), QString::fromUtf8(e.what()));
    }
}
