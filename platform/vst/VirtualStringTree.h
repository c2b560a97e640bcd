#pragma once
// A virtual list control: rows hold one data pointer and no text; every cell
// text comes from OnGetText when it is needed. Columns have a fixed index and
// a display position the user can change by dragging their headers. The rows
// sort themselves by OnCompareNodes after insertions outside an update block.
// Built on a QTreeView over a model of the control's own row vector; rows
// the filter hides are left out of that model (their selection is kept in
// the row), and the model follows the filtered flags once per update bracket.
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QItemSelection;
class QMenu;
class QModelIndex;
class QTreeView;

// One row. Its fields are the control's own; users hold pointers and read
// the data through GetNodeData.
// Sixteen bytes, so that a sort, which reads the data of two rows at every
// comparison, finds as many rows as it can in each cache line.
struct TVirtualNode {
    void* data = nullptr;
    unsigned row : 30 = 0; // place in the current order
    bool filtered : 1 = false;
    bool selected : 1 = false;
    int shownRow = -1; // row of the view's model; -1 while filtered or not yet shown
};
using PVirtualNode = TVirtualNode*;

class TVirtualStringTree;

// The compare event: a plain function and the object it is bound to. A sort
// calls it at every comparison, so a bound member function runs with no
// wrapper in between; any other callable is kept by the event and called
// through one.
class TVTCompareEvent {
public:
    using Function = void (*)(void* Self, TVirtualStringTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                              int Column, int& Result);

    TVTCompareEvent() = default;
    TVTCompareEvent(std::nullptr_t) {}
    template <typename Callable>
        requires(!std::is_same_v<std::decay_t<Callable>, TVTCompareEvent>
                 && std::is_invocable_v<std::decay_t<Callable>&, TVirtualStringTree*, PVirtualNode, PVirtualNode, int,
                                        int&>)
    TVTCompareEvent(Callable&& callable)
        : m_held(std::make_shared<std::decay_t<Callable>>(std::forward<Callable>(callable))), m_self(m_held.get()),
          m_function(&callHeld<std::decay_t<Callable>>)
    {
    }

    // TVTCompareEvent::Of<&TForm::Handler>(form)
    template <auto Method, typename Object>
    static TVTCompareEvent Of(Object* object)
    {
        TVTCompareEvent event;
        event.m_self = object;
        event.m_function = [](void* self, TVirtualStringTree* sender, PVirtualNode node1, PVirtualNode node2,
                              int column, int& result) {
            (static_cast<Object*>(self)->*Method)(sender, node1, node2, column, result);
        };
        return event;
    }

    explicit operator bool() const { return m_function != nullptr; }
    void operator()(TVirtualStringTree* Sender, PVirtualNode Node1, PVirtualNode Node2, int Column, int& Result) const
    {
        m_function(m_self, Sender, Node1, Node2, Column, Result);
    }

private:
    template <typename Callable>
    static void callHeld(void* self, TVirtualStringTree* sender, PVirtualNode node1, PVirtualNode node2, int column,
                         int& result)
    {
        (*static_cast<Callable*>(self))(sender, node1, node2, column, result);
    }

    std::shared_ptr<void> m_held; // a callable other than a bound member function
    void* m_self = nullptr;
    Function m_function = nullptr;
};

enum class TVSTTextType { ttNormal, ttStatic };
enum class TSortDirection { sdAscending, sdDescending };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TVTHeaderHitInfo {
    TMouseButton Button = TMouseButton::mbLeft;
    Qt::KeyboardModifiers Shift;
    int Column = -1; // -1 when the click fell beside all columns
};

class TVTHeader;
class TVirtualStringTree;

class TVirtualTreeColumn {
public:
    TVirtualTreeColumn(const TVirtualTreeColumn&) = delete;
    TVirtualTreeColumn& operator=(const TVirtualTreeColumn&) = delete;

    int Index() const { return m_index; }

    QString Text() const { return m_text; }
    void SetText(const QString& text);

    int Width() const;
    void SetWidth(int width);

    // Cells and the header caption both use this alignment.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    // Display position, 0 = leftmost. Setting it takes the column out of the
    // left-to-right order and puts it back at the new place; a negative value
    // or one at or beyond the column count puts it last.
    int Position() const;
    void SetPosition(int position);

    // Index into the header's image list; -1 shows no image.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int imageIndex);

private:
    friend class TVTHeader;
    TVirtualTreeColumn(TVTHeader* header, int index) : m_header(header), m_index(index) {}

    TVTHeader* m_header;
    int m_index;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_imageIndex = -1;
};

class TVTHeader {
public:
    class TColumns {
    public:
        int Count() const { return static_cast<int>(m_items.size()); }
        TVirtualTreeColumn& operator[](int index) { return *m_items.at(static_cast<size_t>(index)); }
        const TVirtualTreeColumn& operator[](int index) const { return *m_items.at(static_cast<size_t>(index)); }
        // Appends a column at the last position with the default width.
        TVirtualTreeColumn& Add();

    private:
        friend class TVTHeader;
        explicit TColumns(TVTHeader* header) : m_header(header) {}
        TVTHeader* m_header;
        std::vector<std::unique_ptr<TVirtualTreeColumn>> m_items;
    };

    TVTHeader(const TVTHeader&) = delete;
    TVTHeader& operator=(const TVTHeader&) = delete;

    TColumns& Columns() { return m_columns; }
    const TColumns& Columns() const { return m_columns; }

    // The column and direction that automatic sorting passes on; the control
    // never changes them itself.
    int SortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column) { m_sortColumn = column; }
    TSortDirection SortDirection() const { return m_sortDirection; }
    void SetSortDirection(TSortDirection direction) { m_sortDirection = direction; }

    // Images shown in column headers through TVirtualTreeColumn::ImageIndex.
    const QList<QIcon>& Images() const { return m_images; }
    void SetImages(const QList<QIcon>& images);

    static constexpr int DefaultColumnWidth = 50;

    TVirtualStringTree* Treeview() const { return m_tree; }

private:
    friend class TVirtualStringTree;
    friend class TVirtualTreeColumn;
    explicit TVTHeader(TVirtualStringTree* tree) : m_tree(tree), m_columns(this) {}

    TVirtualStringTree* m_tree;
    TColumns m_columns;
    int m_sortColumn = -1;
    TSortDirection m_sortDirection = TSortDirection::sdAscending;
    QList<QIcon> m_images;
};

class TVirtualStringTree : public QWidget {
    Q_OBJECT
public:
    using TVSTGetTextEvent =
        std::function<void(TVirtualStringTree* Sender, PVirtualNode Node, int Column, TVSTTextType TextType, QString& CellText)>;
    using TVTHeaderClickEvent = std::function<void(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo)>;
    using TVTNodeDblClickEvent = std::function<void(TVirtualStringTree* Sender, PVirtualNode Node)>;

    explicit TVirtualStringTree(QWidget* parent = nullptr);
    ~TVirtualStringTree() override;

    // Events. CellText arrives preset to DefaultText; Result arrives as 0.
    TVSTGetTextEvent OnGetText;
    TVTCompareEvent OnCompareNodes;
    TVTHeaderClickEvent OnHeaderClick;
    TVTNodeDblClickEvent OnNodeDblClick; // a left double click on a row

    QString DefaultText = QStringLiteral("Node");
    QMenu* PopupMenu = nullptr; // shown on a right click, after the row under the mouse is selected

    // Milliseconds of a monotonic clock, for the incremental search; tests may replace it.
    std::function<int64_t()> SearchClock;
    static constexpr int64_t SearchTimeoutMs = 1000;

    // Rows. All rows are root rows; the parent of AddChild must be nullptr.
    void Clear();
    PVirtualNode AddChild(PVirtualNode parent, void* data);
    void* GetNodeData(PVirtualNode node) const { return node ? node->data : nullptr; }
    void BeginUpdate();
    void EndUpdate();
    int RootNodeCount() const;
    int VisibleCount() const; // rows not filtered, scrolled into view or not

    bool IsFiltered(PVirtualNode node) const;
    void SetFiltered(PVirtualNode node, bool filtered); // hides the row; its selection stays

    // Walks in the current order, filtered rows included; nullptr at the end.
    PVirtualNode GetFirst();
    PVirtualNode GetNext(PVirtualNode node);
    PVirtualNode GetFirstSelected();
    PVirtualNode GetNextSelected(PVirtualNode node);

    bool Selected(PVirtualNode node) const;
    void SetSelected(PVirtualNode node, bool selected);
    void ClearSelection();
    int SelectedCount() const;
    PVirtualNode FocusedNode() const;
    void SetFocusedNode(PVirtualNode node);

    // Stable sort of all rows by OnCompareNodes, passing `column` on.
    void SortTree(int column, TSortDirection direction, bool doInit = true);

    TVTHeader& Header() { return *m_header; }

    // The Qt view and its model's indexes, for tests and for placing menus.
    QTreeView* view();
    QModelIndex IndexOf(PVirtualNode node, int column = 0);
    PVirtualNode NodeOf(const QModelIndex& index) const;

    class Model;
    class View;
    class HeaderView;
    class SelectionModel;

private:
    friend class TVirtualTreeColumn;
    friend class TVTHeader;
    friend class Model;
    friend class View;
    friend class HeaderView;
    friend class SelectionModel;

    // Rows added or due for sorting take their places; walks need no more.
    void syncOrder() const;
    // Also the model's rows after filtered flags changed, outside an update bracket.
    void flush() const;
    void applyFilter() const;
    void restoreAfterReset(PVirtualNode current) const;
    void setSelectedFlag(TVirtualNode* node, bool selected);
    // Of every row, or of the rows that are not in the view's model.
    void clearSelectedFlags(bool hiddenOnly);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void reselectShownRows();
    void scheduleFlush() const;
    void sortRows(int column, TSortDirection direction) const;
    QString cellText(PVirtualNode node, int column, TVSTTextType type);
    void incrementalSearch(const QString& typed);
    void headerClicked(const TVTHeaderHitInfo& info);
    void nodeDoubleClicked(PVirtualNode node);
    void columnChanged(int index, bool cells);
    void columnAdded();
    void selectedRowsDirty() const { m_selectionCacheValid = false; }
    const std::vector<int>& selectedRows() const;

    struct Rows;
    std::unique_ptr<Rows> m_rows;
    std::unique_ptr<TVTHeader> m_header;
    Model* m_model = nullptr;
    View* m_view = nullptr;
    HeaderView* m_headerView = nullptr;
    mutable std::vector<int> m_selectedRows;
    mutable bool m_selectionCacheValid = false;
    int m_updateCount = 0;
    QString m_searchText;
    int64_t m_lastSearchKey = 0;
};
