// libFuzzer entry for one decoder, named by MENDORA_FUZZ_DECODER at compile time. The bytes go
// to the decoder directly rather than through the format recognition, so that a mutated magic
// number still reaches it: every decoder must cope with any file.
#include "core/codecs/decoders.h"
#include "core/codecs/image_format.h"
#include "core/image.h"

#include <cstddef>
#include <cstdint>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileBytes file(data, size);
    static_cast<void>(DetectImageFormat(file)); // the recognisers read every file too
    CxImage image;
    try {
        static_cast<void>(MENDORA_FUZZ_DECODER(file, image));
    } catch (const std::bad_alloc&) {
        // LoadFile reports this as a file that cannot be opened.
    }
    return 0;
}
