// PNG through libpng. libpng reports errors by calling our error function, which stores the
// text and longjmps back to the setjmp in readPng / writePng. Those two functions hold no C++
// object with a destructor (everything that must survive the jump lives in the job struct of
// the caller, which also owns the libpng structs), so the jump never skips a destructor.
#include "engine/image/detail/ImageCodecs.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace engine {
namespace detail {
namespace {

// deflate cannot compress better than 1032:1, so a file this much smaller than the image's
// packed samples must end before the image does: refused before allocating pixels.
constexpr uint64_t kMaxDeflateRatio = 1032;

struct PngJob {
    ImageError error = ImageError::Corrupt; // what a longjmp means unless a callback says more
    char reason[256] = {};
};

struct PngReadJob : PngJob {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    ImageRowSink* sink = nullptr;
    ImageDecodeOptions options;
    png_uint_32 width = 0, height = 0; // for the out-of-memory message
    std::vector<png_bytep> rows;       // the row pointers of one strip
};

struct PngWriteJob : PngJob {
    PixelView view;
    std::vector<uint8_t>* out = nullptr;
    std::vector<uint8_t> scratch; // one row, when premultiplied colours are made straight
};

void setReason(PngJob& job, const char* text) {
    if (job.reason[0] == '\0')
        std::snprintf(job.reason, sizeof job.reason, "%s", text);
}

void pngError(png_structp png, png_const_charp text) {
    setReason(*static_cast<PngJob*>(png_get_error_ptr(png)), text);
    png_longjmp(png, 1);
}

// Warnings (unknown sRGB profiles, CRC errors in ancillary chunks) do not stop decoding and
// would only add noise to the log.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep destination, size_t length) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    if (job->size - job->offset < length) {
        job->error = ImageError::Truncated;
        png_error(png, "the PNG data ends before the image does");
    }
    std::memcpy(destination, job->data + job->offset, length);
    job->offset += length;
}

void pngWrite(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    bool allocated = true;
    try {
        job->out->insert(job->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) // outside the catch block: longjmp must not leave a handler
        png_error(png, "out of memory for the PNG data");
}

void pngFlush(png_structp) {}

bool fitsDimensions(png_uint_32 width, png_uint_32 height) {
    return width <= static_cast<png_uint_32>(maxImageDimension) &&
           height <= static_cast<png_uint_32>(maxImageDimension);
}

// Returns false when libpng jumped back or the header was refused; job.error says why.
bool readPng(png_structp png, png_infop info, PngReadJob& job) {
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!fitsDimensions(width, height)) {
        job.error = ImageError::TooLarge;
        std::snprintf(job.reason, sizeof job.reason, "%ux%u pixels, more than %d in a side",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      maxImageDimension);
        return false;
    }
    const uint64_t packedBytes =
        (uint64_t{width} * png_get_channels(png, info) * png_get_bit_depth(png, info) + 7) / 8 *
        height;
    if (uint64_t{job.size} * kMaxDeflateRatio < packedBytes) {
        job.error = ImageError::Truncated;
        setReason(job, "the PNG data is far too short for its size");
        return false;
    }

    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);   // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_scale_16(png); // 16 bits to 8, rounded
    png_set_gray_to_rgb(png);
    if (!hasAlpha && job.options.rgba)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const bool rgba = hasAlpha || job.options.rgba;
    const size_t stride = size_t{width} * (rgba ? 4 : 3);
    if (png_get_rowbytes(png, info) != stride) {
        setReason(job, "unexpected PNG row layout after conversion");
        return false;
    }

    ImageRowSink& sink = *job.sink;
    job.width = width;
    job.height = height;
    const int rowCount = static_cast<int>(height);
    if (!sink.begin(static_cast<int>(width), rowCount, hasAlpha, rgba ? 4 : 3)) {
        job.error = ImageError::Refused;
        setReason(job, "the receiver of the rows stopped decoding");
        return false;
    }
    // Interlaced pictures revisit every row in each pass: they need all rows at once.
    const int strip = passes > 1 ? rowCount : stripRows(stride, rowCount);
    const bool premultiply = hasAlpha && job.options.premultiply;
    job.rows.resize(static_cast<size_t>(strip)); // may throw bad_alloc: caught by decodePng
    for (int first = 0; first < rowCount; first += strip) {
        const int count = std::min(strip, rowCount - first);
        uint8_t* rows = sink.rows(first, count);
        if (!rows) {
            job.error = ImageError::OutOfMemory;
            std::snprintf(job.reason, sizeof job.reason, "out of memory for %ux%u pixels",
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
            return false;
        }
        for (int y = 0; y < count; ++y)
            job.rows[static_cast<size_t>(y)] = rows + stride * static_cast<size_t>(y);
        if (passes > 1)
            png_read_image(png, job.rows.data());
        else
            png_read_rows(png, job.rows.data(), nullptr, static_cast<png_uint_32>(count));
        if (premultiply)
            premultiplyRgbaPixels(rows, size_t{width} * static_cast<size_t>(count));
        if (!sink.rowsDone(first, count)) {
            job.error = ImageError::Refused;
            setReason(job, "the receiver of the rows stopped decoding");
            return false;
        }
    }
    png_read_end(png, nullptr); // checks the last CRC and that the file goes on to IEND
    return true;
}

bool writePng(png_structp png, png_infop info, PngWriteJob& job) {
    if (setjmp(png_jmpbuf(png)))
        return false;

    const PixelView& view = job.view;
    png_set_write_fn(png, &job, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(view.width),
                 static_cast<png_uint_32>(view.height), 8,
                 view.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < view.height; ++y)
        png_write_row(png, straightRow(view, y, job.scratch.data()));
    png_write_end(png, info);
    return true;
}

struct PngReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct PngWriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

} // namespace

ImageError decodePng(const uint8_t* data, size_t size, ImageRowSink& sink,
                     const ImageDecodeOptions& options, std::string& reason) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        reason = "not a PNG signature";
        return ImageError::UnknownFormat;
    }
    PngReadJob job;
    job.data = data;
    job.size = size;
    job.sink = &sink;
    job.options = options;

    PngReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    if (structs.png)
        structs.info = png_create_info_struct(structs.png);
    if (!structs.png || !structs.info) {
        reason = "out of memory for the PNG decoder";
        return ImageError::OutOfMemory;
    }
    png_set_read_fn(structs.png, &job, pngRead);
    // libpng's own limit (a million pixels a side) would report a plain error; keep the
    // dimensions open so that readPng refuses them as TooLarge.
    png_set_user_limits(structs.png, 0x7fffffff, 0x7fffffff);

    bool decoded = false;
    try {
        decoded = readPng(structs.png, structs.info, job);
    } catch (const std::bad_alloc&) {
        job.error = ImageError::OutOfMemory;
        std::snprintf(job.reason, sizeof job.reason, "out of memory for %ux%u pixels",
                      static_cast<unsigned>(job.width), static_cast<unsigned>(job.height));
    }
    if (decoded)
        return ImageError::None;
    reason = job.reason[0] ? job.reason : "the PNG decoder failed";
    return job.error;
}

ImageError encodePng(const PixelView& view, std::vector<uint8_t>& out, std::string& reason) {
    out.clear();
    PngWriteJob job;
    job.view = view;
    job.out = &out;
    PngWriteStructs structs;
    try {
        if (view.premultiplied)
            job.scratch.resize(size_t{4} * static_cast<size_t>(view.width));
        out.reserve(size_t{1024} + static_cast<size_t>(view.width) * view.height);
    } catch (const std::bad_alloc&) {
        reason = "out of memory for the PNG data";
        return ImageError::EncodeFailed;
    }
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    if (structs.png)
        structs.info = png_create_info_struct(structs.png);
    if (!structs.png || !structs.info) {
        reason = "out of memory for the PNG encoder";
        return ImageError::EncodeFailed;
    }
    if (writePng(structs.png, structs.info, job))
        return ImageError::None;
    out.clear();
    reason = job.reason[0] ? job.reason : "the PNG encoder failed";
    return ImageError::EncodeFailed;
}

} // namespace detail
} // namespace engine
