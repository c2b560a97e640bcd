/*
 * Builds a tree control whose nodes point at items owned by the test, so that order, selection and
 * filtering can be checked by item id. Adding a row stores the item first and then hands its
 * address to the tree, which gives it back through GetNodeData() for the texts, the comparison and
 * the walks. A model tester watches the view's model from set-up to tear-down. Tests that need
 * sorting install the comparison before they add rows.
 */
#pragma once
// A list control with ten columns as the stock window lays them out, over rows
// that carry a text for the main column and a sort key.
#include "VirtualStringTree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <vector>

struct Item {
    QString id;
    int key = 0;
};

class TreeFixture : public ::testing::Test {
protected:
    static constexpr int kColumns = 10;

    void SetUp() override
    {
        tree = std::make_unique<TVirtualStringTree>();
        tree->resize(900, 400);
        for (int i = 0; i < kColumns; ++i) {
            TVirtualTreeColumn& column = tree->Header().Columns().Add();
            column.SetText(QStringLiteral("col%1").arg(i));
            column.SetWidth(80);
        }
        // Column 0 shows the bare id and the others append their number, so item "k1" reads "k1/3"
        // in column 3. Without an item or with a negative column the text stays as the caller
        // passed it.
        tree->OnGetText = [](TVirtualStringTree* sender, PVirtualNode node, int column, TVSTTextType, QString& text) {
            const auto* item = static_cast<const Item*>(sender->GetNodeData(node));
            if (!item || column < 0)
                return;
            text = column == 0 ? item->id : QStringLiteral("%1/%2").arg(item->id).arg(column);
        };
        // Fatal mode ends the run at the first inconsistent model signal or index, close to the
        // change that caused it.
        tester = std::make_unique<QAbstractItemModelTester>(tree->view()->model(),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        // The tester observes the tree's model, so it goes before the tree does.
        tester.reset();
        tree.reset();
    }

    void compareByKey()
    {
        tree->OnCompareNodes = [this](TVirtualStringTree* sender, PVirtualNode a, PVirtualNode b, int, int& result) {
            ++compareCalls;
            // The sign gives the order: key 1 against key 4 yields -3 and puts 1 first in
            // ascending order.
            result = static_cast<const Item*>(sender->GetNodeData(a))->key
                - static_cast<const Item*>(sender->GetNodeData(b))->key;
        };
    }

    PVirtualNode add(const QString& id, int key = 0)
    {
        items.push_back({id, key});
        return tree->AddChild(nullptr, &items.back());
    }

    // Main-column texts in the current order, filtered rows included.
    std::vector<QString> order()
    {
        std::vector<QString> ids;
        for (PVirtualNode n = tree->GetFirst(); n; n = tree->GetNext(n))
            ids.push_back(static_cast<const Item*>(tree->GetNodeData(n))->id);
        return ids;
    }

    // Main-column texts of the rows the view shows, top to bottom.
    std::vector<QString> shownIds()
    {
        std::vector<QString> ids;
        const QAbstractItemModel* model = tree->view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids.push_back(model->index(row, 0).data().toString());
        return ids;
    }

    std::vector<QString> selectedIds()
    {
        std::vector<QString> ids;
        for (PVirtualNode n = tree->GetFirstSelected(); n; n = tree->GetNextSelected(n))
            ids.push_back(static_cast<const Item*>(tree->GetNodeData(n))->id);
        return ids;
    }

    PVirtualNode nodeById(const QString& id)
    {
        // Filtered rows are found as well. With duplicate ids the first in the current order wins,
        // and an unknown id gives null.
        for (PVirtualNode n = tree->GetFirst(); n; n = tree->GetNext(n))
            if (static_cast<const Item*>(tree->GetNodeData(n))->id == id)
                return n;
        return nullptr;
    }

    std::unique_ptr<TVirtualStringTree> tree;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::deque<Item> items; // stable addresses for the rows' data pointers
    int compareCalls = 0;
};
