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

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolBar;
class TfrxPreviewPage;

// Prints pages fromPage..toPage (1-based; toPage 0 for the last) on the
// printer as it was set up, each page at its own size and unscaled. A print
// job carries one paper size, so each run of pages of one size is a job of
// its own; beforeJob, when given, sees the printer before each job starts
// (job numbers from 1). Answers the number of jobs; throws
// std::runtime_error when a job cannot be started.
int frxPrintReport(TfrxReport& report, QPrinter& printer, int fromPage = 1, int toPage = 0,
                   const std::function<void(QPrinter&, int job)>& beforeJob = {});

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
    QScrollArea* m_scroll = nullptr;
    QStatusBar* m_status = nullptr;
    std::vector<TfrxPreviewPage*> m_pages;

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
