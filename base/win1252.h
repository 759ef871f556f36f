#pragma once
// Text inside the program is UTF-8; the databases, the error log and the
// batch list speak Windows-1252. These two functions are the only bridge.
#include <string>
#include <string_view>

namespace zmv::base {

// UTF-8 to Windows-1252. A character Windows-1252 cannot hold, or a byte
// that is not valid UTF-8, becomes '?'.
std::string paraWin1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, as Windows does, so every byte string survives a round trip.
std::string deWin1252(std::string_view bytes);

}  // namespace zmv::base
