/*
 * Reads one entry of a zip archive as a seekable byte stream through libzip, without unpacking it
 * to disk. open() finds the entry and leaves it at its start; read() advances m_position, which
 * seek() uses to choose between a direct jump, reading forward and starting again. readZipEntry()
 * uses the same stream to load a whole entry into memory, up to a size limit.
 */
#include "desktop/native/detail/ZipEntry.h"

#include "engine/base/Log.h"

#include <zip.h>

#include <algorithm>

namespace desktop::detail {
namespace {

constexpr const char* kTag = "VideoPlayer";

} // namespace

std::unique_ptr<ZipEntryStream> ZipEntryStream::open(const std::string& zipPath,
                                                     const std::string& entryName,
                                                     ZipOpenResult& result) {
    int error = 0;
    zip* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "cannot open the package %s (libzip error %d)", zipPath.c_str(), error);
        result = ZipOpenResult::PackageOpenFailed;
        return nullptr;
    }
    auto stream = std::make_unique<ZipEntryStream>(Token{});
    // Handed over at once, so that each failure return below closes the archive through the
    // destructor.
    stream->m_archive = archive;
    stream->m_index = zip_name_locate(archive, entryName.c_str(), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (stream->m_index < 0 ||
        zip_stat_index(archive, static_cast<zip_uint64_t>(stream->m_index), 0, &stat) != 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "the package %s holds no entry %s",
                         zipPath.c_str(), entryName.c_str());
        result = ZipOpenResult::EntryMissing;
        return nullptr;
    }
    stream->m_size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(stat.size) : 0;
    // Direct seeking is tried only on entries that are neither compressed nor encrypted. An
    // unknown compression method counts as compressed, while an unreported encryption method
    // counts as none.
    stream->m_stored =
        (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE &&
        (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE);
    if (!stream->reopen()) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot read %s in the package %s: %s",
                         entryName.c_str(), zipPath.c_str(), zip_strerror(archive));
        result = ZipOpenResult::EntryUnreadable;
        return nullptr;
    }
    result = ZipOpenResult::Ok;
    return stream;
}

ZipEntryStream::~ZipEntryStream() {
    // The open entry belongs to the archive, so it is closed first.
    if (m_file)
        zip_fclose(m_file);
    if (m_archive)
        zip_discard(m_archive); // read only: nothing to write back
}

// Goes back to the start of the entry by opening it anew, the one way to move backwards in
// compressed data. If that fails, m_file is null and later reads return -1.
bool ZipEntryStream::reopen() {
    if (m_file)
        zip_fclose(m_file);
    m_file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(m_index), 0);
    m_position = 0;
    return m_file != nullptr;
}

// Returns the bytes read, which may be fewer than asked for, 0 at the end of the entry and -1 on
// failure.
int64_t ZipEntryStream::read(uint8_t* buffer, int64_t length) {
    if (!m_file || length <= 0)
        return m_file ? 0 : -1;
    const zip_int64_t count = zip_fread(m_file, buffer, static_cast<zip_uint64_t>(length));
    if (count < 0)
        return -1;
    m_position += count;
    return count;
}

// Moves forward by reading into a scratch buffer and discarding it. Skipping 40000 bytes with full
// reads takes 16384, 16384 and 7232. Reaching the end early is a failure.
bool ZipEntryStream::skip(int64_t count) {
    uint8_t scratch[16384];
    while (count > 0) {
        const int64_t got = read(scratch, std::min<int64_t>(count, sizeof scratch));
        if (got <= 0)
            return false;
        count -= got;
    }
    return true;
}

// Offsets from 0 up to and including the size are accepted. In a compressed entry at 100000, going
// to 130000 reads 30000 bytes onwards, while going to 30000 reopens the entry and reads 30000 from
// its start. So long jumps, above all backward ones, can be slow.
bool ZipEntryStream::seek(int64_t offset) {
    if (offset < 0 || offset > m_size)
        return false;
    if (offset == m_position)
        return true;
    if (m_stored && m_file && zip_fseek(m_file, offset, SEEK_SET) == 0) {
        m_position = offset;
        return true;
    }
    if (offset < m_position && !reopen())
        return false;
    return skip(offset - m_position);
}

// On failure the vector is left empty, so a caller does not see part of an entry.
bool readZipEntry(const std::string& zipPath, const std::string& entryName,
                  std::vector<uint8_t>& bytes, int64_t maxBytes) {
    bytes.clear();
    ZipOpenResult result = ZipOpenResult::Ok;
    std::unique_ptr<ZipEntryStream> stream = ZipEntryStream::open(zipPath, entryName, result);
    if (!stream)
        return false;
    const int64_t size = stream->size();
    if (size < 0 || size > maxBytes) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "the entry %s of %s claims %lld bytes, more than the %lld allowed",
                         entryName.c_str(), zipPath.c_str(), static_cast<long long>(size),
                         static_cast<long long>(maxBytes));
        return false;
    }
    // A damaged header may claim far more than the entry holds: read in chunks.
    constexpr int64_t kChunk = 64 * 1024;
    int64_t done = 0;
    while (done < size) {
        // An entry of 150000 bytes is read as 65536, 65536 and 18928. After a short read the next
        // round continues from done, and the resize fits the buffer to that position.
        const int64_t want = std::min(kChunk, size - done);
        bytes.resize(static_cast<size_t>(done + want));
        const int64_t got = stream->read(bytes.data() + done, want);
        if (got <= 0) {
            engine::logPrint(engine::LogPriority::Error, kTag,
                             "the entry %s of %s ends after %lld of its %lld bytes",
                             entryName.c_str(), zipPath.c_str(), static_cast<long long>(done),
                             static_cast<long long>(size));
            bytes.clear();
            return false;
        }
        done += got;
    }
    bytes.resize(static_cast<size_t>(done));
    return true;
}

} // namespace desktop::detail
