#include "ustock_main.h"

#include "Forms.h"
#include "CSVNumbers.h"
#include "IniFiles.h"
#include "frxClass.h"
#include "uData.h"
#include "uOptions_BarCode12mm.h"
#include "uSortObj.h"
#include "uoptions_barcode9mm.h"
#include "ustock_crud.h"
#include "ustock_model.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <memory_resource>
#include <cstdint>

TStock_MAIN* Stock_MAIN = nullptr;

namespace {

const char* const ConfigFileName = "config.ini";
const char* const ColumnOrderSection = "ColumnOrder";
constexpr int ToolButtonSize = 40;

struct ColumnDef {
    const char* Text;
    int Width;
    int Position;
    Qt::Alignment Alignment;
};

// By column index; the positions are those of the layout, before the stored order.
const std::array<ColumnDef, 10> Columns = {{
    {"ID", TVTHeader::DefaultColumnWidth, 0, Qt::AlignLeft},
    {"Serial No.", 150, 1, Qt::AlignLeft},
    {"Material No.", 150, 2, Qt::AlignLeft},
    {"Technology", 100, 3, Qt::AlignLeft},
    {"Module", 150, 4, Qt::AlignLeft},
    {"Local Description", 200, 5, Qt::AlignLeft},
    {"DOP Description", 200, 7, Qt::AlignLeft},
    {"Active", TVTHeader::DefaultColumnWidth, 8, Qt::AlignHCenter},
    {"Notes", 250, 9, Qt::AlignLeft},
    {"Quantity", 90, 6, Qt::AlignLeft},
}};

// The quantity as a plain decimal: no grouping, no exponent, no rounding,
// the fraction only when there is one, without its trailing zeros.
QString QuantityText(TCurrency value)
{
    const bool negative = value < 0;
    // Unsigned, so that the smallest value has an absolute value too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    QString text = QString::number(magnitude / 10000);
    if (negative)
        text.prepend(QLatin1Char('-'));
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    }
    return text;
}

// The notes with every line break replaced by ", ", appended to `text`. One
// pass does what replacing CR LF, then CR, then LF in turn would do: ", "
// holds neither byte, so no replacement makes another.
template <typename String>
void AppendNotesText(const std::string& notes, String& text)
{
    text.reserve(text.size() + notes.size() + 8);
    const char* bytes = notes.data();
    const size_t size = notes.size();
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        text.append(bytes + start, i - start).append(", ");
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    text.append(bytes + start, size - start);
}

// The bar keeps one pixel around its buttons, so it is as high as they are plus two.
void SetToolButtonSize(QToolBar* bar, int width, int height)
{
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 1px; }"));
    for (QAction* action : bar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setFixedSize(width, height);
    }
}

} // namespace

TStock_MAIN::TStock_MAIN(QWidget* parent) : QMainWindow(parent), frxReport(std::make_unique<TfrxReport>())
{
    ui.setupUi(this);
    SetupColumns();
    SetupActions();
    ui.pnl_Find->setBackgroundRole(QPalette::Shadow);
    ui.pnl_Find->hide();

    // The layout's size is that of the client area, below the menu bar.
    resize(1175, 643 + ui.MainMenu->sizeHint().height());
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - frameGeometry().center());

    Protect([this] { FormCreate(); });
}

TStock_MAIN::~TStock_MAIN()
{
    Protect([this] { FormDestroy(); });
    if (Stock_MAIN == this)
        Stock_MAIN = nullptr;
}

void TStock_MAIN::SetupColumns()
{
    TVirtualStringTree* list = ui.LVST;
    TVTHeader::TColumns& columns = list->Header().Columns();
    for (const ColumnDef& def : Columns) {
        TVirtualTreeColumn& column = columns.Add();
        column.SetText(QString::fromUtf8(def.Text));
        column.SetWidth(def.Width);
        column.SetAlignment(def.Alignment);
    }
    for (int i = 0; i < columns.Count(); ++i)
        columns[i].SetPosition(Columns[size_t(i)].Position);

    VST_Header_Images = {QIcon(QStringLiteral(":/icons/header_up.svg")),
                         QIcon(QStringLiteral(":/icons/header_down.svg"))};
    list->Header().SetImages(VST_Header_Images);

    list->OnGetText = [this](TVirtualStringTree* sender, PVirtualNode node, int column, TVSTTextType type,
                             QString& text) { LVSTGetText(sender, node, column, type, text); };
    list->OnCompareNodes = TVTCompareEvent::Of<&TStock_MAIN::LVSTCompareNodes>(this);
    list->OnHeaderClick = [this](TVTHeader* sender, const TVTHeaderHitInfo& hit) {
        Protect([&] { LVSTHeaderClick(sender, hit); });
    };
    list->OnNodeDblClick = [this](TVirtualStringTree* sender, PVirtualNode node) {
        Protect([&] { LVSTNodeDblClick(sender, node); });
    };
}

void TStock_MAIN::SetupActions()
{
    using Handler = void (TStock_MAIN::*)();
    const std::pair<QAction*, Handler> handlers[] = {
        {ui.act_Add, &TStock_MAIN::act_AddExecute},
        {ui.act_Edit, &TStock_MAIN::act_EditExecute},
        {ui.act_Delete, &TStock_MAIN::act_DeleteExecute},
        {ui.act_ToggleActive, &TStock_MAIN::act_ToggleActiveExecute},
        {ui.act_Find, &TStock_MAIN::act_FindExecute},
        {ui.act_Exit, &TStock_MAIN::act_ExitExecute},
        {ui.act_Refresh, &TStock_MAIN::act_RefreshExecute},
        {ui.act_PrintBarCodes12mm, &TStock_MAIN::act_PrintBarCodes12mmExecute},
        {ui.act_ImportCSV, &TStock_MAIN::act_ImportCSVExecute},
        {ui.act_ExportCSV, &TStock_MAIN::act_ExportCSVExecute},
        {ui.act_PrintBarCodes9mm, &TStock_MAIN::act_PrintBarCodes9mmExecute},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { Protect([&] { (this->*handler)(); }); });
    // The handler sets the check mark itself; undo the one Qt's checkable
    // action has just made so that the handler sees the state before.
    connect(ui.act_ShowInactive, &QAction::triggered, this, [this](bool checked) {
        {
            const QSignalBlocker blocker(ui.act_ShowInactive);
            ui.act_ShowInactive->setChecked(!checked);
        }
        Protect([this] { act_ShowInactiveExecute(); });
    });

    // Connected after the layout is built, so loading the form's text runs no filter.
    connect(ui.edt_Filter, &QLineEdit::textChanged, this, [this] { Protect([this] { edt_FilterChange(); }); });
    connect(ui.btn_Clear, &QPushButton::clicked, this, [this] { Protect([this] { btn_ClearClick(); }); });
    connect(ui.spbtn_FindClose, &QToolButton::clicked, this, [this] { Protect([this] { spbtn_FindCloseClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui.act_Edit);
    PopupMenu1->addAction(ui.act_Delete);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Separator1"));
    PopupMenu1->addAction(ui.act_PrintBarCodes12mm);
    PopupMenu1->addAction(ui.act_PrintBarCodes9mm);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Separator2"));
    PopupMenu1->addAction(ui.act_ToggleActive);
    ui.LVST->PopupMenu = PopupMenu1;

    for (QAction* action : ui.ToolBar1->actions()) {
        if (QWidget* button = ui.ToolBar1->widgetForAction(action))
            button->setAccessibleName(action->text());
    }
}

QString TStock_MAIN::StatusText() const
{
    return ui.StatBar->currentMessage();
}

void TStock_MAIN::SetStatusText(const QString& text)
{
    ui.StatBar->showMessage(text);
}

bool TStock_MAIN::event(QEvent* event)
{
    // The status bar holds one simple text; hovering menus and buttons must
    // not replace it with their (empty) status tips.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

QMenu* TStock_MAIN::createPopupMenu()
{
    return nullptr;
}

void TStock_MAIN::closeEvent(QCloseEvent* event)
{
    // The window closes even when the column order could not be stored: the
    // default handler has shown why, and nothing else is lost.
    Protect([this] { FormClose(); });
    event->accept();
}

void TStock_MAIN::FormCreate()
{
    FDataMan = std::make_unique<TDataMan>();
    DataMan = FDataMan.get();
    SetToolButtonSize(ui.ToolBar1, ToolButtonSize, ToolButtonSize);
    FSortList = std::make_unique<TSortList>();
    LoadColumnOrder();
    LoadData();
}

void TStock_MAIN::FormClose()
{
    SaveColumnOrder();
}

void TStock_MAIN::FormDestroy()
{
    frxReport->Clear();
    ui.LVST->Clear();
    FSortList.reset();
    FRecords.reset();
    DataMan = nullptr;
    FDataMan.reset();
}

void TStock_MAIN::LoadData()
{
    ui.LVST->Clear();
    FRecords.reset();
    IRestOrm& orm = RequireDataMan().FClient->Orm();
    if (ui.act_ShowInactive->isChecked())
        FRecords = orm.RetrieveList<TOrmStock>("", {}, "");
    else
        FRecords = orm.RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)}, "");
    if (!FRecords)
        return;
    if (FRecords->Empty()) {
        ShowMessage("No records");
        return;
    }
    for (TOrmStock* rec : *FRecords)
        AddNode(rec);
    SetStatusText(QStringLiteral("Record Count = %1").arg(ui.LVST->VisibleCount()));
}

void TStock_MAIN::AddNode(TOrmStock* rec)
{
    ui.LVST->AddChild(nullptr, rec);
}

void TStock_MAIN::LoadColumnOrder()
{
    const TIniFile ini(ConfigFileName);
    TVTHeader::TColumns& columns = ui.LVST->Header().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        columns[i].SetPosition(ini.ReadInteger(ColumnOrderSection, std::to_string(i), i));
}

void TStock_MAIN::SaveColumnOrder()
{
    TIniFile ini(ConfigFileName);
    const TVTHeader::TColumns& columns = ui.LVST->Header().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        ini.WriteInteger(ColumnOrderSection, std::to_string(i), columns[i].Position());
}

void TStock_MAIN::LVSTGetText(TVirtualStringTree* /*Sender*/, PVirtualNode Node, int Column,
                              TVSTTextType /*TextType*/, QString& CellText)
{
    const TOrmStock* rec = GetRecord(Node);
    if (!rec || Column < 0)
        return;
    switch (Column) {
    case 0:
        CellText = QString::number(rec->ID);
        break;
    case 1:
        CellText = QString::fromStdString(rec->SerialNo);
        break;
    case 2:
        CellText = QString::fromStdString(rec->MaterialNo);
        break;
    case 3:
        CellText = QString::fromStdString(rec->Technology());
        break;
    case 4:
        CellText = QString::fromStdString(rec->Module());
        break;
    case 5:
        CellText = QString::fromStdString(rec->LocalDescr);
        break;
    case 6:
        CellText = QString::fromStdString(rec->DOPDescr);
        break;
    case 7:
        CellText = QString::fromStdString(BoolToYN(rec->IsActive));
        break;
    case 8:
        CellText = QString::fromStdString(FormatNotes(rec->Notes));
        break;
    case 9:
        CellText = QuantityText(rec->Quantity);
        break;
    default:
        break;
    }
}

std::string TStock_MAIN::FormatNotes(const std::string& notes)
{
    std::string text;
    AppendNotesText(notes, text);
    return text;
}

void TStock_MAIN::LVSTCompareNodes(TVirtualStringTree* /*Sender*/, PVirtualNode Node1, PVirtualNode Node2,
                                   int /*Column*/, int& Result)
{
    // Without sort keys every pair is equal, so the rows keep the store's order.
    if (!FSortList || FSortList->FList.empty())
        return;
    const TOrmStock* A = GetRecord(Node1);
    const TOrmStock* B = GetRecord(Node2);
    if (!A || !B)
        return;
    // The keys apply in order; a later key only breaks the ties of those before.
    for (const std::unique_ptr<TSortObj>& key : FSortList->FList) {
        Result = CompareByKey(*key, *A, *B);
        if (Result != 0)
            return;
    }
}

int32_t TStock_MAIN::CompareByKey(const TSortObj& key, const TOrmStock& A, const TOrmStock& B)
{
    switch (key.Column) {
    case 0:
        return key.CompareInt(LowInt32(A.ID), LowInt32(B.ID));
    case 1:
        return key.CompareStr(A.SerialNo, B.SerialNo);
    case 2:
        return key.CompareStr(A.MaterialNo, B.MaterialNo);
    case 3:
        return key.CompareStr(A.Technology(), B.Technology());
    case 4:
        return key.CompareStr(A.Module(), B.Module());
    case 5:
        return key.CompareStr(A.LocalDescr, B.LocalDescr);
    case 6:
        return key.CompareStr(A.DOPDescr, B.DOPDescr);
    case 7:
        // The cell texts, so inactive ("N") sorts before active ("Y").
        return key.CompareStr(BoolToYN(A.IsActive), BoolToYN(B.IsActive));
    case 8:
    {
        // Both cell texts are built anew for every comparison, on the stack
        // while they fit: sorting a million rows compares twenty million pairs.
        std::array<char, 1024> buffer;
        std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
        std::pmr::string a(&arena);
        std::pmr::string b(&arena);
        AppendNotesText(A.Notes, a);
        AppendNotesText(B.Notes, b);
        return key.CompareStr(a, b);
    }
    case 9:
        return key.CompareCurrency(A.Quantity, B.Quantity);
    default:
        return 0;
    }
}

void TStock_MAIN::LVSTHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo)
{
    TVTHeader& header = Sender ? *Sender : ui.LVST->Header();
    TVTHeader::TColumns& columns = header.Columns();
    // Only a left click on a column sorts; where in the column does not matter.
    if (HitInfo.Button != TMouseButton::mbLeft || HitInfo.Column < 0 || HitInfo.Column >= columns.Count())
        return;
    if (HitInfo.Shift.testFlag(Qt::ControlModifier))
        FSortList->AddOrToggle(HitInfo.Column);
    else
        FSortList->SetSingle(HitInfo.Column);
    ui.LVST->SortTree(HitInfo.Column, header.SortDirection(), true);
    for (int i = 0; i < columns.Count(); ++i)
        columns[i].SetImageIndex(-1);
    for (const auto& key : FSortList->FList)
        columns[key->Column].SetImageIndex(key->ImageIndex);
}

TID TStock_MAIN::GetSelectedID() const
{
    const TOrmStock* rec = GetRecord(ui.LVST->GetFirstSelected());
    return rec ? rec->ID : 0;
}

QString TStock_MAIN::GetSelectedIDs() const
{
    QStringList ids;
    for (PVirtualNode node = ui.LVST->GetFirstSelected(); node; node = ui.LVST->GetNextSelected(node)) {
        if (const TOrmStock* rec = GetRecord(node))
            ids << QString::number(rec->ID);
    }
    return ids.join(QLatin1Char(','));
}

void TStock_MAIN::LVSTNodeDblClick(TVirtualStringTree* /*Sender*/, PVirtualNode /*Node*/)
{
    // The first selected row counts, which need not be the one clicked.
    act_EditExecute();
}

void TStock_MAIN::act_AddExecute()
{
    if (TStock_CRUD::Add() == mrOk)
        LoadData();
}

void TStock_MAIN::act_EditExecute()
{
    const TID id = GetSelectedID();
    if (id != 0 && TStock_CRUD::Edit(id) == mrOk)
        LoadData();
}

void TStock_MAIN::act_DeleteExecute()
{
    const TID id = GetSelectedID();
    if (id != 0 && TStock_CRUD::Delete(id) == mrOk)
        LoadData();
}

void TStock_MAIN::act_ToggleActiveExecute()
{
    if (TStock_CRUD::ToggleActive(GetSelectedID()) == mrOk)
        LoadData();
}

void TStock_MAIN::act_FindExecute()
{
    if (ui.pnl_Find->isHidden())
        ShowFindPanel();
    else
        HideFindPanel();
}

void TStock_MAIN::ShowFindPanel()
{
    // Emptying the edit shows every row again before the panel appears; the
    // keyboard focus stays where it was.
    ui.edt_Filter->setText(QString());
    ui.pnl_Find->show();
}

void TStock_MAIN::HideFindPanel()
{
    // A hidden panel never leaves a filter in force.
    ui.edt_Filter->setText(QString());
    ui.pnl_Find->hide();
}

void TStock_MAIN::spbtn_FindCloseClick()
{
    HideFindPanel();
}

void TStock_MAIN::btn_ClearClick()
{
    ui.edt_Filter->setText(QString());
}

void TStock_MAIN::edt_FilterChange()
{
    ApplyFilter(ui.edt_Filter->text().toStdString());
    const int count = ui.LVST->VisibleCount();
    if (!ui.edt_Filter->text().isEmpty())
        SetStatusText(QStringLiteral("Record Count = %1 (Filtered)").arg(count));
    else
        SetStatusText(QStringLiteral("Record Count = %1").arg(count));
}

void TStock_MAIN::ApplyFilter(const std::string& filter)
{
    TVirtualStringTree* list = ui.LVST;
    // One layout and repaint for the whole pass, also when it is left by an exception.
    list->BeginUpdate();
    const auto endUpdate = qScopeGuard([list] { list->EndUpdate(); });
    for (PVirtualNode node = list->GetFirst(); node; node = list->GetNext(node)) {
        if (filter.empty()) {
            list->SetFiltered(node, false);
            continue;
        }
        if (const TOrmStock* rec = GetRecord(node))
            list->SetFiltered(node, rec->GetSearchText().find(filter) == std::string::npos);
    }
}

void TStock_MAIN::act_ExitExecute()
{
    close();
}

void TStock_MAIN::act_RefreshExecute()
{
    LoadData();
}

void TStock_MAIN::act_PrintBarCodes12mmExecute()
{
    // The list is not reloaded: printing changes no item.
    const QString ids = GetSelectedIDs();
    if (!ids.isEmpty())
        TOptions_BarCode12mm::Execute(ids);
}

void TStock_MAIN::act_ImportCSVExecute()
{
    // Also after a cancelled dialog or a missing file; not when the import failed.
    ImportCSV();
    LoadData();
}

void TStock_MAIN::act_ExportCSVExecute()
{
    ExportCSV();
}

void TStock_MAIN::act_ShowInactiveExecute()
{
    ui.act_ShowInactive->setChecked(!ui.act_ShowInactive->isChecked());
    LoadData();
}

void TStock_MAIN::act_PrintBarCodes9mmExecute()
{
    const QString ids = GetSelectedIDs();
    if (!ids.isEmpty())
        TOptions_BarCode9mm::Execute(ids);
}
