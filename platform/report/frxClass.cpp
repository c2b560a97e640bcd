/*
 * Builds the tree of report, pages and objects and keeps the names within it. Each Create function
 * hands the new object to its owner, which holds it from then on, and gives the caller a plain
 * pointer. Naming runs from CreateUniqueName through SetName to Rename, which share two tables in
 * the report: bearers per name and a starting number per base name. The rest is geometry: text
 * widths, barcode bounds, paper and margins.
 */
#include "frxClass.h"

#include "frxCode39.h"
#include "frxFonts.h"

#include <algorithm>
#include <cmath>

namespace {

long double roundTo8Places(long double v)
{
    return std::nearbyintl(v * 100000000.0L) / 100000000.0L;
}

} // namespace

// ---- TFont ----

TFont::TFont(int size, int maxSize) : m_size(std::min(size, maxSize)), m_maxSize(maxSize) {}

void TFont::SetSize(int points)
{
    m_size = std::min(points, m_maxSize);
}

// ---- TfrxComponent ----

void TfrxComponent::SetName(const QString& name)
{
    // Rename needs the old name to release it, so it runs before m_name is overwritten.
    m_report->Rename(m_name, name);
    m_name = name;
}

void TfrxComponent::CreateUniqueName()
{
    const QString base = BaseName();
    // The search starts at the stored hint and passes over names given by hand: with hint 4 and
    // Memo4 already taken, it settles on Memo5 and stores 6.
    for (int i = m_report->FirstFreeHint(base);; ++i) {
        const QString candidate = base + QString::number(i);
        if (!m_report->NameInUse(candidate)) {
            SetName(candidate);
            m_report->SetFreeHint(base, i + 1);
            return;
        }
    }
}

// ---- TfrxView ----

TfrxView::TfrxView(TfrxReportPage& page, TFont font)
    : TfrxComponent(page.Report()), m_page(&page), m_font(std::move(font))
{
}

// ---- TfrxMemoView ----

TfrxMemoView::TfrxMemoView(TfrxReportPage& page) : TfrxView(page, TFont()) {}

TfrxMemoView* TfrxMemoView::Create(TfrxReportPage& owner)
{
    return owner.Adopt(std::unique_ptr<TfrxMemoView>(new TfrxMemoView(owner)));
}

QStringList TfrxMemoView::Memo() const
{
    QString text = m_text;
    // CR LF pairs go first; otherwise each pair would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

long double TfrxMemoView::CalcWidth() const
{
    long double widest = 0;
    for (const QString& line : Memo())
        widest = std::max(widest, frx::textWidthAtScale1(Font(), line));
    return std::nearbyintl(widest + 2 * m_gapX);
}

// ---- TfrxBarCodeView ----

namespace {
constexpr int kBarcodeMaxFontSize = 9;
} // namespace

TfrxBarCodeView::TfrxBarCodeView(TfrxReportPage& page)
    : TfrxView(page, TFont(kBarcodeMaxFontSize, kBarcodeMaxFontSize))
{
}

TfrxBarCodeView* TfrxBarCodeView::Create(TfrxReportPage& owner)
{
    return owner.Adopt(std::unique_ptr<TfrxBarCodeView>(new TfrxBarCodeView(owner)));
}

TfrxRect TfrxBarCodeView::GetRealBounds()
{
    // Drawing at scale 1 only fixes the width; the scratch surface is empty
    // (width 0), so any text wider than nothing widens the rectangle.
    UpdateWidthFromBars();
    TfrxRect r{Left(), Top(), Left() + Width(), Top() + Height()};
    const long double textWidth = frx::textWidthAtScale1(Font(), m_text);
    constexpr long double scratchWidth = 0;
    if (textWidth > scratchWidth) {
        // Text 45 units wide gives 22.5, rounded to the even 22, plus 2: each side moves out by
        // 24.
        const long double widen = std::nearbyintl((textWidth - scratchWidth) / 2) + 2;
        r.Left -= widen;
        r.Right += widen;
    }
    return r;
}

std::vector<int> TfrxBarCodeView::UpdateWidthFromBars()
{
    // A zero, negative or tiny zoom is reset for good, not just for this call.
    if (m_zoom < 0.0001L)
        m_zoom = 1;
    std::vector<int> elements = Code39Encode(m_text, m_wideBarRatio);
    SetWidth(Code39Width(elements) * m_zoom);
    return elements;
}

// ---- TfrxReportPage ----

TfrxReportPage* TfrxReportPage::Create(TfrxReport& owner)
{
    owner.m_pages.push_back(std::unique_ptr<TfrxReportPage>(new TfrxReportPage(owner)));
    return owner.m_pages.back().get();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation v)
{
    if (v == m_orientation)
        return;
    // Swapping the fields directly keeps the paper size code, which SetPaperWidth would turn to
    // custom.
    std::swap(m_paperWidth, m_paperHeight);
    // Copies are needed because the margins overwrite one another. Left 20, top 10, right 5,
    // bottom 15 become top 20, right 10, bottom 5, left 15, and the other branch restores them.
    const long double l = m_leftMargin, t = m_topMargin, r = m_rightMargin, b = m_bottomMargin;
    if (v == poLandscape) {
        // The paper turns a quarter clockwise: its left edge goes to the top.
        m_topMargin = l;
        m_rightMargin = t;
        m_bottomMargin = r;
        m_leftMargin = b;
    } else {
        m_leftMargin = t;
        m_topMargin = r;
        m_rightMargin = b;
        m_bottomMargin = l;
    }
    m_orientation = v;
}

void TfrxReportPage::SetPaperWidth(long double mm)
{
    m_paperWidth = roundTo8Places(mm);
    m_paperSize = frxPaperCustom;
}

void TfrxReportPage::SetPaperHeight(long double mm)
{
    m_paperHeight = roundTo8Places(mm);
    m_paperSize = frxPaperCustom;
}

// ---- TfrxReport ----

TfrxReport::TfrxReport() = default;
TfrxReport::~TfrxReport() = default;

void TfrxReport::Clear()
{
    // Destroying a component does not release its name, so the name tables are emptied here too.
    // Pointers handed out by Create are invalid afterwards.
    m_pages.clear();
    m_names.clear();
    m_freeHint.clear();
}

bool TfrxReport::NameInUse(const QString& name) const
{
    return m_names.value(name) > 0;
}

void TfrxReport::Rename(const QString& from, const QString& to)
{
    if (!from.isEmpty()) {
        auto it = m_names.find(from);
        // Several components may share a name; it becomes free when the last bearer gives it up.
        if (it != m_names.end() && --it.value() <= 0) {
            m_names.erase(it);
            // A freed "<base><number>" lowers that base's hint.
            qsizetype digits = from.size();
            while (digits > 0 && from[digits - 1].isDigit())
                --digits;
            bool ok = false;
            const int n = from.mid(digits).toInt(&ok);
            // Only numbers as CreateUniqueName writes them count: freeing Memo12 lowers a hint of
            // 20 to 12, while Memo012 changes nothing. toInt fails when there are no digits or too
            // many.
            if (ok && n > 0 && !from.mid(digits).startsWith(QLatin1Char('0'))) {
                auto hint = m_freeHint.find(from.left(digits));
                if (hint != m_freeHint.end() && n < hint.value())
                    hint.value() = n;
            }
        }
    }
    if (!to.isEmpty())
        ++m_names[to];
}
