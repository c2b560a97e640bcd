/*
 * Shows a flat list of rows with movable columns, in a Qt tree view over a private item model. The
 * rows are owned by one store that keeps the full current order and, apart from it, the rows the
 * filter leaves; the model exposes just the latter. Adding and filtering rows changes the store at
 * once, while the model catches up later, through a queued call or before an operation that needs
 * current rows. That catching up runs in a fixed order: new rows join the model, a pending sort
 * runs, then a changed filter rebuilds the shown rows. Cell text, comparisons and clicks go out to
 * the owner's callbacks, and the selection is mirrored from Qt's selection model into flags on the
 * rows.
 */
#include "VirtualStringTree.h"
#include "MergeSort.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <deque>
#include <stdexcept>

namespace {

constexpr int kRowHeight = 18;
constexpr int kIndent = 18;
constexpr int kTextMargin = 4;

// Draws the cell text with fixed margins on one line; the rest (background,
// selection, focus) is left to the style.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // No text is asked for here: sizing must not cost a callback per cell.
        return {0, kRowHeight};
    }

    // The base option is copied because initStyleOption fills it from the model, which is where
    // the owner's text callback runs for this cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text taken out the style draws all but the text; left in, it would appear
        // twice, once with the style's own margins.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // A cell 60 pixels wide leaves 60 - 4 - 4 = 52 for the text; at 8 or less no room is left
        // and the text is skipped.
        const QRect box = opt.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        if (text.isEmpty() || box.width() <= 0)
            return;
        // The colour group follows the widget's state, so that text on a selected row keeps its
        // contrast when the window is inactive or the list disabled.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                               ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        painter->setFont(opt.font);
        const QString shown = opt.fontMetrics.elidedText(text, opt.textElideMode, box.width(), Qt::TextSingleLine);
        painter->drawText(box, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, shown);
        painter->restore();
    }
};

// The clock behind the search timeout unless SearchClock is replaced. It is monotonic, so setting
// the system time neither cuts a search short nor prolongs it.
int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The view's model holds the rows that the filter leaves, in the current
// order; a filtered row is no row of the model, so hiding costs the view
// nothing per row. Each row's selection lives in the row itself, so that
// rows the filter hides stay selected.
struct TVirtualStringTree::Rows {
    std::deque<TVirtualNode> storage; // owns, insertion order; stable addresses, close together
    // Each row's `row` field is its position here. AddChild numbers a new row at the end, and
    // setOrder renumbers all of them after a sort.
    std::vector<TVirtualNode*> order; // every row, current order
    // A row's `shownRow` is its position here, or -1 when the filter left it out at the last
    // build. It follows the model, so it can lag behind the `filtered` flag while shownDirty is
    // set.
    std::vector<TVirtualNode*> shown; // the model's rows
    size_t committed = 0;             // rows of `order` the model has seen; the rest wait for flush()
    // The number of rows whose filtered flag is set, counted as the flag changes and not when the
    // model is rebuilt.
    int filtered = 0;
    // The number of rows whose selected flag is set, rows hidden by the filter included. At zero
    // the passes over all rows are skipped.
    int selected = 0;
    // Set by additions outside an update bracket; syncOrder then sorts by the header's column and
    // direction.
    bool sortDirty = false;
    bool shownDirty = false; // filtered flags changed since `shown` was built
    bool flushScheduled = false;
    // Guards against re-entry: a compare callback that asks for rows during syncOrder gets them as
    // they stand instead of starting another sort.
    bool flushing = false;
    bool resetting = false;
};

// ---------------------------------------------------------------- model

class TVirtualStringTree::Model : public QAbstractItemModel {
public:
    explicit Model(TVirtualStringTree* tree) : QAbstractItemModel(tree), m_tree(tree) {}

    // The row's address travels in the index as its internal pointer. reorder, data and NodeOf
    // depend on it to get from an index back to the row, wherever the row has moved.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        // A shownRow of -1 ends up here as an invalid index, so callers can pass a hidden row's
        // number without a test of their own.
        if (parent.isValid() || row < 0 || column < 0 || row >= shownCount() || column >= m_columnCount)
            return {};
        return createIndex(row, column, m_tree->m_rows->shown[static_cast<size_t>(row)]);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shownCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columnCount; }
    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        return !parent.isValid() && shownCount() > 0 && m_columnCount > 0;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_tree->cellText(static_cast<TVirtualNode*>(index.internalPointer()), index.column(), TVSTTextType::ttNormal);
        case Qt::TextAlignmentRole:
            // The column supplies the horizontal part alone; vertical centring is added here and
            // in the header.
            return QVariant::fromValue(m_tree->Header().Columns()[index.column()].Alignment() | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const TVTHeader& header = m_tree->Header();
        if (orientation != Qt::Horizontal || section < 0 || section >= header.Columns().Count())
            return {};
        const TVirtualTreeColumn& column = header.Columns()[section];
        switch (role) {
        case Qt::DisplayRole:
            return column.Text();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.Alignment() | Qt::AlignVCenter);
        case Qt::DecorationRole: {
            const int image = column.ImageIndex();
            // An image index outside the list, as after SetImages with a shorter list, shows no
            // image.
            if (image >= 0 && image < header.Images().size())
                return header.Images().at(image);
            return {};
        }
        default:
            return {};
        }
    }

    // Rows added since the last commit are unfiltered: they join the end.
    void commitPending()
    {
        Rows& rows = *m_tree->m_rows;
        if (rows.committed >= rows.order.size())
            return;
        // The numbers come from `shown`, not `order`. With 12 committed rows, 2 of them hidden,
        // and 3 new ones, first is 10 and last is 10 + 3 - 1 = 12, while the loop reads order[12]
        // to order[14].
        const int first = shownCount();
        const int last = first + static_cast<int>(rows.order.size() - rows.committed) - 1;
        beginInsertRows({}, first, last);
        for (size_t i = rows.committed; i < rows.order.size(); ++i) {
            rows.order[i]->shownRow = static_cast<int>(rows.shown.size());
            rows.shown.push_back(rows.order[i]);
        }
        // Must come before endInsertRows: its signal can lead back into this code, which must not
        // find the same rows pending again.
        rows.committed = rows.order.size();
        endInsertRows();
    }

    // Puts the rows into `sorted` (a permutation of the current order) and
    // moves every persistent index (selection, current row) with its row.
    void reorder(std::vector<TVirtualNode*>&& sorted)
    {
        Rows& rows = *m_tree->m_rows;
        // A layout change has to keep the number of rows. When filter flags have changed, the new
        // list may be longer or shorter, so the model is reset instead; sortRows then restores the
        // current row and the selection.
        if (rows.shownDirty) {
            resetRows([&] { setOrder(std::move(sorted)); });
            return;
        }
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        setOrder(std::move(sorted));
        // These indexes still carry their old row numbers, but their pointers name the same rows,
        // whose shownRow setOrder has just renewed. An index for a row that went from 4 to 1 is
        // thus replaced by one for row 1 in the same column.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& old : from)
            to.append(index(static_cast<TVirtualNode*>(old.internalPointer())->shownRow, old.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The model's rows anew from the filtered flags; the view starts over.
    void rebuildShown()
    {
        resetRows([&] { buildShown(); });
    }

    // Runs `change` between the begin and end of a model reset. The view loses its current row and
    // selection by it, so a caller that wants them kept must put them back.
    void resetRows(const std::function<void()>& change)
    {
        Rows& rows = *m_tree->m_rows;
        beginResetModel();
        change();
        // The selection model forgets the rows here; the rows keep their flags.
        rows.resetting = true;
        // The selection model may clear itself through select() during this call; the flag tells
        // SelectionModel::select that this is no user's clearing, so the hidden rows stay
        // selected.
        endResetModel();
        rows.resetting = false;
    }

    void appendColumn()
    {
        beginInsertColumns({}, m_columnCount, m_columnCount);
        // The count is raised between the begin and end calls, so that the view sees the new
        // column exactly when the insertion is announced.
        ++m_columnCount;
        endInsertColumns();
    }

    // The header's text and image are the header's alone; the alignment
    // is every cell's too.
    void columnChanged(int column, bool cells)
    {
        emit headerDataChanged(Qt::Horizontal, column, column);
        if (cells && shownCount() > 0)
            emit dataChanged(index(0, column), index(shownCount() - 1, column), {Qt::TextAlignmentRole});
    }

    void allHeadersChanged()
    {
        if (m_columnCount > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    }

private:
    int shownCount() const { return static_cast<int>(m_tree->m_rows->shown.size()); }

    void setOrder(std::vector<TVirtualNode*>&& sorted)
    {
        Rows& rows = *m_tree->m_rows;
        rows.order = std::move(sorted);
        buildShown(true);
    }

    // Renumbers in the same pass: once sorted, the rows lie scattered in
    // memory, and every pass over them costs a cache miss per row.
    void buildShown(bool renumber = false)
    {
        Rows& rows = *m_tree->m_rows;
        rows.shown.clear();
        // The filtered count gives the exact size: 100 rows with 30 filtered need 70 places, so
        // the loop does not reallocate.
        rows.shown.reserve(rows.order.size() - size_t(rows.filtered));
        for (size_t i = 0; i < rows.order.size(); ++i) {
            TVirtualNode* node = rows.order[i];
            if (renumber)
                node->row = static_cast<unsigned>(i);
            // The size before the push is the row's place. For rows A, B, C with B filtered, A
            // gets 0, B gets -1 and C gets 1.
            node->shownRow = node->filtered ? -1 : static_cast<int>(rows.shown.size());
            if (!node->filtered)
                rows.shown.push_back(node);
        }
        // The pass covers the whole order, rows not yet committed included, so nothing is left for
        // commitPending to insert.
        rows.committed = rows.order.size();
        rows.shownDirty = false;
    }

    TVirtualStringTree* m_tree;
    int m_columnCount = 0;
};

// ---------------------------------------------------------------- selection

// A selection that clears the previous one also clears rows the filter hides,
// as it did before they were hidden; the shown rows follow its signal.
class TVirtualStringTree::SelectionModel : public QItemSelectionModel {
public:
    SelectionModel(TVirtualStringTree* tree, QAbstractItemModel* model, QObject* parent)
        : QItemSelectionModel(model, parent), m_tree(tree)
    {
    }

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        // Qt knows nothing of the hidden rows, so their flags are cleared by hand, and before the
        // base class announces the change: a listener that counts the selected rows then finds
        // them gone already.
        if ((command & Clear) && !m_tree->m_rows->resetting)
            m_tree->clearSelectedFlags(true);
        QItemSelectionModel::select(selection, command);
    }

private:
    TVirtualStringTree* m_tree;
};

// ---------------------------------------------------------------- header

// Reports clicks of any button; a press that turns into a column drag or a
// resize is no click.
class TVirtualStringTree::HeaderView : public QHeaderView {
public:
    HeaderView(TVirtualStringTree* tree, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_tree(tree)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
        setStretchLastSection(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setDefaultSectionSize(TVTHeader::DefaultColumnWidth);
        setSortIndicatorShown(false);
        connect(this, &QHeaderView::sectionMoved, this, [this] { m_dragged = true; });
        // Sections are also resized from code, as by SetWidth; a resize counts as a drag only
        // while a button is down.
        connect(this, &QHeaderView::sectionResized, this, [this] {
            if (m_pressed)
                m_dragged = true;
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        press(event);
        // Other buttons stay away from the base class, so they cannot start a move or a resize;
        // press() has noted them for the click.
        if (event->button() == Qt::LeftButton)
            QHeaderView::mousePressEvent(event);
    }

    // The second press of a double click is one more click; a double click
    // on a divider must not size the column to its contents.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_dragged = true;
        QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class goes first because it can finish a column move here; the sectionMoved
        // handler then sets m_dragged before the test below.
        if (event->button() == Qt::LeftButton)
            QHeaderView::mouseReleaseEvent(event);
        // Only the button pressed last can complete the click. After a left press followed by a
        // right press, releasing the left one reports nothing.
        if (!m_pressed || event->button() != m_pressButton)
            return;
        m_pressed = false;
        // The distance is the sum of both axes: with a drag distance of 10, a release 6 across and
        // 5 down from the press is 11 away and no click.
        if (m_dragged || (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            return;
        TVTHeaderHitInfo info;
        info.Button = m_pressButton == Qt::RightButton ? TMouseButton::mbRight
            : m_pressButton == Qt::MiddleButton        ? TMouseButton::mbMiddle
                                                       : TMouseButton::mbLeft;
        info.Shift = m_pressModifiers;
        // Taken at the press position, and as a logical index, which stays with the column when it
        // is moved. It is -1 beyond the last section.
        info.Column = logicalIndexAt(m_pressPos);
        m_tree->headerClicked(info);
    }

    // Accepting the event keeps it from going on to the parent widget; right clicks are reported
    // through the release handler instead.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }

private:
    void press(QMouseEvent* event)
    {
        const Qt::MouseButton button = event->button();
        if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
            return;
        m_pressed = true;
        m_dragged = false;
        m_pressButton = button;
        m_pressModifiers = event->modifiers();
        m_pressPos = event->position().toPoint();
    }

    TVirtualStringTree* m_tree;
    bool m_pressed = false;
    bool m_dragged = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    Qt::KeyboardModifiers m_pressModifiers;
    QPoint m_pressPos;
};

// ---------------------------------------------------------------- view

class TVirtualStringTree::View : public QTreeView {
public:
    explicit View(TVirtualStringTree* tree) : QTreeView(tree), m_tree(tree) {}

    void keyboardSearch(const QString& search) override { m_tree->incrementalSearch(search); }

protected:
    // Input meets the rows as they are now, also right after a filter change
    // outside an update bracket.
    void keyPressEvent(QKeyEvent* event) override
    {
        m_tree->flush();
        QTreeView::keyPressEvent(event);
    }

    // The flush has to come before the base class turns a position into a row; otherwise the press
    // could land on a row that the pending sort or filter is about to move.
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            m_tree->flush();
            break;
        default:
            break;
        }
        return QTreeView::viewportEvent(event);
    }

    // Qt makes the first row current when the view gets the focus without
    // one; that row would look chosen while nothing is selected.
    void focusInEvent(QFocusEvent* event) override
    {
        m_tree->flush();
        // Tells moveCursor that the base class is asking on account of the focus and not of a key.
        m_focusing = true;
        QTreeView::focusInEvent(event);
        m_focusing = false;
    }

    // Without a current row the first arrow key takes the first shown row
    // going down, the last one going up.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (currentIndex().isValid())
            return QTreeView::moveCursor(action, modifiers);
        // An invalid index leaves the view without a current row.
        if (m_focusing)
            return {};
        if (action == MoveUp || action == MovePrevious) {
            // Every row of the model is shown: the filter leaves rows out of it.
            const QModelIndex first = QTreeView::moveCursor(MoveNext, modifiers);
            // The step to the first row is used just to get a valid index and column; its sibling
            // in the last row is the answer. In an empty list the invalid index goes back as it
            // is.
            return first.isValid() ? first.sibling(model()->rowCount() - 1, first.column()) : first;
        }
        return QTreeView::moveCursor(action, modifiers);
    }

    void paintEvent(QPaintEvent* event) override
    {
        m_tree->flush();
        QTreeView::paintEvent(event);
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cells are painted first, so that the grid lines lie on top of their background and
        // selection.
        QTreeView::drawRow(painter, option, index);
        const QHeaderView* head = header();
        const QRect rect = option.rect;
        int rightEdge = rect.left();
        painter->save();
        painter->setPen(palette().color(QPalette::Dark));
        // Goes through the sections from left to right as displayed, so the loop can stop at the
        // first one that ends beyond the row.
        for (int visual = 0; visual < head->count(); ++visual) {
            const int logical = head->logicalIndex(visual);
            if (head->isSectionHidden(logical))
                continue;
            // The last pixel inside the section: one that starts at 100 and is 50 wide gets its
            // line at 149.
            const int x = head->sectionViewportPosition(logical) + head->sectionSize(logical) - 1;
            // Has to be updated before the break below. With the row's right edge at 299 and a
            // section ending at 349, it becomes 349 and the bottom line runs to 299 instead of
            // stopping at the previous column.
            rightEdge = std::max(rightEdge, x);
            if (x > rect.right())
                break;
            if (x >= rect.left())
                painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        // A column cut by the right edge still has its line below the cells.
        painter->drawLine(rect.left(), rect.bottom(), std::min(rightEdge, rect.right()), rect.bottom());
        painter->restore();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            // The pop-up menu acts on the selection: a right click on a row
            // that is not selected makes it the only selected row.
            const QModelIndex hit = indexAt(event->position().toPoint());
            // A click on a row that is already selected leaves a selection of several rows whole,
            // so the menu can act on all of them.
            if (hit.isValid() && !selectionModel()->isSelected(hit))
                selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The press does not reach the base class, whose own handling could change the
            // selection again.
            event->accept();
            return;
        }
        QTreeView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeView::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        // Looked up after the base class has handled the event; a double click below the last row
        // hits nothing and is not reported.
        const QModelIndex hit = indexAt(event->position().toPoint());
        if (hit.isValid())
            m_tree->nodeDoubleClicked(m_tree->NodeOf(hit));
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (m_tree->PopupMenu)
            m_tree->PopupMenu->exec(event->globalPos());
        event->accept();
    }

private:
    TVirtualStringTree* m_tree;
    bool m_focusing = false;
};

// ---------------------------------------------------------------- columns

void TVirtualTreeColumn::SetText(const QString& text)
{
    m_text = text;
    m_header->m_tree->columnChanged(m_index, false);
}

int TVirtualTreeColumn::Width() const
{
    return m_header->m_tree->m_headerView->sectionSize(m_index);
}

void TVirtualTreeColumn::SetWidth(int width)
{
    // m_index is the logical section, so the width goes to this column wherever it is displayed.
    // Negative widths become 0.
    m_header->m_tree->m_headerView->resizeSection(m_index, std::max(0, width));
}

void TVirtualTreeColumn::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, since the model adds its own vertical centring.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    m_header->m_tree->columnChanged(m_index, true);
}

int TVirtualTreeColumn::Position() const
{
    return m_header->m_tree->m_headerView->visualIndex(m_index);
}

// Moves the column to a place in display order. A position out of range, negative ones included,
// means the last place: with 5 columns, -1 and 9 both become 4.
void TVirtualTreeColumn::SetPosition(int position)
{
    QHeaderView* head = m_header->m_tree->m_headerView;
    const int count = m_header->Columns().Count();
    if (position < 0 || position >= count)
        position = count - 1;
    const int current = head->visualIndex(m_index);
    if (current == position)
        return;
    // moveSection takes the section out and re-inserts it, shifting the
    // sections in between by one towards the gap.
    head->moveSection(current, position);
}

void TVirtualTreeColumn::SetImageIndex(int imageIndex)
{
    if (m_imageIndex == imageIndex)
        return;
    m_imageIndex = imageIndex;
    m_header->m_tree->columnChanged(m_index, false);
}

// The index given here is the column's logical number and stays the same when columns are moved.
// Each column is allocated by itself, so a returned reference stays valid as further columns are
// added.
TVirtualTreeColumn& TVTHeader::TColumns::Add()
{
    const int index = Count();
    m_items.push_back(std::unique_ptr<TVirtualTreeColumn>(new TVirtualTreeColumn(m_header, index)));
    // Comes after the column is stored: the model and the view ask for its header data, and
    // columnAdded counts it, as soon as they are told.
    m_header->m_tree->columnAdded();
    return *m_items.back();
}

void TVTHeader::SetImages(const QList<QIcon>& images)
{
    m_images = images;
    m_tree->m_model->allHeadersChanged();
}

// ---------------------------------------------------------------- tree

TVirtualStringTree::TVirtualStringTree(QWidget* parent)
    : QWidget(parent), SearchClock(&steadyMilliseconds), m_rows(std::make_unique<Rows>()),
      m_header(new TVTHeader(this))
{
    m_model = new Model(this);
    m_view = new View(this);
    m_headerView = new HeaderView(this, m_view);
    m_view->setHeader(m_headerView);
    // A tree view keeps its first column in place; every column here moves,
    // the main column too.
    m_headerView->setFirstSectionMovable(true);
    m_view->setModel(m_model);
    QItemSelectionModel* defaultSelection = m_view->selectionModel();
    m_view->setSelectionModel(new SelectionModel(this, m_model, m_view));
    // setSelectionModel does not delete the selection model it replaces, which the view made when
    // it got its model.
    delete defaultSelection;
    m_view->setItemDelegate(new CellDelegate(m_view));

    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAllColumnsShowFocus(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use that height for all of them, so a long list costs no
    // sizing per row. It holds because the delegate gives every row the same height.
    m_view->setUniformRowHeights(true);
    m_view->setIndentation(kIndent);
    m_view->setRootIsDecorated(true); // keeps one indentation step before the main column's text
    m_view->setItemsExpandable(false);
    m_view->setExpandsOnDoubleClick(false);
    m_view->setSortingEnabled(false);
    m_view->setHeaderHidden(false);
    m_view->setTextElideMode(Qt::ElideRight);

    // Connected after setSelectionModel, since these signals must come from the replacement. This
    // is how the row flags follow a click, a key or a call.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                selectionChanged(selected, deselected);
            });
    // A sort leaves the same rows selected but changes their numbers, so the cached list of
    // selected row numbers is out of date.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { selectedRowsDirty(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectedRowsDirty(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

TVirtualStringTree::~TVirtualStringTree()
{
    // The owner's callbacks may refer to objects that are already gone.
    OnGetText = nullptr;
    OnCompareNodes = nullptr;
    OnHeaderClick = nullptr;
    OnNodeDblClick = nullptr;
    // Both are deleted here and not left to the QWidget destructor, which deletes children only
    // after the members are gone: the model reads m_rows. The view goes before the model it shows.
    delete m_view;
    delete m_model;
}

// Every node pointer handed out so far becomes invalid. A flush still queued is harmless to the
// counters, as it finds nothing pending.
void TVirtualStringTree::Clear()
{
    m_model->resetRows([this] {
        Rows& rows = *m_rows;
        rows.order.clear();
        rows.shown.clear();
        rows.storage.clear();
        rows.committed = 0;
        rows.filtered = 0;
        rows.selected = 0;
        rows.sortDirty = false;
        rows.shownDirty = false;
    });
    selectedRowsDirty();
}

// The row is usable at once, numbered at the end of the order, but the model learns of it at the
// next flush. A later sort may give it another number; its address stays.
PVirtualNode TVirtualStringTree::AddChild(PVirtualNode parent, void* data)
{
    if (parent)
        throw std::invalid_argument("TVirtualStringTree holds root rows only");
    Rows& rows = *m_rows;
    PVirtualNode added = &rows.storage.emplace_back();
    added->data = data;
    added->row = static_cast<unsigned>(rows.order.size());
    rows.order.push_back(added);
    // Automatic sorting: one stable sort before the rows are next used
    // covers every insertion since the last one.
    if (m_updateCount == 0)
        rows.sortDirty = true;
    // Also needed inside an update bracket, where no sort is requested: the row still has to be
    // committed to the model.
    scheduleFlush();
    return added;
}

// Brackets nest. Two BeginUpdate calls and one EndUpdate leave the count at 1, with painting still
// off and filter changes still waiting.
void TVirtualStringTree::BeginUpdate()
{
    if (m_updateCount++ == 0)
        m_view->setUpdatesEnabled(false);
}

void TVirtualStringTree::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, so the count cannot go below zero.
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0) {
        // The rows are settled while painting is still off, so the view goes from the old rows to
        // the final ones in one step.
        flush();
        m_view->setUpdatesEnabled(true);
    }
}

int TVirtualStringTree::RootNodeCount() const
{
    return static_cast<int>(m_rows->order.size());
}

int TVirtualStringTree::VisibleCount() const
{
    // Reads the counters and not the model, so the result is right even before a filter change has
    // been applied: 12 rows with 3 filtered give 9.
    return static_cast<int>(m_rows->order.size()) - m_rows->filtered;
}

bool TVirtualStringTree::IsFiltered(PVirtualNode node) const
{
    return node && node->filtered;
}

void TVirtualStringTree::SetFiltered(PVirtualNode node, bool filtered)
{
    // An unchanged flag must be left out, or the filtered count would drift and the model would be
    // rebuilt for nothing.
    if (!node || node->filtered == filtered)
        return;
    // New rows are committed before the flag changes, because commitPending puts every row it
    // finds into the shown list without looking at the flag.
    syncOrder();
    node->filtered = filtered;
    m_rows->filtered += filtered ? 1 : -1;
    // The model follows once per update bracket, or before the rows are next shown.
    m_rows->shownDirty = true;
    if (m_updateCount == 0)
        scheduleFlush();
}

PVirtualNode TVirtualStringTree::GetFirst()
{
    syncOrder();
    return m_rows->order.empty() ? nullptr : m_rows->order.front();
}

// Walks all rows in the current order, filtered ones included; callers that want visible rows test
// IsFiltered.
PVirtualNode TVirtualStringTree::GetNext(PVirtualNode node)
{
    if (!node)
        return nullptr;
    syncOrder();
    // The row number is read after syncOrder, which may have changed it. If a pending sort takes
    // the node from row 2 to row 7, the next one is row 8.
    const size_t next = static_cast<size_t>(node->row) + 1;
    return next < m_rows->order.size() ? m_rows->order[next] : nullptr;
}

// Row numbers in `order` of all selected rows, hidden ones included. The reference is to a cache
// that a later call may refill, so it should not be held across changes.
const std::vector<int>& TVirtualStringTree::selectedRows() const
{
    syncOrder();
    if (!m_selectionCacheValid) {
        m_selectedRows.clear();
        if (m_rows->selected > 0) {
            // The list comes out ascending because the rows are visited in order; the binary
            // search in GetNextSelected depends on that.
            for (const TVirtualNode* node : m_rows->order) {
                if (node->selected)
                    m_selectedRows.push_back(node->row);
            }
        }
        m_selectionCacheValid = true;
    }
    return m_selectedRows;
}

// The single place that changes a row's selected flag during selection, which keeps the count and
// the cache in step. Setting a flag to the value it has does nothing, so the callers may overlap.
void TVirtualStringTree::setSelectedFlag(TVirtualNode* node, bool selected)
{
    if (node->selected == selected)
        return;
    node->selected = selected;
    m_rows->selected += selected ? 1 : -1;
    m_selectionCacheValid = false;
}

// With hiddenOnly set, rows in the model are left alone: their flags change through the
// selectionChanged signal.
void TVirtualStringTree::clearSelectedFlags(bool hiddenOnly)
{
    if (m_rows->selected == 0)
        return;
    for (TVirtualNode* node : m_rows->order) {
        if (!hiddenOnly || node->shownRow < 0)
            setSelectedFlag(node, false);
    }
}

void TVirtualStringTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const auto mark = [this](const QItemSelection& ranges, bool flag) {
        // The ranges hold model rows, so they are looked up in `shown`; in `order` the same
        // numbers would name other rows as soon as one is hidden.
        for (const QItemSelectionRange& range : ranges) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                setSelectedFlag(m_rows->shown[static_cast<size_t>(row)], flag);
        }
    };
    mark(deselected, false);
    mark(selected, true);
}

// Rebuilds Qt's selection from the row flags after a model reset. The signal that follows sets
// flags that are set already, so the count stays right.
void TVirtualStringTree::reselectShownRows()
{
    if (m_rows->selected == 0)
        return;
    QItemSelection selection;
    const std::vector<TVirtualNode*>& shown = m_rows->shown;
    for (size_t first = 0; first < shown.size();) {
        if (!shown[first]->selected) {
            ++first;
            continue;
        }
        // Neighbouring selected rows become one range: rows 1, 2, 3 and 7 give the ranges 1 to 3
        // and 7 to 7. The view gets them in a single select call, without Clear, so hidden rows
        // keep their flags.
        size_t last = first;
        while (last + 1 < shown.size() && shown[last + 1]->selected)
            ++last;
        selection.select(m_model->index(int(first), 0), m_model->index(int(last), 0));
        first = last + 1;
    }
    if (!selection.isEmpty())
        m_view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

PVirtualNode TVirtualStringTree::GetFirstSelected()
{
    const std::vector<int>& rows = selectedRows();
    return rows.empty() ? nullptr : m_rows->order[static_cast<size_t>(rows.front())];
}

PVirtualNode TVirtualStringTree::GetNextSelected(PVirtualNode node)
{
    if (!node)
        return nullptr;
    // Fetched before node->row is read, since a pending sort runs inside this call and may
    // renumber the node.
    const std::vector<int>& rows = selectedRows();
    // Finds the first selected row strictly after the node, which need not be selected itself.
    // With rows 2, 5 and 9 selected, a node at 5 or 6 leads to 9, and one at 9 to null.
    const auto next = std::upper_bound(rows.begin(), rows.end(), node->row);
    return next == rows.end() ? nullptr : m_rows->order[static_cast<size_t>(*next)];
}

bool TVirtualStringTree::Selected(PVirtualNode node) const
{
    return node && node->selected;
}

void TVirtualStringTree::SetSelected(PVirtualNode node, bool selected)
{
    if (!node)
        return;
    // Inside an update bracket this leaves a filter change waiting, so the test below goes by
    // shownRow, which matches the model's present rows, and not by the filtered flag.
    flush();
    // A row the filter hides keeps its flag until it is shown again.
    if (node->shownRow < 0) {
        setSelectedFlag(node, selected);
        return;
    }
    // Adds the row to the selection or takes it out; the other rows keep theirs. The flag itself
    // is set through the selectionChanged signal.
    m_view->selectionModel()->select(m_model->index(node->shownRow, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TVirtualStringTree::ClearSelection()
{
    flush();
    // Clears the hidden rows too, which Qt's selection does not contain. The signal from the call
    // below then finds the shown rows' flags cleared already.
    clearSelectedFlags(false);
    m_view->selectionModel()->clearSelection();
}

int TVirtualStringTree::SelectedCount() const
{
    return m_rows->selected;
}

PVirtualNode TVirtualStringTree::FocusedNode() const
{
    flush();
    return NodeOf(m_view->currentIndex());
}

void TVirtualStringTree::SetFocusedNode(PVirtualNode node)
{
    flush();
    // NoUpdate moves the current row without touching the selection. Null, or a row the model does
    // not show, gives an invalid index and so leaves no current row.
    m_view->selectionModel()->setCurrentIndex(node ? m_model->index(node->shownRow, 0) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
}

// Sorts once by the given column. The header's sort column is not changed here, and the next
// automatic sort goes by that one.
void TVirtualStringTree::SortTree(int column, TSortDirection direction, bool /*doInit: rows need no initialising*/)
{
    flush();
    sortRows(column, direction);
}

QTreeView* TVirtualStringTree::view()
{
    flush();
    return m_view;
}

QModelIndex TVirtualStringTree::IndexOf(PVirtualNode node, int column)
{
    if (!node)
        return {};
    flush();
    return m_model->index(node->shownRow, column);
}

PVirtualNode TVirtualStringTree::NodeOf(const QModelIndex& index) const
{
    // Internal pointers mean something only in indexes of this model, so an index from elsewhere
    // gives null instead of being cast.
    if (!index.isValid() || index.model() != m_model)
        return nullptr;
    return static_cast<PVirtualNode>(index.internalPointer());
}

// Many changes share one queued call: 1000 rows added in a loop queue a single flush, which runs
// once control is back in the event loop. With the tree as its context, the call is dropped if the
// tree is destroyed first.
void TVirtualStringTree::scheduleFlush() const
{
    if (m_rows->flushScheduled)
        return;
    m_rows->flushScheduled = true;
    auto* self = const_cast<TVirtualStringTree*>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            // Reset before the flush, so that a change made by a callback during it can queue
            // another one.
            self->m_rows->flushScheduled = false;
            self->flush();
        },
        Qt::QueuedConnection);
}

// Commits new rows and runs a pending sort, but leaves filter changes to flush(). It works inside
// update brackets too, so walking the rows there sees the additions.
void TVirtualStringTree::syncOrder() const
{
    Rows& rows = *m_rows;
    if (rows.flushing || (rows.committed == rows.order.size() && !rows.sortDirty))
        return;
    rows.flushing = true;
    // Clears the guard on every way out, also when a compare callback throws; otherwise no later
    // call would commit or sort again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{rows.flushing};
    // Must precede the sort: reorder rebuilds the shown list from the whole order, and a layout
    // change may not add rows.
    m_model->commitPending();
    if (rows.sortDirty) {
        // Cleared first, so a compare callback that throws is not asked again at every later
        // flush; the next row added outside a bracket requests a new sort.
        rows.sortDirty = false;
        sortRows(m_header->SortColumn(), m_header->SortDirection());
    }
}

void TVirtualStringTree::flush() const
{
    syncOrder();
    Rows& rows = *m_rows;
    // Tested after syncOrder, because a sort that moved rows has rebuilt the shown list already.
    // The flushing test keeps a callback in the middle of a sort from resetting the model.
    if (!rows.shownDirty || m_updateCount > 0 || rows.flushing)
        return;
    applyFilter();
}

void TVirtualStringTree::applyFilter() const
{
    // Kept as a row and not as an index, since the reset invalidates indexes.
    const PVirtualNode current = NodeOf(m_view->currentIndex());
    m_model->rebuildShown();
    restoreAfterReset(current);
}

void TVirtualStringTree::restoreAfterReset(PVirtualNode current) const
{
    // The current row and the selection come back on the rows still shown.
    const_cast<TVirtualStringTree*>(this)->reselectShownRows();
    // A current row that is now hidden is not replaced by another one.
    if (current && current->shownRow >= 0)
        m_view->selectionModel()->setCurrentIndex(m_model->index(current->shownRow, 0), QItemSelectionModel::NoUpdate);
}

void TVirtualStringTree::sortRows(int column, TSortDirection direction) const
{
    Rows& rows = *m_rows;
    // Without a compare callback the rows keep the order in which they stand.
    if (!OnCompareNodes || rows.order.size() < 2)
        return;
    auto* self = const_cast<TVirtualStringTree*>(this);
    const bool ascending = direction == TSortDirection::sdAscending;
    // The rows are sorted in a copy, so that a compare event that throws
    // leaves the order as it was. The sort asks whether the later row goes
    // before the earlier one; the event sees the earlier row as Node1.
    std::vector<TVirtualNode*> sorted = rows.order;
    StableMergeSort(sorted, [&](TVirtualNode* later, TVirtualNode* earlier) {
        int result = 0;
        OnCompareNodes(self, earlier, later, column, result);
        // For an earlier row 5 and a later row 3 the callback reports a positive result, so
        // ascending moves the 3 forward and descending leaves it. A result of 0 is false both
        // ways, so equal rows keep their order in either direction.
        return ascending ? result > 0 : result < 0;
    });
    if (sorted == rows.order)
        return; // nothing moved: spare the view a relayout
    // Read before reorder, which clears shownDirty. A plain layout change carries the current row
    // and the selection along, while the reset taken for a changed filter loses them.
    const bool refilter = rows.shownDirty;
    const PVirtualNode current = refilter ? NodeOf(m_view->currentIndex()) : nullptr;
    m_model->reorder(std::move(sorted));
    m_selectionCacheValid = false;
    // With flags changed the model started over on the new order.
    if (refilter)
        restoreAfterReset(current);
}

QString TVirtualStringTree::cellText(PVirtualNode node, int column, TVSTTextType type)
{
    // A callback that leaves the text alone gets DefaultText shown.
    QString text = DefaultText;
    if (OnGetText)
        OnGetText(this, node, column, type, text);
    return text;
}

void TVirtualStringTree::incrementalSearch(const QString& typed)
{
    // Control characters such as Escape or Backspace end here and leave the collected text as it
    // is.
    if (typed.isEmpty() || std::any_of(typed.begin(), typed.end(), [](QChar c) { return !c.isPrint(); }))
        return;
    const int64_t now = SearchClock ? SearchClock() : steadyMilliseconds();
    // Keys typed within the timeout add up: "a" then "b" looks for "ab", while after a longer
    // pause it looks for "b" alone. A gap of exactly SearchTimeoutMs still counts as within.
    if (m_searchText.isEmpty() || now - m_lastSearchKey > SearchTimeoutMs)
        m_searchText.clear();
    m_lastSearchKey = now;
    m_searchText += typed;

    flush();
    QItemSelectionModel* selection = m_view->selectionModel();
    // Each key searches from the first row again, not from the current one, so a longer text can
    // lead to an earlier or a later match.
    for (TVirtualNode* node : m_rows->order) {
        // Rows the filter hides cannot be seen, so they are not found either.
        if (node->filtered)
            continue;
        // Compares column 0 by its logical number, wherever it is displayed. The text comes from
        // the owner's callback, once per row until a match.
        if (cellText(node, 0, TVSTTextType::ttNormal).startsWith(m_searchText, Qt::CaseSensitive)) {
            const QModelIndex found = m_model->index(node->shownRow, 0);
            selection->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_view->scrollTo(found);
            return;
        }
    }
    // No match clears the selection but keeps the collected text, so further keys extend it until
    // the timeout.
    selection->clearSelection();
}

void TVirtualStringTree::headerClicked(const TVTHeaderHitInfo& info)
{
    if (OnHeaderClick)
        OnHeaderClick(m_header.get(), info);
}

void TVirtualStringTree::nodeDoubleClicked(PVirtualNode node)
{
    if (OnNodeDblClick)
        OnNodeDblClick(this, node);
}

void TVirtualStringTree::columnChanged(int index, bool cells)
{
    m_model->columnChanged(index, cells);
}

void TVirtualStringTree::columnAdded()
{
    m_model->appendColumn();
    // The section exists only after appendColumn has told the view, so the width is set second.
    // The new column is the last logical one.
    m_headerView->resizeSection(m_header->Columns().Count() - 1, TVTHeader::DefaultColumnWidth);
}
