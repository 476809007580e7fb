/*
 * Reads and prepares the files an app run works on, so that a test can seed its data folder and
 * inspect it afterwards. Text goes through readFile and writeFile; the property store and event
 * helpers are built on those two and parse line by line. Nothing is cached, so each call sees the
 * file as it is then. Lookups report absence through an empty result or a marker string instead of
 * throwing.
 */
#include "support/AppFiles.h"

#include "support/AppRunTest.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <system_error>

namespace e2e {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& file, const std::string& bytes) {
    // A bare file name has an empty parent, which create_directories must not be given.
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // Output of a command that exits with a failure is dropped, so partial text is not taken for a
    // result.
    return pclose(pipe) == 0 ? out : std::string();
}

std::string md5Of(const fs::path& file) {
    return commandOutput("md5sum " + quoted(file.string())).substr(0, 32);
}

std::vector<fs::path> songPackagesIn(const fs::path& downloads) {
    std::vector<fs::path> found;
    // With the error code a missing folder yields no entries; without it the iterator would throw.
    std::error_code missing;
    for (const auto& file : fs::directory_iterator(downloads, missing))
        if (file.path().extension() == ".zip")
            found.push_back(file.path());
    return found;
}

std::string storeLine(const std::string& store, const std::string& key) {
    std::istringstream lines(store);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // The tab after the key is compared too, so a key that only begins with the wanted one
        // does not match.
        if (tab != std::string::npos && line.compare(tab + 1, key.size() + 1, key + "\t") == 0)
            return line;
    }
    return "";
}

std::string storedValue(const std::string& store, const std::string& key) {
    const std::string line = storeLine(store, key);
    // Skips the type, the key and both tabs: in "i\tplay_movie_count\t6" the value starts at 1 +
    // 16 + 2 = 19.
    return line.empty() ? "(absent)" : line.substr(line.find('\t') + key.size() + 2);
}

void writePropertyStore(const fs::path& file, const std::string& lines) {
    const std::string body = "playroom-properties 1\n" + lines;
    // Bitwise CRC-32 over the header line and the entries; the checksum line itself is not
    // covered.
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : body) {
        crc ^= c;
        // The mask is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "checksum %08x\n", static_cast<unsigned>(~crc));
    writeFile(file, body + checksum);
}

std::string AnalyticsEvent::arg(const std::string& key) const {
    for (const auto& [k, v] : args)
        if (k == key)
            return v;
    return "<missing>";
}

std::vector<std::string> AnalyticsEvent::argKeys() const {
    std::vector<std::string> keys;
    for (const auto& arg : args)
        keys.push_back(arg.first);
    return keys;
}

std::vector<AnalyticsEvent> analyticsEvents(const fs::path& file, const std::string& prefix) {
    std::vector<AnalyticsEvent> events;
    std::istringstream lines(readFile(file));
    const std::regex name("\"event\":\"([^\"]*)\"");
    const std::regex pair("\"([^\"]*)\":\"([^\"]*)\"");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_search(line, match, name) || match[1].str().rfind(prefix, 0) != 0)
            continue;
        AnalyticsEvent event{match[1].str(), {}, line};
        const size_t args = line.find("\"args\":{");
        if (args != std::string::npos) {
            // The 8 skips "args":{ itself; the body ends at the first closing brace.
            const std::string body = line.substr(args + 8, line.find('}', args) - args - 8);
            for (std::sregex_iterator it(body.begin(), body.end(), pair), end; it != end; ++it)
                event.args.emplace_back((*it)[1].str(), (*it)[2].str());
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::vector<AnalyticsEvent> eventsNamed(const fs::path& file, const std::string& name) {
    std::vector<AnalyticsEvent> named;
    // The prefix search also returns longer names, so the exact name is checked here.
    for (AnalyticsEvent& event : analyticsEvents(file, name))
        if (event.name == name)
            named.push_back(std::move(event));
    return named;
}

} // namespace e2e
