/*
 * Converts save files to a text dump and back. RunSave checks the words and hands them to DumpFile
 * or WriteFile, which return the exit status or throw; RunSave turns the exceptions into one
 * message on `err` and status 1, while a wrong call gives 2. WriteFile makes all its checks in
 * memory and touches the target only as its last step, so a refused dump leaves an existing save
 * as it was.
 */
#include "app/SaveCommand.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "app/Flags.h"
#include "host/nrbf/Dump.h"
#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"
#include "host/platform/Files.h"
#include "host/platform/PlatformError.h"

namespace Vintrel::App {
namespace {

constexpr std::string_view kUsage = "save dump FILE | save write FILE < DUMP";

int UsageError(std::ostream& err, std::string_view problem) {
    err << "vintrel save: " << problem << "\nusage: vintrel " << kUsage << "\n";
    return 2;
}

// A path that does not exist passes the check for a regular file and is left to ReadFile, so that
// a missing file is not described as being of the wrong kind.
int DumpFile(const std::string& file, std::ostream& out) {
    // A device or a pipe (/dev/zero) may never end: only a regular file is read.
    if (std::error_code ec;
        std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        throw Host::PlatformError(file + ": not a regular file, so it is no save file");
    const std::string bytes = Host::ReadFile(file);
    // Only a view of `bytes`, which must stay alive until ReadSave has returned.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const Host::Nrbf::Dictionary save = Host::Nrbf::ReadSave({data, bytes.size()}, file);
    out << Host::Nrbf::Dump(Host::Nrbf::Value(save));
    return 0;
}

int WriteFile(const std::string& file, std::istream& in, std::ostream& err) {
    // Stream buffer iterators take the input up to its end with all its spaces and newlines, which
    // formatted reading would skip.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Host::Nrbf::Value value = Host::Nrbf::ParseDump(text, "<stdin>");
    const auto* root = value.As<Host::Nrbf::Dictionary>();
    if (root == nullptr) {
        err << "<stdin>: the root is not a dictionary, so it is no save file\n";
        return 1;
    }
    // ParseDump accepts dumps of other shapes, so the layout of a save is checked here: each entry
    // of the root must be a dictionary itself. An empty root passes.
    for (const Host::Nrbf::Entry& entity : root->entries) {
        if (!entity.value.Is<Host::Nrbf::Dictionary>()) {
            err << "<stdin>: entity \"" << entity.key
                << "\" is not a dictionary of component snapshots\n";
            return 1;
        }
    }
    const std::vector<std::uint8_t> bytes = Host::Nrbf::Write(value);
    // The file must read back, so a dump that the writer cannot express faithfully never
    // replaces a save.
    try {
        // The result is dropped; what matters is whether reading throws.
        Host::Nrbf::ReadSave(bytes, file);
    } catch (const Host::Nrbf::NrbfError& e) {
        err << "<stdin>: the save written from this dump would not read back (" << e.what()
            << ")\n";
        return 1;
    }
    Host::WriteFileAtomically(file, bytes);
    return 0;
}

}  // namespace

int RunSave(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err) {
    std::vector<std::string> words;
    Flags parser("save", std::string(kUsage));
    parser.Operands(
        "dump FILE: print a save file as its canonical dump\n"
        "write FILE < DUMP: write a save file from a dump read on standard input",
        [&words](const std::string& a) {
            words.push_back(a);
            return std::string();
        });
    if (const Flags::Outcome outcome = parser.Parse(args, out, err); outcome != Flags::Outcome::Run)
        return ExitStatus(outcome);
    // From here `args` is a view of `words`, without the flags: args[0] is the action and args[1]
    // the file. `words` must not change any more, or the view would dangle.
    args = words;
    if (args.empty())
        return UsageError(err, "missing what to do");
    if (args[0] != "dump" && args[0] != "write")
        return UsageError(err, "unknown action '" + args[0] + "'");
    // The action and one file make two words: `dump a b` has three and is refused with "got 2".
    if (args.size() != 2) {
        return UsageError(err, "'" + args[0] + "' takes 1 operand (FILE), got " +
                                   std::to_string(args.size() - 1));
    }
    try {
        return args[0] == "dump" ? DumpFile(args[1], out) : WriteFile(args[1], in, err);
    } catch (const Host::Nrbf::NrbfError& e) {
        err << e.what() << "\n";
    } catch (const Host::Nrbf::DumpError& e) {
        err << e.what() << "\n";
    } catch (const Host::PlatformError& e) {
        err << "vintrel save: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        // Memory can run out on a very large file or dump. This handler has to stand before the
        // one for std::exception, which would catch bad_alloc as well.
        err << "vintrel save: " << args[1] << ": not enough memory\n";
    } catch (const std::exception& e) {
        err << "vintrel save: " << args[1] << ": " << e.what() << "\n";
    }
    // Reached only after one of the handlers above has printed its message.
    return 1;
}

Command SaveCommand() {
    return {"save", kUsage, "print a save file as its canonical dump, or write one from a dump",
            [](std::span<const std::string> args) {
                return RunSave(args, std::cin, std::cout, std::cerr);
            }};
}

}  // namespace Vintrel::App
