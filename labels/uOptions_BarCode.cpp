#include "uOptions_BarCode.h"

#include "Forms.h"
#include "frxClass.h"
#include "uData.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int WindowLeft = 350;
constexpr int WindowTop = 250;
constexpr int FontItemHeight = 15;

// Every entry of a font box's drop-down list stands this many pixels high.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    TItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

QStringList SystemFontFamilies()
{
    return QFontDatabase::families();
}

// The form places a group box's controls from its client area, below the
// caption; Qt measures them from the box's outer edge.
void PlaceInClientArea(QGroupBox* box, std::initializer_list<QWidget*> controls)
{
    const QPoint origin = box->contentsRect().topLeft();
    for (QWidget* control : controls)
        control->move(control->pos() + origin);
}

} // namespace

// The ID list reaches the store inside "ID IN (%s)", so it must hold nothing
// but decimal IDs joined by single commas: no other text can change what the
// condition does. A plain scan, as a pattern match runs out of stack on the
// list of a large selection.
bool IsIDList(const QString& ids)
{
    bool idStarts = true; // a '-' may come
    bool hasDigits = false;
    for (const QChar c : ids) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            hasDigits = true;
            idStarts = false;
        } else if (c == QLatin1Char('-') && idStarts) {
            idStarts = false;
        } else if (c == QLatin1Char(',') && hasDigits) {
            hasDigits = false;
            idStarts = true;
        } else {
            return false;
        }
    }
    return hasDigits;
}

QStringList (*TOptions_BarCode::FontFamilies)() = &SystemFontFamilies;

QStringList TOptions_BarCode::ScreenFonts()
{
    // Where a family comes from two foundries, Qt names each "Family
    // [Foundry]"; people know it by its plain name, which also draws it.
    static const QRegularExpression foundry(QStringLiteral(R"(\s*\[[^\[\]]*\]$)"));
    QStringList fonts = FontFamilies();
    for (QString& family : fonts)
        family.remove(foundry);
    fonts.removeAll(QString());
    std::sort(fonts.begin(), fonts.end(), [](const QString& a, const QString& b) {
        const int byName = a.compare(b, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a < b;
    });
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    return fonts;
}

TOptions_BarCode::TOptions_BarCode(const QString& formName, TPageBuilder builder, QWidget* owner)
    : QDialog(owner), FBuilder(builder)
{
    ui.setupUi(this);
    setObjectName(formName);
    PlaceInClientArea(ui.GroupBox1, {ui.Label1, ui.ComboBox1, ui.CheckBox1, ui.JLabeledIntegerEdit1});
    PlaceInClientArea(ui.GroupBox2, {ui.Label2, ui.JLabeledFloatEdit1, ui.ComboBox2, ui.CheckBox2});
    // The layout's check boxes were measured for another desktop's fonts; they
    // grow to the right where this one needs more room for "Bold".
    for (QCheckBox* box : {ui.CheckBox1, ui.CheckBox2})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    for (QComboBox* box : {ui.ComboBox1, ui.ComboBox2}) {
        // A typed font name is handed on exactly as typed, never completed.
        box->setCompleter(nullptr);
        box->setItemDelegate(new TItemHeightDelegate(FontItemHeight, box));
    }
    move(WindowLeft, WindowTop);

    connect(ui.sbtn_Ok, &QToolButton::clicked, this, [this] { Protect([this] { sbtn_OkClick(); }); });
    connect(ui.sbtn_Cancel, &QToolButton::clicked, this, [this] { Protect([this] { sbtn_CancelClick(); }); });

    FormCreate();
}

TOptions_BarCode::~TOptions_BarCode()
{
    FormDestroy();
}

int TOptions_BarCode::ShowModal()
{
    return exec();
}

void TOptions_BarCode::reject()
{
    done(mrCancel);
}

void TOptions_BarCode::FormCreate()
{
    const QStringList fonts = ScreenFonts();
    for (QComboBox* box : {ui.ComboBox1, ui.ComboBox2}) {
        const QString initialText = box->currentText();
        box->addItems(fonts);
        const auto arial = std::find_if(fonts.cbegin(), fonts.cend(), [](const QString& name) {
            return name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
        });
        if (arial != fonts.cend()) {
            box->setCurrentIndex(static_cast<int>(arial - fonts.cbegin()));
        } else {
            // Filling an empty box selects its first entry; without "Arial"
            // nothing is selected and the box keeps its own text.
            box->setCurrentIndex(-1);
            box->setEditText(initialText);
        }
    }
}

void TOptions_BarCode::FormDestroy()
{
    FRecords.reset();
}

int TOptions_BarCode::LoadRecords()
{
    const std::string condition = QStringLiteral("ID IN (%1)").arg(FIDs).toStdString();
    FRecords.reset();
    if (!IsIDList(FIDs))
        return -1;
    FRecords = DataMan->FClient->Orm().RetrieveList<TOrmStock>(condition, {}, "*");
    return FRecords ? FRecords->Count() : -1;
}

void TOptions_BarCode::sbtn_OkClick()
{
    // The buttons never take the focus, so a number still being typed has not
    // been taken yet; a refused one keeps the dialog open for correction.
    if (!ui.JLabeledIntegerEdit1->AcceptText() || !ui.JLabeledFloatEdit1->AcceptText())
        return;
    if (LoadRecords() < 1) {
        ShowMessage("Nothing to print");
        done(mrAbort);
        return;
    }
    done(BuildReport() ? mrOk : mrAbort);
}

void TOptions_BarCode::sbtn_CancelClick()
{
    done(mrCancel);
}

bool TOptions_BarCode::BuildReport()
{
    TfrxReport& report = *Stock_MAIN->frxReport;
    report.Clear();
    if (LoadRecords() < 1)
        return false;
    for (const TOrmStock* rec : *FRecords) {
        FBuilder(report, QString::fromStdString(rec->MaterialNo), QString::fromStdString(rec->SerialNo),
                 QString::fromStdString(rec->LocalDescr), ui.ComboBox1->currentText(), ui.ComboBox2->currentText(),
                 ui.CheckBox1->isChecked(), ui.CheckBox2->isChecked(), ui.JLabeledIntegerEdit1->Value(),
                 ui.JLabeledFloatEdit1->Value());
    }
    report.ShowReport(true);
    return true;
}
