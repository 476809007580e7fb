// layoutc: the layout compiler.
//
//   layoutc [--root DIR] [--resources DIR]... [--depfile FILE] -o OUTPUT.ccbi SOURCE.layout.json
//       compiles a layout source into the binary form; every problem is printed as
//       "<file>:<line>: <node path or timeline>: <message>" and the exit code is 1.
//   layoutc --check FILE.ccbi...
//       loads binary files as the runtime does; exit code 0 when all load, 1 otherwise.
#include "engine/base/Log.h"
#include "engine/layout/LayoutBinary.h"
#include "tools/layoutc/LayoutCheck.h"
#include "tools/layoutc/LayoutCompiler.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: layoutc [--root DIR] [--resources DIR]... [--depfile FILE] -o OUTPUT "
                 "SOURCE%s\n"
                 "       layoutc --check FILE...\n",
                 layoutc::kSourceExtension);
    return 2;
}

// Make-style dependency file: "output: dep dep ..." with spaces escaped.
bool writeDepfile(const std::string& path, const std::string& output,
                  const std::vector<std::string>& dependencies) {
    auto escape = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == ' ' || c == '#')
                out += '\\';
            if (c == '$')
                out += '$';
            out += c;
        }
        return out;
    };
    std::ofstream file(path, std::ios::trunc);
    file << escape(output) << ":";
    for (const std::string& dependency : dependencies)
        file << " \\\n  " << escape(dependency);
    file << "\n";
    return static_cast<bool>(file);
}

int check(const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& file : files) {
        std::string message;
        const bool ok = layoutc::checkLayoutFile(file, message) == engine::LayoutError::Ok;
        std::fprintf(ok ? stdout : stderr, "%s\n", message.c_str());
        if (!ok)
            status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // Messages are printed by the tool itself; the engine log would repeat them.
    engine::setLogToStderr(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    if (args[0] == "--check") {
        if (args.size() < 2)
            return usage();
        return check({args.begin() + 1, args.end()});
    }

    layoutc::CompileOptions options;
    std::string output, depfile, source;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--root" && hasValue)
            options.sourceRoot = args[++i];
        else if (arg == "--resources" && hasValue)
            options.resourceDirs.push_back(args[++i]);
        else if (arg == "--depfile" && hasValue)
            depfile = args[++i];
        else if (arg == "-o" && hasValue)
            output = args[++i];
        else if (!arg.empty() && arg[0] != '-' && source.empty())
            source = arg;
        else
            return usage();
    }
    if (source.empty() || output.empty())
        return usage();

    const layoutc::CompileResult result = layoutc::compileLayoutFile(source, options);
    for (const std::string& error : result.errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!result.ok) {
        std::fprintf(stderr, "layoutc: %zu error%s in %s\n", result.errors.size(),
                     result.errors.size() == 1 ? "" : "s", source.c_str());
        return 1;
    }
    std::error_code ignored;
    for (const std::string& path : {output, depfile})
        if (!path.empty() && std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!engine::writeLayoutFile(output, result.document)) {
        std::fprintf(stderr, "%s: cannot write %s\n", source.c_str(), output.c_str());
        return 1;
    }
    if (!depfile.empty() && !writeDepfile(depfile, output, result.dependencies)) {
        std::fprintf(stderr, "%s: cannot write the dependency file %s\n", source.c_str(),
                     depfile.c_str());
        return 1;
    }
    return 0;
}
