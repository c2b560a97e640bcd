// Reads rendered barcodes back with the zbar library, in-process.
#pragma once

#include <QImage>

#include <string>
#include <vector>

// Code 39 symbols that zbar finds in the image.
std::vector<std::string> scanCode39(const QImage& image);
