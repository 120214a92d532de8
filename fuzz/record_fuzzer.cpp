// libFuzzer entry for the retouching record's reader: any bytes, such as a recovery file left
// half-written or a record from elsewhere, must be refused or read, within bounded memory.
#include "tools/record_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    static_cast<void>(
        ParseRecord(std::string_view(reinterpret_cast<const char*>(data), size), error));
    return 0;
}
