#include "core/codecs/decoders.h"
#include "core/codecs/raw_tiff.h"
#include "core/image.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libraw/libraw.h>

namespace {

struct ImageFreer {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's orientation code: 4 swaps rows and columns, then 2 mirrors the rows and 1 the
// columns of the unrotated picture (dcraw's flip_index).
struct Orientation {
    int flip = 0;
    int width = 0; // of the unrotated picture
    int height = 0;

    int OutputWidth() const { return flip & 4 ? height : width; }
    int OutputHeight() const { return flip & 4 ? width : height; }
    void Source(int row, int column, int& sourceRow, int& sourceColumn) const {
        if (flip & 4)
            std::swap(row, column);
        sourceRow = flip & 2 ? height - 1 - row : row;
        sourceColumn = flip & 1 ? width - 1 - column : column;
    }
};

// What LibRaw developed, with the sizes that place the DNG's crop in it.
struct Developed {
    int width = 0;
    int height = 0;
    int flip = 0;
    bool dng = false;
    int activeWidth = 0; // LibRaw's picture before developing: the raw's active area
    int activeHeight = 0;
    int rawWidth = 0;
    int rawHeight = 0;
    std::vector<std::uint8_t> rgb; // width x height, 3 bytes a pixel, top row first
};

// The DNG's default crop, kept inside the developed picture; the whole picture otherwise.
CropRectangle ChooseCrop(FileBytes file, const Developed& d) {
    const CropRectangle whole{0, 0, d.width, d.height};
    if (!d.dng || d.width != d.activeWidth || d.height != d.activeHeight)
        return whole;
    const auto crop = DngDefaultCrop(file, d.rawWidth, d.rawHeight);
    if (!crop || crop->width <= 0 || crop->height <= 0 || crop->left >= d.width ||
        crop->top >= d.height)
        return whole;
    return {crop->left, crop->top, std::min(crop->width, d.width - crop->left),
            std::min(crop->height, d.height - crop->top)};
}

bool CopyDeveloped(const Developed& developed, const CropRectangle& crop, CxImage& image) {
    const Orientation orientation{developed.flip, crop.width, crop.height};
    if (!image.Create(orientation.OutputWidth(), orientation.OutputHeight(), 24))
        return false;
    const std::size_t stride = static_cast<std::size_t>(developed.width) * 3;
    const int height = image.Height();
    for (int top = 0; top < height; ++top) {
        std::uint8_t* row = image.TopDownRow(top);
        for (int x = 0; x < image.Width(); ++x) {
            int sourceRow = 0, sourceColumn = 0;
            orientation.Source(top, x, sourceRow, sourceColumn);
            const std::uint8_t* p = developed.rgb.data() + (crop.top + sourceRow) * stride +
                                    3 * static_cast<std::size_t>(crop.left + sourceColumn);
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    return true;
}

// LibRaw keeps the raw samples (2 bytes each, up to 4 a pixel) and the four-channel picture
// (8 bytes a pixel) besides ours.
bool SizesAreAllocatable(const libraw_image_sizes_t& s) {
    return IsAllocatableImageSize(s.width, s.height, 24) &&
           IsAllocatableImageSize(static_cast<std::int64_t>(s.raw_width) * 8, s.raw_height, 8) &&
           IsAllocatableImageSize(static_cast<std::int64_t>(s.width) * 8, s.height, 8);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, p, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, p, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Developed as a camera would: its white balance, sRGB, 8 bits; rotation is left to the caller,
// as the crop is stated for the unrotated picture. Sends the header fields of Developed, then
// the pixels.
bool DevelopAndSend(FileBytes file, int fd) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    libraw_output_params_t& parameters = raw->imgdata.params;
    parameters.use_camera_wb = 1;
    parameters.output_color = 1; // sRGB
    parameters.output_bps = 8;
    if (raw->open_buffer(const_cast<std::uint8_t*>(file.data()), file.size()) != LIBRAW_SUCCESS ||
        !SizesAreAllocatable(raw->imgdata.sizes))
        return false;
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    std::int32_t header[8] = {0,       0,        s.flip,      raw->imgdata.idata.dng_version != 0,
                              s.width, s.height, s.raw_width, s.raw_height};
    raw->imgdata.sizes.flip = 0;
    parameters.user_flip = 0;
    if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return false;
    int error = 0;
    std::unique_ptr<libraw_processed_image_t, ImageFreer> developed(
        raw->dcraw_make_mem_image(&error));
    if (!developed || developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3 ||
        developed->bits != 8)
        return false;
    header[0] = developed->width;
    header[1] = developed->height;
    const std::size_t size = static_cast<std::size_t>(developed->width) * developed->height * 3;
    return developed->data_size >= size && WriteAll(fd, header, sizeof header) &&
           WriteAll(fd, developed->data, size);
}

bool Receive(int fd, Developed& d) {
    std::int32_t header[8];
    if (!ReadAll(fd, header, sizeof header))
        return false;
    d = {header[0], header[1], header[2], header[3] != 0, header[4], header[5],
         header[6], header[7], {}};
    if (!IsAllocatableImageSize(d.width, d.height, 24))
        return false;
    d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    return ReadAll(fd, d.rgb.data(), d.rgb.size());
}

// LibRaw 0.20 still has faults that damaged files reach (fuzzing found a wild read while it
// parses a TIFF directory), so it runs in a child process: such a file fails to open instead
// of ending Mendora. The developed pixels come back through a pipe.
bool DevelopInChild(FileBytes file, Developed& developed) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        signal(SIGPIPE, SIG_DFL);
        _exit(DevelopAndSend(file, fds[1]) ? 0 : 1);
    }
    close(fds[1]);
    const bool received = child > 0 && Receive(fds[0], developed);
    close(fds[0]); // a child still writing gets SIGPIPE and ends
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return received && child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Developed as a camera would: its white balance, sRGB, 8 bits, upright, cropped to the
// DNG's default crop, which LibRaw neither applies nor reports.
bool DecodeCameraRaw(FileBytes file, CxImage& image) {
    Developed developed;
    if (!DevelopInChild(file, developed))
        return false;
    return CopyDeveloped(developed, ChooseCrop(file, developed), image);
}
