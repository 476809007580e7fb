/*
 * Builds PNG and JPEG files in memory with libpng and libjpeg, and predicts the pixels the PNG
 * ones must decode to. The PNG writer and expectedRgba share the same small pattern functions, so
 * a change to a pattern alters both sides together, while a change to either side's own handling
 * makes them disagree. makePng and makeJpeg own the library objects and buffers; writePngRows and
 * writeJpegRows hold the setjmp and report success or failure. The remaining helpers find a chunk
 * or marker in a finished file and patch numbers and checksums in place.
 */
#include "tests/engine/image/ImageFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
// clang-format off: jpeglib.h needs <cstdio> first
#include <jpeglib.h>
// clang-format on
#include <png.h>

namespace image_fixtures {
namespace {

// Sample values of the PNG pattern at full precision of `bitDepth`.
unsigned greySample(int bitDepth, int x, int y) {
    // Small depths wrap within their own range: at depth 2, pixel (3, 1) gives 5 % 4 = 1.
    if (bitDepth < 8)
        return static_cast<unsigned>(x + 2 * y) % (1u << bitDepth);
    // Multiplying by 257 copies the byte into both halves (0x07 becomes 0x0707), so expectedRgba
    // can divide by 257 and get the 8-bit value back without rounding.
    const unsigned v8 = static_cast<unsigned>(x * 13 + y * 7) & 0xFF;
    return bitDepth == 16 ? v8 * 257 : v8;
}

unsigned to16(int bitDepth, unsigned v8) {
    return bitDepth == 16 ? v8 * 257 : v8;
}

// Products wrap at 256: for component 0, x = 20 gives 260, stored as 4.
uint8_t rgbComponent(int c, int x, int y) {
    switch (c) {
    case 0:
        return static_cast<uint8_t>(x * 13);
    case 1:
        return static_cast<uint8_t>(y * 17);
    default:
        return static_cast<uint8_t>(x * y);
    }
}

uint8_t alphaComponent(int x, int y) {
    return static_cast<uint8_t>(x * 5 + y * 3);
}

// Gives 2, 4, 16 and 16 entries for depths 1, 2, 4 and 8. An 8-bit palette file therefore uses
// just the first 16 index values.
int paletteSize(int bitDepth) {
    return bitDepth >= 4 ? 16 : 1 << bitDepth;
}
int paletteIndex(int bitDepth, int x, int y) {
    return (x + 3 * y) % paletteSize(bitDepth);
}
// The index must stay below 16 for the sums to fit a byte; entry 15 is (240, 15, 225). Three bytes
// are written, so an alpha value after them is left alone.
void paletteEntry(int i, uint8_t rgb[3]) {
    rgb[0] = static_cast<uint8_t>(i * 16);
    rgb[1] = static_cast<uint8_t>(255 - i * 16);
    rgb[2] = static_cast<uint8_t>(i * i);
}
// Half of the palette, which is 1, 2 or 8 entries. The tRNS chunk is thus shorter than the
// palette, and entries beyond it count as opaque.
int transparentEntries(int bitDepth) {
    return (paletteSize(bitDepth) + 1) / 2;
}

// PNG stores 16-bit samples with the high byte first.
void putSample(std::vector<uint8_t>& row, int bitDepth, unsigned value) {
    if (bitDepth == 16) {
        row.push_back(static_cast<uint8_t>(value >> 8));
        row.push_back(static_cast<uint8_t>(value & 0xFF));
    } else {
        row.push_back(static_cast<uint8_t>(value)); // png_set_packing packs depths below 8
    }
}

// libpng calls this repeatedly while writing, so it appends. The target vector is the pointer that
// was handed to png_set_write_fn.
void appendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction yields zero or all ones, so the polynomial is mixed in just when the bit
        // shifted out was 1. No lookup table is needed for files this small.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Each high byte is widened to unsigned before the shift; as a plain int, 0x80 << 24 would reach
// the sign bit.
uint32_t bigEndian32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// Everything with a destructor lives here, outside the function that calls setjmp.
struct PngFixtureBuffers {
    std::vector<std::vector<uint8_t>> rows;
    // These point into rows, so rows must stay unchanged until the image is written.
    std::vector<png_bytep> pointers;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<uint8_t> out;
};

bool writePngRows(png_structp png, png_infop info, const PngSpec& spec, int width, int height,
                  PngFixtureBuffers& buffers) {
    // An error inside libpng jumps back here. The jump runs no destructors, so this function uses
    // references to the caller's buffers and creates no vector or string of its own.
    if (setjmp(png_jmpbuf(png)))
        return false;
    std::vector<std::vector<uint8_t>>& rows = buffers.rows;
    std::vector<png_bytep>& pointers = buffers.pointers;
    std::vector<png_color>& palette = buffers.palette;
    std::vector<png_byte>& alphas = buffers.alphas;
    png_set_write_fn(png, &buffers.out, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent{};
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize(spec.bitDepth); ++i) {
            uint8_t rgb[3];
            paletteEntry(i, rgb);
            palette.push_back(png_color{rgb[0], rgb[1], rgb[2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (spec.withTrns) {
            // Entry 7 gives 259, which wraps to 3; expectedRgba wraps the same way.
            for (int i = 0; i < transparentEntries(spec.bitDepth); ++i)
                alphas.push_back(static_cast<png_byte>(i * 37));
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (spec.withTrns) {
        // The sample values of pixel (0, 0) become transparent.
        transparent.gray = static_cast<png_uint_16>(greySample(spec.bitDepth, 0, 0));
        // Grey and RGB fields are all filled, and libpng uses those that fit the colour type. The
        // patterns repeat, so other pixels with the same value become transparent too, which is
        // why expectedRgba compares values and not positions.
        transparent.red = static_cast<png_uint_16>(to16(spec.bitDepth, rgbComponent(0, 0, 0)));
        transparent.green = static_cast<png_uint_16>(to16(spec.bitDepth, rgbComponent(1, 0, 0)));
        transparent.blue = static_cast<png_uint_16>(to16(spec.bitDepth, rgbComponent(2, 0, 0)));
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    // Writes the header chunks, so the palette and transparency have to be set before this call.
    png_write_info(png, info);
    if (spec.bitDepth < 8)
        png_set_packing(png);
    if (spec.interlaced)
        png_set_interlace_handling(png);
    // Interlacing passes over the image several times, so all rows are kept in memory before
    // png_write_image.
    rows.assign(static_cast<size_t>(height), {});
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            switch (spec.colorType) {
            case PNG_COLOR_TYPE_PALETTE:
                row.push_back(static_cast<uint8_t>(paletteIndex(spec.bitDepth, x, y)));
                break;
            case PNG_COLOR_TYPE_GRAY:
                putSample(row, spec.bitDepth, greySample(spec.bitDepth, x, y));
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                putSample(row, spec.bitDepth, greySample(spec.bitDepth, x, y));
                putSample(row, spec.bitDepth, to16(spec.bitDepth, alphaComponent(x, y)));
                break;
            default:
                for (int c = 0; c < 3; ++c)
                    putSample(row, spec.bitDepth, to16(spec.bitDepth, rgbComponent(c, x, y)));
                if (spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
                    putSample(row, spec.bitDepth, to16(spec.bitDepth, alphaComponent(x, y)));
            }
        }
        // Taken once the row is complete, because push_back may move its storage.
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    return true;
}

struct JpegFixtureError {
    // Must stay the first member: the library knows just a jpeg_error_mgr pointer, and the casts
    // turn it back into this struct.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// error_exit must not return to libjpeg, and the library's default ends the process. The jump
// makes writeJpegRows return false instead.
void jpegFixtureError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegFixtureError*>(cinfo->err)->jump, 1);
}

bool writeJpegRows(jpeg_compress_struct& cinfo, JpegKind kind, int width, int height,
                   std::vector<uint8_t>& samples, unsigned char** buffer, unsigned long* size) {
    // Set before the first libjpeg call, since even jpeg_create_compress can report an error
    // through the jump.
    if (setjmp(reinterpret_cast<JpegFixtureError*>(cinfo.err)->jump))
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    cinfo.in_color_space = kind == JpegKind::Grey   ? JCS_GRAYSCALE
                           : kind == JpegKind::Cmyk ? JCS_CMYK
                                                    : JCS_RGB;
    // Derives the file's colour space from in_color_space, so the fields above come first. It also
    // resets quality and scan settings, so those calls come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * size_t(cinfo.input_components);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = samples.data() + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

std::vector<uint8_t> gradientPixels(int width, int height, bool hasAlpha) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the left edge to 255 at the right: with width 20, x = 10 gives 2550 /
            // 19 = 134. A width of 1 would divide by zero, hence the test.
            pixels.push_back(static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 0));
            pixels.push_back(static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0));
            pixels.push_back(static_cast<uint8_t>((x + y) * 255 / (width + height)));
            if (hasAlpha)
                pixels.push_back(static_cast<uint8_t>(x * 37 + y * 11));
        }
    }
    return pixels;
}

bool pngHasAlpha(const PngSpec& spec) {
    return (spec.colorType & PNG_COLOR_MASK_ALPHA) != 0 || spec.withTrns;
}

void expectedRgba(const PngSpec& spec, int x, int y, uint8_t rgba[4]) {
    rgba[3] = 255;
    switch (spec.colorType) {
    case PNG_COLOR_TYPE_PALETTE: {
        const int index = paletteIndex(spec.bitDepth, x, y);
        paletteEntry(index, rgba);
        // An index past the transparent half keeps the alpha of 255 set at the top.
        if (spec.withTrns && index < transparentEntries(spec.bitDepth))
            rgba[3] = static_cast<uint8_t>(index * 37);
        return;
    }
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const unsigned sample = greySample(spec.bitDepth, x, y);
        // Scales the largest sample to 255: at depth 2, samples 0 to 3 give 0, 85, 170 and 255.
        // The transparency test below uses the unscaled sample, as the file does.
        const unsigned grey = spec.bitDepth < 8     ? sample * 255 / ((1u << spec.bitDepth) - 1)
                              : spec.bitDepth == 16 ? sample / 257
                                                    : sample;
        rgba[0] = rgba[1] = rgba[2] = static_cast<uint8_t>(grey);
        if (spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            rgba[3] = alphaComponent(x, y);
        else if (spec.withTrns && sample == greySample(spec.bitDepth, 0, 0))
            rgba[3] = 0;
        return;
    }
    default:
        for (int c = 0; c < 3; ++c)
            rgba[c] = rgbComponent(c, x, y);
        // Comparing 8-bit values also works for 16-bit files, because to16 gives each byte its own
        // distinct sample.
        if (spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
            rgba[3] = alphaComponent(x, y);
        else if (spec.withTrns && rgba[0] == rgbComponent(0, 0, 0) &&
                 rgba[1] == rgbComponent(1, 0, 0) && rgba[2] == rgbComponent(2, 0, 0))
            rgba[3] = 0;
    }
}

std::vector<uint8_t> makePng(const PngSpec& spec, int width, int height) {
    PngFixtureBuffers buffers;
    // With no error handlers given, libpng's default one jumps to the setjmp in writePngRows.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Drops the partial file, so that a failure gives an empty vector and not a truncated PNG.
    if (!writePngRows(png, info, spec, width, height, buffers))
        buffers.out.clear();
    png_destroy_write_struct(&png, &info);
    // A member of a local struct is not moved implicitly, so without std::move the bytes would be
    // copied.
    return std::move(buffers.out);
}

// Small pictures stay clear of the wrap at 256: the corner (39, 29) of a 40 by 30 image gives 117
// + 58 = 175.
uint8_t greyValue(int x, int y) {
    return static_cast<uint8_t>(x * 3 + y * 2);
}

std::vector<uint8_t> makeJpeg(JpegKind kind, int width, int height) {
    std::vector<uint8_t> samples;
    if (kind == JpegKind::Progressive) {
        samples = gradientPixels(width, height, false);
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                samples.push_back(greyValue(x, y));
                if (kind == JpegKind::Cmyk) {
                    samples.push_back(static_cast<uint8_t>(x * 5));
                    samples.push_back(static_cast<uint8_t>(y * 5));
                    samples.push_back(64);
                }
            }
    }
    // Zeroed, so that jpeg_destroy_compress finds nothing to release if creation itself failed.
    jpeg_compress_struct cinfo{};
    JpegFixtureError error;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegFixtureError;
    // Starting from null makes jpeg_mem_dest allocate the buffer itself, which this function must
    // then release with free, after copying the bytes out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (writeJpegRows(cinfo, kind, width, height, samples, &buffer, &size))
        out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

size_t findPngChunk(const std::vector<uint8_t>& png, const char type[4]) {
    // Chunks start after the 8-byte signature, and each adds 12 bytes to its data for length, type
    // and CRC. From IHDR at 8 with 13 data bytes, the next chunk is at 8 + 25 = 33.
    size_t offset = 8;
    while (offset + 12 <= png.size()) {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(offset) + 4))
            return offset;
        offset += 12 + bigEndian32(&png[offset]);
    }
    return std::string::npos;
}

void fixPngChunkCrc(std::vector<uint8_t>& png, size_t offset) {
    const uint32_t length = bigEndian32(&png[offset]);
    // The CRC covers type and data but not the length field. For IHDR at 8, it takes 17 bytes from
    // 12 and is stored at 29.
    putBigEndian32(&png[offset + 8 + length], crc32(&png[offset + 4], length + 4));
}

void putBigEndian32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

size_t findJpegMarker(const std::vector<uint8_t>& jpeg, uint8_t code) {
    // A plain byte scan that does not step over segments, so the first matching pair wins wherever
    // it stands. Writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an
    // empty vector.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    return std::string::npos;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // If the file cannot be opened, the stream is in a failed state, the write does nothing and
    // the result is false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace image_fixtures
