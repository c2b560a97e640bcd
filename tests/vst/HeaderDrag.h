#pragma once
// A column header dragged with the mouse, as the user drags it.
#include <QHeaderView>
#include <QTest>

// Drags the header of a column (by index) to a display position: into the
// left half of the column now there when moving left, into its right half
// when moving right, as the header takes it.
inline void DragColumn(QHeaderView* header, int column, int position)
{
    QWidget* viewport = header->viewport();
    const int at = header->logicalIndex(position);
    const int left = header->sectionViewportPosition(at);
    const int x = header->visualIndex(column) > position ? left + 3 : left + header->sectionSize(at) - 3;
    const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    const QPoint to(x, header->height() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, from + (to - from) * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}
