// SPDX-License-Identifier: MIT
// The three catalogue files, and how they are written.
#pragma once

#include "words.h"

#include "catalogue/catalogueformat.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace samplegen {

constexpr std::uint32_t kJournalsPerScale = 34000;
constexpr std::uint32_t kConferencesPerScale = 1700;

// Collects lines and writes them in large blocks; remembers the first failure.
class DatFile
{
public:
    explicit DatFile(std::filesystem::path path)
        : m_path(std::move(path)), m_out(m_path, std::ios::binary | std::ios::trunc)
    {
        m_buffer.reserve(kBlock + 4096);
    }

    void line(std::string_view text)
    {
        m_buffer += text;
        m_buffer += ovrika::kLineEnd;
        if (m_buffer.size() >= kBlock) flush();
    }

    // Writes what is left; false when any write failed (the partial file is then removed).
    bool finish()
    {
        flush();
        m_out.close();
        if (!m_out) {
            std::error_code ignored;
            std::filesystem::remove(m_path, ignored);
            return false;
        }
        return true;
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    void flush()
    {
        if (m_out && !m_buffer.empty())
            m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

    std::filesystem::path m_path;
    std::ofstream m_out;
    std::string m_buffer;
};

inline bool reportFailure(const DatFile &f)
{
    std::fprintf(stderr, "ovrika-sample-gen: cannot write %s\n", f.path().string().c_str());
    return false;
}

// Each writes its file into dir; false (said on stderr) when it could not be written.
bool writeDisciplines(const std::filesystem::path &dir, const WordTables &words);
bool writeJournals(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed,
                   const WordTables &words);
bool writeConferences(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed,
                      const WordTables &words);

} // namespace samplegen
