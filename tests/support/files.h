// Reading a test's inputs and the program's outputs whole.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qmtest {

// The whole file as bytes; empty when it cannot be read.
std::vector<uint8_t> read_bytes(const std::filesystem::path& path);

// The whole file as a string of its bytes; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);

}  // namespace qmtest
