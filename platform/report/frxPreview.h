#pragma once
// The report's preview window and printing (Qt Widgets, Qt PrintSupport).
//
// The preview shows every page at its own size, starting at 100 per cent (a
// report unit to a pixel), with zoom, page navigation, text search, printing
// and saving as PDF. TfrxReport::ShowReport opens it modally.
#include "frxClass.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

#include <QAbstractScrollArea>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QStatusBar;
class QToolBar;

// Prints pages fromPage..toPage (1-based; toPage 0 for the last) on the
// printer as it was set up, each page at its own size and unscaled. A print
// job carries one paper size, so each run of pages of one size is a job of
// its own; beforeJob, when given, sees the printer before each job starts
// (job numbers from 1). Answers the number of jobs; throws
// std::runtime_error when a job cannot be started or CUPS refuses it.
int frxPrintReport(TfrxReport& report, QPrinter& printer, int fromPage = 1, int toPage = 0,
                   const std::function<void(QPrinter&, int job)>& beforeJob = {});

// The pages of a report in one scrolled column, each at its own size at the
// zoom, drawn by the page paint routine. Only the pages in sight are drawn,
// and the view is one widget however many pages there are, so it stays
// light for assistive technology too.
class TfrxPreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TfrxPreviewView(TfrxReport& report, QWidget* parent = nullptr);

    // Zoom in per cent; 100 draws a report unit as a pixel.
    void SetZoom(int percent);
    int PageCount() const { return static_cast<int>(m_tops.size()); }
    // Where a page lies in the whole column (scrolled to the top-left).
    QRect PageRect(int index) const;
    // The first page whose lower edge lies below the top of the view; -1
    // when there is none.
    int TopPage() const;
    // Scrolls as little as needed to bring the page into sight, with a
    // margin; a page larger than the view shows its top-left corner.
    void ShowPage(int index);
    // Marks one object of a page (-1: none) and brings it into sight.
    void SetMarked(int page, int object);
    // Where the marked object lies in the column; empty when none is.
    QRect MarkedRect() const;
    // The column's top-left corner in the viewport, scrolled.
    QPoint ColumnOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    int firstPageReaching(int y) const;
    void ensureVisible(const QRect& r, int margin);
    int columnWidth() const;

    TfrxReport& m_report;
    long double m_dpi = 96;
    std::vector<int> m_tops;
    std::vector<QSize> m_sizes;
    int m_widest = 0;
    int m_height = 0;
    int m_markedPage = -1;
    int m_markedObject = -1;
};

class TfrxPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport& report, QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    // Zoom in per cent; 100 draws a report unit as a pixel.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();

    // The page in view, from 1; 0 when the report has no pages.
    int PageNo() const { return m_pageNo; }
    void SetPageNo(int pageNo);

    // Finds the text (ignoring case) in the objects after the last match,
    // going round to the start; shows the page and marks the object.
    bool FindNext();

    void Print();
    void Export();

    static const std::vector<int>& ZoomSteps();

private:
    void buildToolBar();
    void layoutPages();
    void updateState();
    void pageScrolled();
    void showMessage(const QString& text);

    TfrxReport& m_report;
    int m_zoom = 100;
    int m_pageNo = 0;
    // Last match: page index and object index.
    int m_foundPage = -1;
    int m_foundObject = -1;
    bool m_scrolling = false;

    QToolBar* m_toolBar = nullptr;
    QSpinBox* m_pageEdit = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
    TfrxPreviewView* m_view = nullptr;
    QStatusBar* m_status = nullptr;

    QAction* act_First = nullptr;
    QAction* act_Prior = nullptr;
    QAction* act_Next = nullptr;
    QAction* act_Last = nullptr;
    QAction* act_ZoomIn = nullptr;
    QAction* act_ZoomOut = nullptr;
    QAction* act_FindNext = nullptr;
    QAction* act_Print = nullptr;
    QAction* act_Export = nullptr;
    QAction* act_Close = nullptr;
};
