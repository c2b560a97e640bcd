#pragma once
// The report engine's object model. A report owns its pages in order; a page
// owns the text and barcode objects placed on it. Paper sizes and margins are
// in millimetres; objects are placed in report units (fr01cm per millimetre,
// 96 per inch) from the top-left corner of the page's printable area.
//
// Objects are created by their owner's Create(...) and live until the report
// is cleared or destroyed. ShowReport is provided by the report_preview
// library, which needs widgets; everything else here needs Qt Gui only.
#include <QHash>
#include <QString>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class QPainter;
class TfrxReport;
class TfrxReportPage;

// Units per millimetre, as the engine holds it (not 96 / 25.4).
inline constexpr long double fr01cm = 3.77953L;

enum TPrinterOrientation { poPortrait, poLandscape };
enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign { vaTop, vaBottom, vaCenter };
enum TfrxBarcodeType { bcCode39 };
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Paper size codes: a new page is A4 until a width or height is set.
inline constexpr int frxPaperA4 = 9;
inline constexpr int frxPaperCustom = 256;

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            m_bits |= s;
    }
    constexpr bool Contains(TFontStyle s) const { return (m_bits & s) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    uint8_t m_bits = 0;
};

class TFont {
public:
    // maxSize caps every size set later (barcode text never exceeds 9 points).
    explicit TFont(int size = 10, int maxSize = INT_MAX);

    QString Name = QStringLiteral("Arial");
    TFontStyles Style;

    int Size() const { return m_size; }
    void SetSize(int points);

private:
    int m_size;
    int m_maxSize;
};

struct TfrxRect {
    long double Left = 0;
    long double Top = 0;
    long double Right = 0;
    long double Bottom = 0;
};

class TfrxComponent {
public:
    virtual ~TfrxComponent() = default;
    TfrxComponent(const TfrxComponent&) = delete;
    TfrxComponent& operator=(const TfrxComponent&) = delete;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name);
    // The kind's base name followed by the lowest number from 1 that no
    // object of the report bears yet.
    void CreateUniqueName();
    virtual QString BaseName() const = 0;

    TfrxReport& Report() const { return *m_report; }

protected:
    explicit TfrxComponent(TfrxReport& report) : m_report(&report) {}

private:
    TfrxReport* m_report;
    QString m_name;
};

// An object on a page, positioned in units within the printable area.
class TfrxView : public TfrxComponent {
public:
    long double Left() const { return m_left; }
    long double Top() const { return m_top; }
    long double Width() const { return m_width; }
    long double Height() const { return m_height; }
    void SetLeft(long double v) { m_left = v; }
    void SetTop(long double v) { m_top = v; }
    void SetWidth(long double v) { m_width = v; }
    void SetHeight(long double v) { m_height = v; }

    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }

    TfrxReportPage& Page() const { return *m_page; }

    // Draws the object; painter coordinates are device dots. A unit of the
    // object is scaleX by scaleY dots, and offsetX/offsetY (dots) is where
    // the printable area's top-left corner lies. The painter's state is left
    // changed: the caller brackets the call with save and restore.
    virtual void Draw(QPainter& canvas, long double scaleX, long double scaleY,
                      long double offsetX, long double offsetY) = 0;
    // All visible text of the object, for searching the preview.
    virtual QString SearchText() const = 0;

protected:
    TfrxView(TfrxReportPage& page, TFont font);

private:
    TfrxReportPage* m_page;
    TFont m_font;
    long double m_left = 0;
    long double m_top = 0;
    long double m_width = 0;
    long double m_height = 0;
};

class TfrxMemoView : public TfrxView {
public:
    static TfrxMemoView* Create(TfrxReportPage& owner);

    QString BaseName() const override { return QStringLiteral("Memo"); }

    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v) { m_wordWrap = v; }
    TfrxHAlign HAlign() const { return m_hAlign; }
    void SetHAlign(TfrxHAlign v) { m_hAlign = v; }
    TfrxVAlign VAlign() const { return m_vAlign; }
    void SetVAlign(TfrxVAlign v) { m_vAlign = v; }
    long double GapX() const { return m_gapX; }
    void SetGapX(long double v) { m_gapX = v; }

    // The text is shown literally; lines are separated by line breaks.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    QStringList Memo() const;

    // Width (units) the text needs: the widest line in the object's font at
    // 96 dots per inch, plus 2 x GapX, rounded to a whole number (halves to
    // even). The object has no frame lines or shadow to allow for.
    long double CalcWidth() const;

    void Draw(QPainter& canvas, long double scaleX, long double scaleY, long double offsetX,
              long double offsetY) override;
    QString SearchText() const override { return m_text; }

private:
    explicit TfrxMemoView(TfrxReportPage& page);

    QString m_text;
    bool m_wordWrap = true;
    TfrxHAlign m_hAlign = haLeft;
    TfrxVAlign m_vAlign = vaTop;
    long double m_gapX = 2;
};

class TfrxBarCodeView : public TfrxView {
public:
    static TfrxBarCodeView* Create(TfrxReportPage& owner);

    QString BaseName() const override { return QStringLiteral("BarCode"); }

    TfrxBarcodeType BarType() const { return m_barType; }
    void SetBarType(TfrxBarcodeType v) { m_barType = v; }
    // Encoded literally; characters the symbology lacks are left out of the
    // bars but still shown in the text.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    long double WideBarRatio() const { return m_wideBarRatio; }
    void SetWideBarRatio(long double v) { m_wideBarRatio = v; }
    long double Zoom() const { return m_zoom; }
    void SetZoom(long double v) { m_zoom = v; }
    bool ShowText() const { return m_showText; }
    void SetShowText(bool v) { m_showText = v; }
    bool CalcCheckSum() const { return m_calcCheckSum; }
    void SetCalcCheckSum(bool v) { m_calcCheckSum = v; }

    // Draws the object once at scale 1 on an empty scratch surface (which
    // sets Width from the bars) and answers its rectangle, widened on each
    // side by round(T / 2) + 2 units when its text is T > 0 units wide.
    TfrxRect GetRealBounds();

    // Sets Width to the bar pattern's width x Zoom first.
    void Draw(QPainter& canvas, long double scaleX, long double scaleY, long double offsetX,
              long double offsetY) override;
    QString SearchText() const override { return m_text; }

private:
    explicit TfrxBarCodeView(TfrxReportPage& page);
    // Sets Width from the bars and answers their element widths.
    std::vector<int> UpdateWidthFromBars();

    QString m_text;
    TfrxBarcodeType m_barType = bcCode39;
    long double m_wideBarRatio = 2;
    long double m_zoom = 1;
    bool m_showText = true;
    bool m_calcCheckSum = false;
};

class TfrxReportPage : public TfrxComponent {
public:
    // Appends a new page to the report.
    static TfrxReportPage* Create(TfrxReport& owner);

    QString BaseName() const override { return QStringLiteral("Page"); }

    TPrinterOrientation Orientation() const { return m_orientation; }
    // A change swaps width and height and turns the margins with the paper.
    void SetOrientation(TPrinterOrientation v);

    // Stored rounded to 8 decimal places; the paper becomes a custom size.
    long double PaperWidth() const { return m_paperWidth; }
    long double PaperHeight() const { return m_paperHeight; }
    void SetPaperWidth(long double mm);
    void SetPaperHeight(long double mm);
    int PaperSize() const { return m_paperSize; }

    long double LeftMargin() const { return m_leftMargin; }
    long double RightMargin() const { return m_rightMargin; }
    long double TopMargin() const { return m_topMargin; }
    long double BottomMargin() const { return m_bottomMargin; }
    void SetLeftMargin(long double mm) { m_leftMargin = mm; }
    void SetRightMargin(long double mm) { m_rightMargin = mm; }
    void SetTopMargin(long double mm) { m_topMargin = mm; }
    void SetBottomMargin(long double mm) { m_bottomMargin = mm; }

    int ObjectsCount() const { return static_cast<int>(m_objects.size()); }
    TfrxView& Objects(int index) const { return *m_objects.at(static_cast<size_t>(index)); }

private:
    friend class TfrxMemoView;
    friend class TfrxBarCodeView;
    explicit TfrxReportPage(TfrxReport& report) : TfrxComponent(report) {}
    template <class T> T* Adopt(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        m_objects.push_back(std::move(object));
        return raw;
    }

    std::vector<std::unique_ptr<TfrxView>> m_objects;
    TPrinterOrientation m_orientation = poPortrait;
    int m_paperSize = frxPaperA4;
    long double m_paperWidth = 210;
    long double m_paperHeight = 297;
    long double m_leftMargin = 10;
    long double m_rightMargin = 10;
    long double m_topMargin = 10;
    long double m_bottomMargin = 10;
};

class TfrxReport {
public:
    TfrxReport();
    ~TfrxReport();
    TfrxReport(const TfrxReport&) = delete;
    TfrxReport& operator=(const TfrxReport&) = delete;

    // Removes every page and every object on them.
    void Clear();

    // Prepares the report from its pages and shows the preview modally over
    // the active window; returns once the user has closed it. Defined in
    // the report_preview library.
    void ShowReport(bool ClearLastReport = true);

    int PagesCount() const { return static_cast<int>(m_pages.size()); }
    TfrxReportPage& Pages(int index) const { return *m_pages.at(static_cast<size_t>(index)); }

    // True when a page or object of the report bears the name.
    bool NameInUse(const QString& name) const;

private:
    friend class TfrxComponent;
    friend class TfrxReportPage;
    void Rename(const QString& from, const QString& to);

    // Lowest number after a base name that may be free: every number below
    // it is taken. Numbering stays linear over a long report.
    int FirstFreeHint(const QString& base) const { return m_freeHint.value(base, 1); }
    void SetFreeHint(const QString& base, int n) { m_freeHint[base] = n; }

    // How many components bear each name.
    QHash<QString, int> m_names;
    QHash<QString, int> m_freeHint;
    std::vector<std::unique_ptr<TfrxReportPage>> m_pages;
};
