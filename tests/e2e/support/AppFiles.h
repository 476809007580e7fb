// What the e2e tests read and write around an app run: whole files, a shell command's output,
// the property store's file (DATA/properties.txt) and the analytics file (DATA/events.jsonl).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Replaces the file with `bytes`, making its folder first.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// What a shell command printed on its standard output; empty when it failed.
std::string commandOutput(const std::string& command);
// The file's MD5 as lower-case hex (md5sum); empty when it cannot be read.
std::string md5Of(const std::filesystem::path& file);
// The song packages (".zip") in a downloads folder (DATA/downloads); none when it is missing.
std::vector<std::filesystem::path> songPackagesIn(const std::filesystem::path& downloads);

// --- the property store: a header, "<type>\t<key>\t<value>" lines, a checksum line ---

// The line holding `key` in the store's text, or "" when it has none.
std::string storeLine(const std::string& store, const std::string& key);
// The value of `key` in the store's text, or "(absent)".
std::string storedValue(const std::string& store, const std::string& key);
// Writes a store file holding `lines` ("<type>\t<key>\t<value>\n" each, keys in ascending
// order) with the header and the CRC-32 the store checks when it loads.
void writePropertyStore(const std::filesystem::path& file, const std::string& lines);

// --- the analytics file: one flat JSON object a line, "args" holding text values ---

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> args; // in the order written
    std::string line;                                      // the whole line as written

    // The value of an argument, or "<missing>".
    std::string arg(const std::string& key) const;
    std::vector<std::string> argKeys() const;
};

// The events of the file whose name starts with `prefix` (all with ""), oldest first.
std::vector<AnalyticsEvent> analyticsEvents(const std::filesystem::path& file,
                                            const std::string& prefix = "");
// The events named exactly `name`, oldest first.
std::vector<AnalyticsEvent> eventsNamed(const std::filesystem::path& file, const std::string& name);

} // namespace e2e
