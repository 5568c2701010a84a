#pragma once

#include <string>
#include <string_view>

namespace zentrix {

// The secret key of a catalog account: 64 lower-case hexadecimal digits (256 random bits). The
// client makes it once and keeps it in its settings; the service keeps only its hash.
inline constexpr size_t kAccountKeyLength = 64;

bool IsAccountKey(std::string_view text);
// Bytes as lower-case hexadecimal digits, two a byte: how keys and their hashes are written.
std::string LowerHex(const unsigned char* bytes, size_t count);
// A new key from the system's random source; raises EZentrix when it cannot be read.
std::string NewAccountKey();

}  // namespace zentrix
