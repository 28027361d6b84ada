// Any bytes: the reader either refuses them with its own error or gives a
// value that the writer writes and the reader reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "KRTJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TKRTJsonValue value;
  try {
    value = ReadJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EKRTJsonError&) {
    return 0;
  }
  const std::string text = WriteJson(value);
  const TKRTJsonValue back = ReadJson(text);
  if (back != value || WriteJson(back) != text) std::abort();
  return 0;
}
