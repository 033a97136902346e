// SPDX-License-Identifier: MIT
// The conferences file: a line per conference, its title, points and the two disciplines.
#include "writers.h"

#include "lines.h"
#include "rng.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace samplegen {

namespace {

std::string acronym(std::string_view title)
{
    static constexpr std::array<std::string_view, 6> kSkip = {"on", "of",  "and",
                                                              "in", "the", "for"};
    std::string a;
    std::size_t i = 0;
    while (i < title.size()) {
        std::size_t j = title.find_first_of(" -", i);
        if (j == std::string_view::npos) j = title.size();
        const std::string_view w = title.substr(i, j - i);
        bool skipped = w.empty();
        for (std::string_view s : kSkip)
            skipped = skipped || w == s;
        // Publisher names stay out of it: "IEEE International Conference on X" is ICX.
        const bool allCaps =
            w.size() > 1 && w.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
        if (!skipped && !allCaps && w.front() >= 'A' && w.front() <= 'Z') a += w.front();
        i = j + 1;
    }
    return a;
}

} // namespace

bool writeConferences(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed,
                      const WordTables &words)
{
    DatFile f(dir / ovrika::kConferencesFileName);
    Rng rng(seed, 2);
    Fingerprints seen;
    std::unordered_map<std::uint64_t, std::uint32_t> nextTrack;
    static constexpr std::array<std::pair<int, std::uint32_t>, 4> kPointShares = {
        {{20, 4500}, {70, 3000}, {140, 1700}, {200, 800}}};

    std::string line;
    const std::uint32_t count = kConferencesPerScale * scale;
    for (std::uint32_t n = 1; n <= count; ++n) {
        // Language and the rare quoting cases are settled before any redraw for uniqueness, so
        // the redraws do not shift their shares.
        const bool polish = rng.chance(1200);
        const std::uint32_t quoting = rng.below(10000); // same rare cases as the journals
        std::string title;
        int lean = 2;
        for (int attempt = 0;; ++attempt) {
            if (polish) {
                const Topic &t = rng.pick(words.polishConferenceTopics);
                const Topic &t2 = rng.pick(words.polishConferenceTopics);
                lean = t.lean;
                title = concat({rng.pick(words.polishConferencePatterns), " ", t.text});
                if (&t2 != &t && rng.chance(3000)) title += concat({" i ", t2.text});
            } else {
                const Topic &t = rng.pick(words.conferenceTopics);
                lean = t.lean;
                std::string topic = t.text;
                if (rng.chance(1500))
                    topic = concat({rng.pick(words.conferenceTopicPrefixes), " ", topic});
                if (rng.chance(3000)) {
                    const Topic &t2 = rng.pick(words.conferenceTopics);
                    if (&t2 != &t) topic += concat({" and ", t2.text});
                }
                title = concat({rng.pick(words.conferencePatterns), " ", topic});
                if (rng.chance(5000)) title += concat({" (", acronym(title), ")"});
            }
            if (quoting < 15)
                title += "; Workshops";
            else if (quoting < 30)
                title = concat({"\"", title, "\" Proceedings"});
            if (seen.insert(fnv1a(title)).second) break;
            if (attempt == 7) {
                // Out of fresh combinations (large scales): a numbered track of an existing one.
                const std::string base = title;
                std::uint32_t &next = nextTrack[fnv1a(base)];
                std::uint32_t k = std::max<std::uint32_t>(next, 2);
                do
                    title = concat({base, polish ? " – Sesja " : " – Track ", std::to_string(k++)});
                while (!seen.insert(fnv1a(title)).second);
                next = k;
                break;
            }
        }

        // Most conferences count for one of the two computing disciplines, a few for both.
        bool m203 = false, m703 = false;
        const std::uint32_t r = rng.below(10000);
        if (r < 900) {
            m203 = m703 = true;
        } else if (r < 1900) {
            // neither: a conference listed without either of the two
        } else {
            const int side =
                lean == 2 ? static_cast<int>(rng.below(2)) : (rng.chance(8500) ? lean : 1 - lean);
            (side == 0 ? m203 : m703) = true;
        }

        // The fields in the order of catalogueformat.h; the markers in that of kConferenceCodes.
        line.clear();
        line += std::to_string(n);
        appendSeparator(line);
        appendField(line, title);
        appendSeparator(line);
        line += std::to_string(drawShare(rng, kPointShares));
        appendMarker(line, m203);
        appendMarker(line, m703);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

} // namespace samplegen
