// SPDX-License-Identifier: MIT
// ovrika-sample-gen: writes a made-up catalogue of scored journals and conferences, shaped like
// the real one, so that a fresh build has something to browse and the tests and benchmarks have
// data of a known size.
//
//   ovrika-sample-gen [--scale N] [--seed S] [--words FILE] OUTDIR
//
//     --scale N     multiply the entry counts by N (1..100; default 1 = 34,000 journal lines and
//                   1,700 conference lines, about the size of the real list)
//     --seed S      choose another catalogue of the same shape (unsigned 64-bit; default 1)
//     --words FILE  the word tables (default: sample-words.txt beside this source, whose path
//                   the build compiles in)
//     OUTDIR        created when missing; receives dyscypliny.dat, czasopisma.dat, konferencje.dat
//
// Exit status: 0 written, 1 the word tables could not be read or an output file could not be
// written, 2 bad arguments.
//
// The words live in a text file rather than in this source, so that they read and edit as words.
//
// The same arguments and word file give the same bytes on every machine and compiler: all
// randomness comes from the splitmix64 generator (rng.h), reduced with plain integer arithmetic.
// The <random> distributions are deliberately not used, because their output differs between
// standard libraries. A larger scale only appends lines: the first 34,000 journals of a --scale 10
// run are those of a --scale 1 run with the same seed.
//
// The parts: rng.h the randomness, words.h/.cpp the word tables and their reading, titles.h the
// journal titles, issns.h the ISSNs, lines.h the pieces of a line in the catalogue's format
// (catalogue/catalogueformat.h), writers.h the output files, journals.cpp and conferences.cpp
// the two entry files; this file the disciplines file and the command line.

#include "catalogue/catalogueformat.h"

#include "lines.h"
#include "words.h"
#include "writers.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace samplegen {

bool writeDisciplines(const std::filesystem::path &dir, const WordTables &words)
{
    DatFile f(dir / ovrika::kDisciplinesFileName);
    std::string line;
    for (const Discipline &d : words.disciplines) {
        line.clear();
        static_assert(ovrika::kDisciplineName == 0 && ovrika::kDisciplineCode == 1);
        appendField(line, d.name);
        appendSeparator(line);
        appendField(line, d.code);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

} // namespace samplegen

namespace {

using namespace samplegen;

constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint32_t kMaxScale = 100;

// Built outside CMake, the generator looks for its words in the current folder.
#ifndef OVRIKA_SAMPLE_WORDS
#define OVRIKA_SAMPLE_WORDS "sample-words.txt"
#endif

// ---------------------------------------------------------------------------------------------
// Command line

constexpr char kUsage[] =
    "usage: ovrika-sample-gen [--scale N] [--seed S] [--words FILE] OUTDIR\n"
    "  --scale N     multiply the entry counts by N (1..100, default 1)\n"
    "  --seed S      choose another catalogue of the same shape (0..2^64-1, default 1)\n"
    "  --words FILE  the word tables (default " OVRIKA_SAMPLE_WORDS ")\n"
    "Writes dyscypliny.dat, czasopisma.dat and konferencje.dat into OUTDIR.\n";

struct Options
{
    std::uint32_t scale = 1;
    std::uint64_t seed = kDefaultSeed;
    std::string words = OVRIKA_SAMPLE_WORDS;
    std::string outDir;
};

int usageError(const std::string &why)
{
    std::fprintf(stderr, "ovrika-sample-gen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Empty when the option took its value, otherwise what is wrong with it.
std::string setOption(std::string_view name, std::string_view value, Options &o)
{
    if (name == "--scale") {
        if (!parseNumber(value, o.scale) || o.scale < 1 || o.scale > kMaxScale)
            return concat({"--scale wants a whole number from 1 to 100, not \"", value, "\""});
    } else if (name == "--seed") {
        if (!parseNumber(value, o.seed))
            return concat({"--seed wants a whole number from 0 to 18446744073709551615, not \"",
                           value, "\""});
    } else { // --words
        if (value.empty()) return "the word file name is empty";
        o.words = value;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    bool haveOutDir = false;
    bool optionsDone = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsDone && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--") {
            optionsDone = true;
            continue;
        }
        if (!optionsDone && arg.starts_with("--")) {
            std::string_view name = arg, value;
            bool inlineValue = false;
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            if (name != "--scale" && name != "--seed" && name != "--words")
                return usageError("unknown option " + std::string(arg));
            if (!inlineValue) {
                if (i + 1 >= argc) return usageError(std::string(name) + " needs a value");
                value = argv[++i];
            }
            if (const std::string why = setOption(name, value, options); !why.empty())
                return usageError(why);
            continue;
        }
        if (haveOutDir) return usageError("only one output folder, please");
        options.outDir = std::string(arg);
        haveOutDir = true;
        if (options.outDir.empty()) return usageError("the output folder name is empty");
    }
    if (!haveOutDir) return usageError("no output folder given");

    // Before the folder is made, so that a broken word file leaves nothing behind.
    WordTables words;
    if (!loadWords(options.words, words)) return 1;

    const std::filesystem::path dir(options.outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "ovrika-sample-gen: cannot create the folder %s\n",
                     options.outDir.c_str());
        return 1;
    }

    const bool ok = writeDisciplines(dir, words) &&
                    writeJournals(dir, options.scale, options.seed, words) &&
                    writeConferences(dir, options.scale, options.seed, words);
    return ok ? 0 : 1;
}
