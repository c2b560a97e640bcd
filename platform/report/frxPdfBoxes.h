#pragma once
// Sets the page boxes of a PDF through libqpdf. Kept free of Qt and built on
// its own: qpdf's headers do not compile as C++20 with clang 14.
#include <string>
#include <string_view>
#include <vector>

struct PagePoints {
    double width = 0;
    double height = 0;
};

// Qt's writer gives every page a box of whole points, with the content
// hanging from its top edge. Each page gets its exact box [0 0 w h]
// instead, and its content moves down by what the whole points added.
std::string PdfWithExactPageBoxes(std::string_view qtPdf, const std::vector<PagePoints>& pages);
