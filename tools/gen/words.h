// SPDX-License-Identifier: MIT
// The word tables the titles are made from, read from sample-words.txt.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace samplegen {

using Words = std::vector<std::string>;

struct Discipline
{
    std::string code;
    std::string name;
    std::uint32_t weight = 0; // how often it is a journal's main discipline
    Words english;            // upper-case subject phrases
    Words adjectives; // masculine singular, "Historyczny": Przegląd Historyczny, Studia Historyczne
    Words nouns;      // nominative, title case: "Historia", "Organizacja i Zarządzanie"
    std::string latin; // "Historica": Folia Historica, ACTA HISTORICA POLONICA
};

inline int fieldOf(const Discipline &d)
{
    return d.code[0] - '0';
}

// The journals file has one marker column per discipline, and the real list has 47 of them.
constexpr std::size_t kDisciplineCount = 47;
using Marks = std::array<bool, kDisciplineCount>;

struct CyrillicSubject
{
    std::string code; // the discipline it belongs to
    std::string ruNominative;
    std::string ruGenitive;
    std::string ukNominative;
};

// A conference topic and which of the two conference disciplines it leans to:
// 0 = informatyka techniczna i telekomunikacja (203), 1 = informatyka (703), 2 = either.
struct Topic
{
    std::string text; // English, or Polish in the genitive: "Sztucznej Inteligencji"
    int lean = 2;
};

// Leads, patterns and prefixes ("TRENDS IN", "Workshop on") are kept without the space that joins
// them to what follows: a trailing space in a text file is too easily lost.
struct WordTables
{
    std::vector<Discipline> disciplines; // in file order
    Words englishQualifiers;
    Words medicalQualifiers;
    Words englishRegions;
    Words englishSuffixes;
    Words englishLeads;
    Words societyLeads;
    Words latinNations;
    Words publishers;
    Words quoteWordsEn;
    Words semicolonTailsEn;
    Words polishRegions; // masculine singular; plural() makes the form for Studia, Prace, Zeszyty
    Words polishGeneral;
    Words polishSingularHeads;
    Words polishPluralHeads;
    Words institutions;
    Words polishSuffixes;
    Words latinUniversities;
    Words quoteWordsPl;
    Words semicolonTailsPl;
    std::vector<CyrillicSubject> cyrillicSubjects;
    Words russianUniversities;
    Words ukrainianUniversities;
    std::vector<Topic> conferenceTopics;
    Words conferencePatterns;
    Words conferenceTopicPrefixes;
    std::vector<Topic> polishConferenceTopics;
    Words polishConferencePatterns;
};

// Reads and checks the word tables; on a fault, says where and what on stderr and returns false.
bool loadWords(const std::filesystem::path &path, WordTables &words);

} // namespace samplegen
