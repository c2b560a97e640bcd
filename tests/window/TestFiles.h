#pragma once
#include <string>

// The whole file, or "<missing>" when it cannot be read.
std::string ReadTextFile(const std::string& name);
void WriteTextFile(const std::string& name, const std::string& text);
