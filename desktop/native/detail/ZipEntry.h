// Reading one entry of a zip file in place, through libzip: the bytes are decompressed (or,
// for a stored entry, read) straight from the package, never extracted to a file.
//
// ZipEntryStream is a seekable byte stream over one entry. A stored entry seeks directly;
// a compressed one seeks forward by reading and backward by reopening the entry and
// reading up to the target, which is correct for any entry and fast for the forward reads a
// demuxer mostly makes. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_file;

namespace desktop::detail {

enum class ZipOpenResult { Ok, PackageOpenFailed, EntryMissing, EntryUnreadable };

class ZipEntryStream {
    struct Token {}; // only open() makes one

public:
    explicit ZipEntryStream(Token) {}
    // Opens `entryName` in `zipPath`; null with `result` saying why.
    static std::unique_ptr<ZipEntryStream>
    open(const std::string& zipPath, const std::string& entryName, ZipOpenResult& result);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // Up to `length` bytes at the current position; 0 at the end, -1 on a read error.
    int64_t read(uint8_t* buffer, int64_t length);
    // Moves to `offset` (0 to size()); false when the entry cannot get there.
    bool seek(int64_t offset);
    int64_t position() const { return m_position; }
    int64_t size() const { return m_size; }

private:
    bool reopen();
    bool skip(int64_t count);

    zip* m_archive = nullptr;
    zip_file* m_file = nullptr;
    int64_t m_index = -1;
    int64_t m_size = 0;
    int64_t m_position = 0;
    bool m_stored = false; // uncompressed: zip_fseek works
};

// The whole of a (small) entry, e.g. the package's still picture; false when the package or
// the entry cannot be read, or when the entry says it holds more than `maxBytes`. The size an
// entry claims is not trusted: the buffer grows with the bytes actually read.
bool readZipEntry(const std::string& zipPath, const std::string& entryName,
                  std::vector<uint8_t>& bytes, int64_t maxBytes);

} // namespace desktop::detail
