// JPEG through libjpeg-turbo. libjpeg reports fatal errors through error_exit, which we make
// store the text and longjmp back to the setjmp in readJpeg / writeJpeg. Those two functions
// hold no C++ object with a destructor (the libjpeg structs and every buffer live in the
// caller's job struct), so the jump never skips a destructor. The warning "premature end of
// JPEG file" is made fatal as well: libjpeg would otherwise fill the missing rows with grey.
#include "engine/image/detail/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
// clang-format off: jpeglib.h needs <cstdio> first
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <new>

namespace engine {
namespace detail {
namespace {

// A progressive file may repeat scans endlessly to make decoding slow; real files have ~10.
constexpr int kMaxProgressiveScans = 500;
// libjpeg's working memory (coefficient buffers of progressive files) beyond the pixels.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
constexpr size_t kFirstOutputChunk = 64 * 1024;

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    ImageError error = ImageError::Corrupt; // what a longjmp means unless a callback says more
    char reason[JMSG_LENGTH_MAX] = {};
};

JpegErrorManager& errorManager(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

[[noreturn]] void jumpBack(j_common_ptr cinfo, ImageError error) {
    JpegErrorManager& manager = errorManager(cinfo);
    if (manager.reason[0] == '\0') {
        manager.error = error;
        (*cinfo->err->format_message)(cinfo, manager.reason);
    }
    std::longjmp(manager.jump, 1);
}

void jpegErrorExit(j_common_ptr cinfo) {
    const int code = cinfo->err->msg_code;
    jumpBack(cinfo, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE
                        ? ImageError::OutOfMemory
                        : ImageError::Corrupt);
}

// Level -1 is a warning about corrupt data, higher levels are traces. Only running out of
// data stops decoding; other warnings (stray bytes between markers) leave a usable image.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    cinfo->err->num_warnings++;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        jumpBack(cinfo, ImageError::Truncated);
}

void jpegOutputMessage(j_common_ptr) {} // nothing goes to stderr

void jpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxProgressiveScans) {
        JpegErrorManager& manager = errorManager(cinfo);
        std::snprintf(manager.reason, sizeof manager.reason, "more than %d progressive scans",
                      kMaxProgressiveScans);
        jumpBack(cinfo, ImageError::Corrupt);
    }
}

void installErrorManager(j_common_ptr cinfo, JpegErrorManager& manager) {
    cinfo->err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.emit_message = jpegEmitMessage;
    manager.base.output_message = jpegOutputMessage;
}

struct JpegReadJob {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors;
    jpeg_progress_mgr progress{};
    const uint8_t* data = nullptr;
    size_t size = 0;
    ImageRowSink* sink = nullptr;
    ImageDecodeOptions options;
    std::vector<JSAMPROW> rows;                         // the row pointers of one strip
    ~JpegReadJob() { jpeg_destroy_decompress(&cinfo); } // safe on a zeroed struct
};

// Output straight into a growing vector.
struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<uint8_t>* out = nullptr;
};

struct JpegWriteJob {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors;
    VectorDestination destination{};
    PixelView view;
    int quality = 90;
    std::vector<uint8_t> scratch; // one row, when premultiplied colours are made straight
    ~JpegWriteJob() { jpeg_destroy_compress(&cinfo); }
};

VectorDestination& destination(j_compress_ptr cinfo) {
    return *reinterpret_cast<VectorDestination*>(cinfo->dest);
}

bool resizeOutput(std::vector<uint8_t>& out, size_t size) {
    try {
        out.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void initDestination(j_compress_ptr cinfo) {
    VectorDestination& dest = destination(cinfo);
    if (!resizeOutput(*dest.out, kFirstOutputChunk))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest.base.next_output_byte = dest.out->data();
    dest.base.free_in_buffer = dest.out->size();
}

// Called when the buffer is full: double it.
boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    VectorDestination& dest = destination(cinfo);
    const size_t used = dest.out->size();
    if (!resizeOutput(*dest.out, used * 2))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest.base.next_output_byte = dest.out->data() + used;
    dest.base.free_in_buffer = dest.out->size() - used;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    VectorDestination& dest = destination(cinfo);
    dest.out->resize(dest.out->size() - dest.base.free_in_buffer); // shrinks: cannot throw
}

bool readJpeg(JpegReadJob& job) {
    j_decompress_ptr cinfo = &job.cinfo;
    if (setjmp(job.errors.jump))
        return false;

    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxDecoderMemory;
    job.progress.progress_monitor = jpegProgress;
    cinfo->progress = &job.progress;
    jpeg_mem_src(cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(cinfo, TRUE);

    if (cinfo->image_width > static_cast<JDIMENSION>(maxImageDimension) ||
        cinfo->image_height > static_cast<JDIMENSION>(maxImageDimension)) {
        job.errors.error = ImageError::TooLarge;
        std::snprintf(job.errors.reason, sizeof job.errors.reason,
                      "%ux%u pixels, more than %d in a side", cinfo->image_width,
                      cinfo->image_height, maxImageDimension);
        return false;
    }
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    default:
        std::snprintf(job.errors.reason, sizeof job.errors.reason,
                      "JPEG colour space %d (CMYK or YCCK) is not supported",
                      static_cast<int>(cinfo->jpeg_color_space));
        return false;
    }
    // Greyscale is expanded to RGB by libjpeg-turbo; JCS_EXT_RGBA writes alpha 255.
    const int components = job.options.rgba ? 4 : 3;
    cinfo->out_color_space = job.options.rgba ? JCS_EXT_RGBA : JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != components) {
        std::snprintf(job.errors.reason, sizeof job.errors.reason,
                      "unexpected %d output components", cinfo->output_components);
        return false;
    }

    ImageRowSink& sink = *job.sink;
    const int height = static_cast<int>(cinfo->output_height);
    const size_t stride = size_t(components) * cinfo->output_width;
    if (!sink.begin(static_cast<int>(cinfo->output_width), height, false, components)) {
        job.errors.error = ImageError::Refused;
        std::snprintf(job.errors.reason, sizeof job.errors.reason,
                      "the receiver of the rows stopped decoding");
        return false;
    }
    const int strip = stripRows(stride, height);
    job.rows.resize(static_cast<size_t>(strip)); // may throw bad_alloc: caught by the caller
    for (int first = 0; first < height; first += strip) {
        const int count = std::min(strip, height - first);
        uint8_t* rows = sink.rows(first, count);
        if (!rows)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
        for (int y = 0; y < count; ++y)
            job.rows[static_cast<size_t>(y)] = rows + stride * static_cast<size_t>(y);
        for (int done = 0; done < count;) {
            const JDIMENSION read = jpeg_read_scanlines(cinfo, job.rows.data() + done,
                                                        static_cast<JDIMENSION>(count - done));
            if (read == 0)
                ERREXIT(cinfo, JERR_INPUT_EOF); // only a suspending source returns 0 rows
            done += static_cast<int>(read);
        }
        if (!sink.rowsDone(first, count)) {
            job.errors.error = ImageError::Refused;
            std::snprintf(job.errors.reason, sizeof job.errors.reason,
                          "the receiver of the rows stopped decoding");
            return false;
        }
    }
    jpeg_finish_decompress(cinfo); // reads on to the end marker
    return true;
}

bool writeJpeg(JpegWriteJob& job) {
    j_compress_ptr cinfo = &job.cinfo;
    if (setjmp(job.errors.jump))
        return false;

    jpeg_create_compress(cinfo);
    job.destination.base.init_destination = initDestination;
    job.destination.base.empty_output_buffer = emptyOutputBuffer;
    job.destination.base.term_destination = termDestination;
    cinfo->dest = &job.destination.base;

    const PixelView& view = job.view;
    cinfo->image_width = static_cast<JDIMENSION>(view.width);
    cinfo->image_height = static_cast<JDIMENSION>(view.height);
    // JCS_EXT_RGBX reads 4 bytes a pixel and ignores the fourth: alpha is dropped in place.
    cinfo->input_components = view.hasAlpha ? 4 : 3;
    cinfo->in_color_space = view.hasAlpha ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job.quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            straightRow(view, static_cast<int>(cinfo->next_scanline), job.scratch.data()));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

ImageError decodeJpeg(const uint8_t* data, size_t size, ImageRowSink& sink,
                      const ImageDecodeOptions& options, std::string& reason) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        reason = "not a JPEG signature";
        return ImageError::UnknownFormat;
    }
    JpegReadJob job;
    installErrorManager(reinterpret_cast<j_common_ptr>(&job.cinfo), job.errors);
    job.data = data;
    job.size = size;
    job.sink = &sink;
    job.options = options;
    bool decoded = false;
    try {
        decoded = readJpeg(job);
    } catch (const std::bad_alloc&) {
        job.errors.error = ImageError::OutOfMemory;
        std::snprintf(job.errors.reason, sizeof job.errors.reason, "out of memory for %ux%u pixels",
                      job.cinfo.output_width, job.cinfo.output_height);
    }
    if (decoded)
        return ImageError::None;
    reason = job.errors.reason[0] ? job.errors.reason : "the JPEG decoder failed";
    return job.errors.error;
}

ImageError encodeJpeg(const PixelView& view, int quality, std::vector<uint8_t>& out,
                      std::string& reason) {
    out.clear();
    JpegWriteJob job;
    installErrorManager(reinterpret_cast<j_common_ptr>(&job.cinfo), job.errors);
    job.view = view;
    job.quality = std::clamp(quality, 1, 100);
    job.destination.out = &out;
    bool encoded = false;
    try {
        if (view.premultiplied)
            job.scratch.resize(size_t{4} * static_cast<size_t>(view.width));
        encoded = writeJpeg(job);
    } catch (const std::bad_alloc&) {
        std::snprintf(job.errors.reason, sizeof job.errors.reason, "out of memory");
    }
    if (encoded)
        return ImageError::None;
    out.clear();
    reason = job.errors.reason[0] ? job.errors.reason : "the JPEG encoder failed";
    return ImageError::EncodeFailed;
}

} // namespace detail
} // namespace engine
