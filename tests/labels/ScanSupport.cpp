/*
 * Copies the image into a tightly packed 8-bit grey buffer, hands that to a zbar scanner with Code
 * 39 alone switched on, and returns the decoded texts in the order zbar lists them. An image
 * without a readable symbol gives an empty list.
 */
#include "ScanSupport.h"

#include <zbar.h>

using namespace zbar; // the C interface lives in the namespace under C++

#include <algorithm>
#include <cstddef>
#include <memory>

std::vector<std::string> scanCode39(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width();
    const int h = gray.height();
    std::vector<unsigned char> y800(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Qt pads scan lines to a multiple of four bytes, while zbar expects rows of exactly w bytes.
    // At w = 85 the source steps by 88 bytes, so a single block copy would skew the picture.
    for (int row = 0; row < h; ++row)
        std::copy_n(gray.constScanLine(row), w, y800.begin() + static_cast<ptrdiff_t>(row) * w);

    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE39, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> img(zbar_image_create(),
                                                                     zbar_image_destroy);
    zbar_image_set_format(img.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    // With no cleanup handler zbar does not free the buffer. It belongs to y800, which is declared
    // before img and so outlives it.
    zbar_image_set_data(img.get(), y800.data(), y800.size(), nullptr);
    zbar_scan_image(scanner.get(), img.get());

    std::vector<std::string> found;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(img.get()); s; s = zbar_symbol_next(s))
        if (zbar_symbol_get_type(s) == ZBAR_CODE39)
            found.emplace_back(zbar_symbol_get_data(s));
    return found;
}
