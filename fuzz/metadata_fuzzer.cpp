// libFuzzer entry for the metadata reading that every JPEG, PNG and TIFF open goes through
// (Exiv2 underneath): any bytes must give metadata or none, never a crash.
#include "core/codecs/metadata.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_cast<void>(ReadFileMetadata(FileBytes(data, size), true));
    return 0;
}
