// ovrika-sample-gen: writes a made-up catalogue of scored journals and conferences, shaped like
// the real one, so that a fresh build has something to browse and the tests and benchmarks have
// data of a known size.
//
//   ovrika-sample-gen [--scale N] [--seed S] OUTDIR
//
//     --scale N  multiply the entry counts by N (1..100; default 1 = 34,000 journal lines and
//                1,700 conference lines, about the size of the real list)
//     --seed S   choose another catalogue of the same shape (unsigned 64-bit; default 1)
//     OUTDIR     created when missing; receives dyscypliny.dat, czasopisma.dat, konferencje.dat
//
// Exit status: 0 written, 1 an output file could not be written, 2 bad arguments.
//
// The same arguments give the same bytes on every machine and compiler: all randomness comes from
// the splitmix64 generator below, reduced with plain integer arithmetic. The <random>
// distributions are deliberately not used, because their output differs between standard
// libraries. A larger scale only appends lines: the first 34,000 journals of a --scale 10 run are
// those of a --scale 1 run with the same seed.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Words = std::vector<std::string_view>;

constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint32_t kMaxScale = 100;
constexpr std::uint32_t kJournalsPerScale = 34000;
constexpr std::uint32_t kConferencesPerScale = 1700;

// ---------------------------------------------------------------------------------------------
// Randomness

constexpr std::uint64_t splitmix64(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Rng
{
public:
    // Each file gets its own stream, so a change to how conferences are drawn does not reshuffle
    // every journal.
    Rng(std::uint64_t seed, std::uint64_t stream)
    {
        std::uint64_t s = seed ^ (stream * 0xD1B54A32D192ED03ull);
        m_state = splitmix64(s);
    }

    std::uint64_t next() { return splitmix64(m_state); }

    // [0, n). The modulo bias is below 2^-40 for the small n used here, and it is the same
    // everywhere, which is what matters.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

    // [lo, hi]
    std::uint32_t between(std::uint32_t lo, std::uint32_t hi) { return lo + below(hi - lo + 1); }

    // True with probability n / 10,000; rates are written in hundredths of a percent.
    bool chance(std::uint32_t n) { return below(10000) < n; }

    template <typename T> const T &pick(const std::vector<T> &v)
    {
        return v[below(static_cast<std::uint32_t>(v.size()))];
    }

private:
    std::uint64_t m_state = 0;
};

// A value drawn from a table of {value, share in hundredths of a percent}; shares add up to 10,000.
template <std::size_t N>
int drawShare(Rng &rng, const std::array<std::pair<int, std::uint32_t>, N> &table)
{
    std::uint32_t r = rng.below(10000);
    for (const auto &[value, share] : table) {
        if (r < share) return value;
        r -= share;
    }
    return table.back().first;
}

// ---------------------------------------------------------------------------------------------
// Word lists

struct Discipline
{
    std::string_view code;
    std::string_view name;
    std::uint32_t weight; // how often it is a journal's main discipline
    Words english;        // upper-case subject phrases
    Words adjectives; // masculine singular, "Historyczny": Przegląd Historyczny, Studia Historyczne
    Words nouns;      // nominative, title case: "Historia", "Organizacja i Zarządzanie"
    std::string_view latin; // "Historica": Folia Historica, ACTA HISTORICA POLONICA
};

constexpr std::size_t kDisciplineCount = 47;
using Marks = std::array<bool, kDisciplineCount>; // one marker column per discipline

// The 47 disciplines in file order. The codes are the program's own: the first digit is the
// field of science, and the conference list refers to 203 and 703 by code. The weights roughly
// follow how many journals a discipline has, which is why medicine gets the longest word lists.
// clang-format off
const std::vector<Discipline> kDisciplines = {
    {"101", "archeologia", 6,
     {"ARCHAEOLOGY", "ARCHAEOLOGICAL SCIENCE", "PREHISTORY", "ANTIQUITY", "MEDIEVAL ARCHAEOLOGY",
      "ARCHAEOMETRY", "CLASSICAL ARCHAEOLOGY", "FIELD ARCHAEOLOGY"},
     {"Archeologiczny", "Prahistoryczny", "Starożytniczy"},
     {"Archeologia", "Prahistoria", "Archeologia Śródziemnomorska"}, "Archaeologica"},
    {"102", "filozofia", 10,
     {"PHILOSOPHY", "PHILOSOPHICAL LOGIC", "ETHICS", "PHENOMENOLOGY", "AESTHETICS",
      "PHILOSOPHY OF SCIENCE", "METAPHYSICS", "BIOETHICS", "PHILOSOPHY OF MIND"},
     {"Filozoficzny", "Etyczny", "Logiczny", "Estetyczny"},
     {"Filozofia", "Etyka", "Logika", "Myśl Filozoficzna"}, "Philosophica"},
    {"103", "historia", 18,
     {"HISTORY", "MODERN HISTORY", "SOCIAL HISTORY", "MEDIEVAL STUDIES", "ECONOMIC HISTORY",
      "CENTRAL EUROPEAN HISTORY", "HISTORIOGRAPHY", "MILITARY HISTORY", "EARLY MODERN HISTORY",
      "HISTORY OF IDEAS", "HISTORY OF SCIENCE", "CONTEMPORARY HISTORY"},
     {"Historyczny", "Archiwalny", "Mediewistyczny", "Genealogiczny", "Numizmatyczny",
      "Biograficzny", "Heraldyczny"},
     {"Historia", "Dzieje Najnowsze", "Archiwistyka", "Historia Wojskowości", "Mediewistyka"},
     "Historica"},
    {"104", "językoznawstwo", 12,
     {"LINGUISTICS", "APPLIED LINGUISTICS", "PHONETICS", "SLAVIC LINGUISTICS",
      "LANGUAGE AND COGNITION", "TRANSLATION STUDIES", "SOCIOLINGUISTICS", "CORPUS LINGUISTICS",
      "LEXICOGRAPHY", "SEMANTICS"},
     {"Językoznawczy", "Językowy", "Filologiczny", "Onomastyczny", "Dialektologiczny",
      "Translatoryczny", "Glottodydaktyczny"},
     {"Językoznawstwo", "Lingwistyka Stosowana", "Przekładoznawstwo", "Onomastyka"},
     "Linguistica"},
    {"105", "literaturoznawstwo", 12,
     {"LITERATURE", "COMPARATIVE LITERATURE", "LITERARY THEORY", "POETRY", "SLAVIC LITERATURES",
      "LITERARY STUDIES", "ENGLISH STUDIES", "ROMANCE STUDIES", "GERMANIC STUDIES"},
     {"Literacki", "Polonistyczny", "Komparatystyczny", "Poetycki", "Anglistyczny",
      "Germanistyczny", "Romanistyczny"},
     {"Literaturoznawstwo", "Filologia Polska", "Teoria Literatury", "Komparatystyka"},
     "Litteraria"},
    {"106", "nauki o kulturze i religii", 9,
     {"CULTURAL STUDIES", "RELIGIOUS STUDIES", "ANTHROPOLOGY OF RELIGION", "MEMORY STUDIES",
      "ETHNOLOGY", "FOLKLORE", "CULTURAL ANTHROPOLOGY", "JEWISH STUDIES"},
     {"Kulturoznawczy", "Religioznawczy", "Etnograficzny", "Antropologiczny", "Ludoznawczy"},
     {"Kulturoznawstwo", "Religioznawstwo", "Etnologia", "Antropologia Kultury"}, "Ethnologica"},
    {"107", "nauki o sztuce", 6,
     {"ART HISTORY", "MUSICOLOGY", "THEATRE STUDIES", "FILM STUDIES", "VISUAL CULTURE",
      "ARCHITECTURAL HISTORY", "PERFORMANCE STUDIES"},
     {"Artystyczny", "Muzykologiczny", "Teatrologiczny", "Filmoznawczy"},
     {"Historia Sztuki", "Muzykologia", "Teatrologia"}, "Artium"},
    {"201", "architektura i urbanistyka", 5,
     {"ARCHITECTURE", "URBAN PLANNING", "URBAN DESIGN", "LANDSCAPE ARCHITECTURE",
      "BUILT ENVIRONMENT", "ARCHITECTURAL CONSERVATION", "HOUSING"},
     {"Architektoniczny", "Urbanistyczny", "Krajobrazowy"},
     {"Architektura", "Urbanistyka", "Architektura Krajobrazu"}, "Architecturae"},
    {"202", "automatyka, elektronika i elektrotechnika", 12,
     {"ELECTRICAL ENGINEERING", "CONTROL SYSTEMS", "POWER ELECTRONICS", "AUTOMATION",
      "MICROELECTRONICS", "SIGNAL PROCESSING", "ELECTRIC POWER SYSTEMS", "ELECTRONIC DEVICES",
      "SENSORS", "PHOTONICS", "ELECTRICAL MACHINES", "CONTROL ENGINEERING"},
     {"Elektrotechniczny", "Elektroniczny", "Pomiarowy", "Metrologiczny", "Elektroenergetyczny"},
     {"Elektrotechnika", "Automatyka", "Elektronika", "Metrologia", "Robotyka"},
     "Electrotechnica"},
    {"203", "informatyka techniczna i telekomunikacja", 14,
     {"COMPUTER ENGINEERING", "TELECOMMUNICATIONS", "COMPUTER NETWORKS", "SOFTWARE ENGINEERING",
      "INFORMATION SYSTEMS", "WIRELESS COMMUNICATIONS", "NETWORK SECURITY", "EMBEDDED SYSTEMS",
      "INFORMATION TECHNOLOGY", "DISTRIBUTED SYSTEMS", "OPTICAL NETWORKS", "CYBERSECURITY"},
     {"Telekomunikacyjny", "Teleinformatyczny", "Radiotechniczny", "Sieciowy"},
     {"Informatyka Techniczna", "Telekomunikacja", "Teleinformatyka", "Systemy Informatyczne"},
     "Informatica Technica"},
    {"204", "inżynieria biomedyczna", 5,
     {"BIOMEDICAL ENGINEERING", "MEDICAL PHYSICS", "BIOMECHANICS", "BIOMATERIALS",
      "MEDICAL IMAGING", "BIOSENSORS", "TISSUE ENGINEERING"},
     {"Biomedyczny", "Biocybernetyczny", "Biomechaniczny"},
     {"Inżynieria Biomedyczna", "Biocybernetyka", "Biomechanika"}, "Biomedica"},
    {"205", "inżynieria chemiczna", 5,
     {"CHEMICAL ENGINEERING", "PROCESS ENGINEERING", "CATALYSIS", "SEPARATION SCIENCE",
      "CHEMICAL TECHNOLOGY", "REACTION ENGINEERING"},
     {"Procesowy", "Chemiczno-Technologiczny", "Przemysłowy"},
     {"Inżynieria Chemiczna i Procesowa", "Technologia Chemiczna", "Inżynieria Procesowa"},
     "Chemica Technologica"},
    {"206", "inżynieria lądowa i transport", 9,
     {"CIVIL ENGINEERING", "TRANSPORTATION", "STRUCTURAL ENGINEERING", "GEOTECHNICS",
      "TRAFFIC ENGINEERING", "BRIDGE ENGINEERING", "GEODESY", "RAILWAY ENGINEERING",
      "CONSTRUCTION MANAGEMENT", "LOGISTICS AND TRANSPORT"},
     {"Budowlany", "Komunikacyjny", "Geodezyjny", "Kolejowy", "Drogowy", "Transportowy"},
     {"Budownictwo", "Transport", "Geodezja", "Drogownictwo", "Kartografia"}, "Polytechnica"},
    {"207", "inżynieria materiałowa", 8,
     {"MATERIALS SCIENCE", "METALLURGY", "COMPOSITE MATERIALS", "CORROSION",
      "POLYMER ENGINEERING", "CERAMICS", "NANOMATERIALS", "SURFACE ENGINEERING"},
     {"Materiałowy", "Hutniczy", "Odlewniczy", "Ceramiczny", "Metalurgiczny"},
     {"Inżynieria Materiałowa", "Hutnictwo", "Odlewnictwo", "Ceramika"}, "Metallurgica"},
    {"208", "inżynieria mechaniczna", 11,
     {"MECHANICAL ENGINEERING", "TRIBOLOGY", "THERMODYNAMICS", "FLUID MECHANICS",
      "MANUFACTURING", "ROBOTICS", "AUTOMOTIVE ENGINEERING", "AEROSPACE ENGINEERING",
      "MACHINE DESIGN", "VIBRATION AND ACOUSTICS", "HEAT TRANSFER"},
     {"Mechaniczny", "Techniczny", "Samochodowy", "Lotniczy", "Okrętowy", "Maszynowy"},
     {"Mechanika", "Budowa Maszyn", "Lotnictwo", "Eksploatacja i Niezawodność"}, "Mechanica"},
    {"209", "inżynieria środowiska, górnictwo i energetyka", 10,
     {"ENVIRONMENTAL ENGINEERING", "MINING", "ENERGY", "RENEWABLE ENERGY", "WATER RESOURCES",
      "GEOENGINEERING", "WASTE MANAGEMENT", "ENERGY POLICY", "POWER ENGINEERING",
      "MINERAL RESOURCES"},
     {"Górniczy", "Energetyczny", "Ciepłowniczy", "Wodociągowy", "Geotechniczny"},
     {"Górnictwo", "Energetyka", "Inżynieria Środowiska", "Gospodarka Surowcami Mineralnymi"},
     "Montanistica"},
    {"301", "nauki farmaceutyczne", 7,
     {"PHARMACY", "PHARMACOLOGY", "PHARMACEUTICAL SCIENCES", "DRUG DELIVERY", "TOXICOLOGY",
      "MEDICINAL CHEMISTRY", "PHARMACOTHERAPY", "CLINICAL PHARMACY"},
     {"Farmaceutyczny", "Farmakologiczny", "Toksykologiczny", "Zielarski"},
     {"Farmacja", "Farmakologia", "Toksykologia"}, "Pharmaceutica"},
    {"302", "nauki medyczne", 40,
     {"MEDICINE", "CLINICAL MEDICINE", "CARDIOLOGY", "ONCOLOGY", "NEUROLOGY", "PEDIATRICS",
      "SURGERY", "DERMATOLOGY", "GASTROENTEROLOGY", "IMMUNOLOGY", "RADIOLOGY", "PSYCHIATRY",
      "OPHTHALMOLOGY", "UROLOGY", "ENDOCRINOLOGY", "HEMATOLOGY", "ANESTHESIOLOGY",
      "ORTHOPAEDICS", "OBSTETRICS AND GYNECOLOGY", "DENTISTRY", "INTERNAL MEDICINE", "PATHOLOGY",
      "INFECTIOUS DISEASES", "NEPHROLOGY", "PULMONOLOGY", "RHEUMATOLOGY", "TRANSPLANTATION",
      "EMERGENCY MEDICINE", "GERIATRICS", "NEUROSURGERY", "OTOLARYNGOLOGY", "ALLERGOLOGY"},
     {"Medyczny", "Lekarski", "Chirurgiczny", "Kardiologiczny", "Onkologiczny", "Pediatryczny",
      "Neurologiczny", "Dermatologiczny", "Radiologiczny", "Okulistyczny", "Stomatologiczny",
      "Ginekologiczny", "Ortopedyczny", "Psychiatryczny", "Anestezjologiczny", "Urologiczny",
      "Alergologiczny", "Reumatologiczny", "Gastroenterologiczny", "Endokrynologiczny"},
     {"Medycyna", "Chirurgia", "Kardiologia", "Onkologia", "Pediatria", "Neurologia",
      "Psychiatria", "Stomatologia", "Medycyna Rodzinna", "Medycyna Wewnętrzna"},
     "Medica"},
    {"303", "nauki o kulturze fizycznej", 5,
     {"SPORT SCIENCE", "PHYSICAL EDUCATION", "EXERCISE PHYSIOLOGY", "KINESIOLOGY",
      "HUMAN MOVEMENT", "SPORTS MEDICINE", "RECREATION"},
     {"Sportowy", "Wychowawczo-Fizyczny", "Rekreacyjny"},
     {"Kultura Fizyczna", "Sport", "Turystyka i Rekreacja", "Wychowanie Fizyczne"}, "Gymnica"},
    {"304", "nauki o zdrowiu", 14,
     {"PUBLIC HEALTH", "NURSING", "HEALTH SCIENCES", "EPIDEMIOLOGY", "NUTRITION",
      "REHABILITATION", "PHYSIOTHERAPY", "HEALTH POLICY", "OCCUPATIONAL HEALTH", "MIDWIFERY",
      "HEALTH PROMOTION"},
     {"Pielęgniarski", "Zdrowotny", "Fizjoterapeutyczny", "Rehabilitacyjny", "Epidemiologiczny",
      "Higieniczny"},
     {"Zdrowie Publiczne", "Pielęgniarstwo", "Fizjoterapia", "Położnictwo", "Rehabilitacja"},
     "Hygienica"},
    {"401", "nauki leśne", 4,
     {"FORESTRY", "FOREST ECOLOGY", "WOOD SCIENCE", "SILVICULTURE", "FOREST MANAGEMENT"},
     {"Leśny", "Drzewny", "Łowiecki"}, {"Leśnictwo", "Drzewnictwo", "Łowiectwo"}, "Forestalia"},
    {"402", "rolnictwo i ogrodnictwo", 9,
     {"AGRONOMY", "HORTICULTURE", "SOIL SCIENCE", "CROP SCIENCE", "AGRICULTURAL SCIENCE",
      "PLANT PROTECTION", "AGRICULTURAL ENGINEERING", "PLANT BREEDING", "AGROECOLOGY"},
     {"Rolniczy", "Ogrodniczy", "Agrotechniczny", "Gleboznawczy", "Sadowniczy"},
     {"Rolnictwo", "Ogrodnictwo", "Agronomia", "Ochrona Roślin"}, "Agraria"},
    {"403", "technologia żywności i żywienia", 7,
     {"FOOD SCIENCE", "FOOD TECHNOLOGY", "FOOD CHEMISTRY", "HUMAN NUTRITION", "FOOD QUALITY",
      "DAIRY SCIENCE"},
     {"Spożywczy", "Żywieniowy", "Mleczarski"},
     {"Technologia Żywności", "Żywienie Człowieka", "Jakość Żywności"}, "Alimentaria"},
    {"404", "weterynaria", 5,
     {"VETERINARY SCIENCE", "VETERINARY MEDICINE", "ANIMAL HEALTH", "VETERINARY PATHOLOGY",
      "VETERINARY PARASITOLOGY"},
     {"Weterynaryjny", "Parazytologiczny"}, {"Weterynaria", "Medycyna Weterynaryjna"},
     "Veterinaria"},
    {"405", "zootechnika i rybactwo", 4,
     {"ANIMAL SCIENCE", "AQUACULTURE", "FISHERIES", "ANIMAL BREEDING", "ANIMAL NUTRITION"},
     {"Zootechniczny", "Rybacki", "Hodowlany"}, {"Zootechnika", "Rybactwo", "Hodowla Zwierząt"},
     "Zootechnica"},
    {"501", "ekonomia i finanse", 24,
     {"ECONOMICS", "FINANCE", "BANKING", "APPLIED ECONOMICS", "ECONOMETRICS", "PUBLIC FINANCE",
      "INTERNATIONAL TRADE", "ECONOMIC POLICY", "ACCOUNTING", "INSURANCE", "TAXATION",
      "DEVELOPMENT ECONOMICS", "LABOUR ECONOMICS", "FINANCIAL MARKETS", "MONETARY ECONOMICS",
      "ECONOMIC STUDIES", "BEHAVIORAL ECONOMICS", "ENERGY ECONOMICS"},
     {"Ekonomiczny", "Finansowy", "Bankowy", "Podatkowy", "Ubezpieczeniowy", "Gospodarczy",
      "Statystyczny", "Rachunkowy", "Ekonometryczny"},
     {"Ekonomia", "Finanse", "Bankowość", "Ekonomia i Finanse", "Rachunkowość", "Ubezpieczenia",
      "Finanse Publiczne"},
     "Oeconomica"},
    {"502", "geografia społeczno-ekonomiczna i gospodarka przestrzenna", 7,
     {"REGIONAL STUDIES", "HUMAN GEOGRAPHY", "SPATIAL PLANNING", "URBAN STUDIES", "TOURISM",
      "RURAL DEVELOPMENT", "ECONOMIC GEOGRAPHY"},
     {"Geograficzny", "Regionalny", "Turystyczny", "Przestrzenny"},
     {"Gospodarka Przestrzenna", "Turystyka", "Geografia", "Rozwój Regionalny"}, "Geographica"},
    {"503", "nauki o bezpieczeństwie", 7,
     {"SECURITY STUDIES", "DEFENCE STUDIES", "CRISIS MANAGEMENT", "STRATEGIC STUDIES",
      "TERRORISM STUDIES", "INTERNAL SECURITY"},
     {"Wojskowy", "Obronny", "Strategiczny", "Policyjny"},
     {"Bezpieczeństwo", "Obronność", "Bezpieczeństwo Wewnętrzne"}, "Securitatis"},
    {"504", "nauki o komunikacji społecznej i mediach", 7,
     {"MEDIA STUDIES", "COMMUNICATION", "JOURNALISM", "INFORMATION SCIENCE", "DIGITAL MEDIA",
      "LIBRARY SCIENCE", "PUBLIC RELATIONS"},
     {"Medioznawczy", "Prasoznawczy", "Bibliotekoznawczy", "Bibliologiczny", "Dziennikarski"},
     {"Media", "Bibliologia", "Komunikacja Społeczna", "Dziennikarstwo"}, "Communicationis"},
    {"505", "nauki o polityce i administracji", 12,
     {"POLITICAL SCIENCE", "PUBLIC ADMINISTRATION", "INTERNATIONAL RELATIONS",
      "EUROPEAN INTEGRATION", "PUBLIC POLICY", "POLITICAL THEORY", "AREA STUDIES",
      "LOCAL GOVERNMENT", "DIPLOMACY"},
     {"Politologiczny", "Administracyjny", "Polityczny", "Samorządowy", "Wschodnioznawczy"},
     {"Politologia", "Administracja", "Stosunki Międzynarodowe", "Samorząd Terytorialny"},
     "Politica"},
    {"506", "nauki o zarządzaniu i jakości", 22,
     {"MANAGEMENT", "BUSINESS", "MARKETING", "QUALITY MANAGEMENT", "OPERATIONS RESEARCH",
      "ENTREPRENEURSHIP", "ORGANIZATIONAL BEHAVIOR", "LOGISTICS", "HUMAN RESOURCE MANAGEMENT",
      "PROJECT MANAGEMENT", "SUPPLY CHAIN MANAGEMENT", "INNOVATION", "CORPORATE GOVERNANCE",
      "BUSINESS ETHICS", "KNOWLEDGE MANAGEMENT", "CONSUMER RESEARCH"},
     {"Organizacyjny", "Marketingowy", "Logistyczny", "Menedżerski", "Handlowy",
      "Towaroznawczy", "Kadrowy", "Przedsiębiorczy"},
     {"Organizacja i Zarządzanie", "Zarządzanie", "Marketing", "Logistyka",
      "Zarządzanie Jakością", "Przedsiębiorczość", "Zarządzanie Zasobami Ludzkimi"},
     "Organizationis"},
    {"507", "nauki prawne", 16,
     {"LAW", "CRIMINAL LAW", "INTERNATIONAL LAW", "EUROPEAN LAW", "LEGAL THEORY",
      "CONSTITUTIONAL LAW", "CRIMINOLOGY", "HUMAN RIGHTS", "LABOUR LAW", "CIVIL LAW",
      "ADMINISTRATIVE LAW", "LEGAL HISTORY", "TAX LAW", "COMPARATIVE LAW"},
     {"Prawniczy", "Prawny", "Sądowy", "Legislacyjny", "Notarialny", "Konstytucyjny",
      "Kryminologiczny", "Penitencjarny"},
     {"Prawo", "Kryminologia", "Prawo i Administracja", "Prawo Karne", "Prawo Cywilne",
      "Prawo Pracy"},
     "Iuridica"},
    {"508", "nauki socjologiczne", 10,
     {"SOCIOLOGY", "SOCIAL RESEARCH", "DEMOGRAPHY", "SOCIAL POLICY", "MIGRATION STUDIES",
      "SOCIAL WORK", "GENDER STUDIES", "YOUTH STUDIES"},
     {"Socjologiczny", "Społeczny", "Demograficzny", "Ludnościowy"},
     {"Socjologia", "Polityka Społeczna", "Praca Socjalna", "Demografia"}, "Sociologica"},
    {"509", "pedagogika", 13,
     {"EDUCATION", "PEDAGOGY", "HIGHER EDUCATION", "SPECIAL EDUCATION", "TEACHER EDUCATION",
      "EDUCATIONAL RESEARCH", "ADULT EDUCATION", "EARLY CHILDHOOD EDUCATION",
      "EDUCATIONAL TECHNOLOGY"},
     {"Pedagogiczny", "Edukacyjny", "Dydaktyczny", "Oświatowy", "Wychowawczy"},
     {"Pedagogika", "Edukacja", "Dydaktyka", "Pedagogika Specjalna", "Edukacja Dorosłych"},
     "Paedagogica"},
    {"510", "psychologia", 11,
     {"PSYCHOLOGY", "COGNITIVE PSYCHOLOGY", "CLINICAL PSYCHOLOGY", "SOCIAL PSYCHOLOGY",
      "DEVELOPMENTAL PSYCHOLOGY", "PSYCHOTHERAPY", "HEALTH PSYCHOLOGY", "NEUROPSYCHOLOGY",
      "PERSONALITY RESEARCH"},
     {"Psychologiczny", "Psychoterapeutyczny", "Poznawczy", "Neuropsychologiczny"},
     {"Psychologia", "Psychoterapia", "Psychologia Kliniczna"}, "Psychologica"},
    {"511", "nauki o rodzinie", 3,
     {"FAMILY STUDIES", "MARRIAGE AND FAMILY", "CHILDHOOD STUDIES", "FAMILY POLICY"},
     {"Rodzinny", "Małżeński"}, {"Nauki o Rodzinie", "Rodzina", "Rodzina i Wychowanie"},
     "Familiae"},
    {"601", "nauki teologiczne", 7,
     {"THEOLOGY", "BIBLICAL STUDIES", "CHURCH HISTORY", "PASTORAL THEOLOGY", "PATRISTICS",
      "CANON LAW", "LITURGICAL STUDIES", "MISSIOLOGY"},
     {"Teologiczny", "Biblijny", "Liturgiczny", "Patrystyczny", "Ekumeniczny", "Pastoralny"},
     {"Teologia", "Biblistyka", "Prawo Kanoniczne", "Liturgika"}, "Theologica"},
    {"701", "matematyka", 12,
     {"MATHEMATICS", "APPLIED MATHEMATICS", "ALGEBRA", "NUMBER THEORY", "FUNCTIONAL ANALYSIS",
      "PROBABILITY", "COMBINATORICS", "TOPOLOGY", "DIFFERENTIAL EQUATIONS", "GEOMETRY",
      "MATHEMATICAL LOGIC", "STATISTICS", "NUMERICAL ANALYSIS", "MATHEMATICAL PHYSICS"},
     {"Matematyczny", "Statystyczny", "Probabilistyczny"},
     {"Matematyka", "Matematyka Stosowana", "Statystyka", "Dydaktyka Matematyki"},
     "Mathematica"},
    {"702", "astronomia", 3,
     {"ASTRONOMY", "ASTROPHYSICS", "PLANETARY SCIENCE", "COSMOLOGY", "SPACE SCIENCE"},
     {"Astronomiczny", "Kosmiczny"}, {"Astronomia", "Astrofizyka"}, "Astronomica"},
    {"703", "informatyka", 10,
     {"COMPUTER SCIENCE", "ALGORITHMS", "ARTIFICIAL INTELLIGENCE", "MACHINE LEARNING",
      "THEORETICAL COMPUTER SCIENCE", "DATA SCIENCE", "COMPUTATIONAL LOGIC",
      "PATTERN RECOGNITION", "COMPUTATIONAL INTELLIGENCE", "COMPUTER GRAPHICS",
      "KNOWLEDGE ENGINEERING", "SOFT COMPUTING"},
     {"Informatyczny", "Algorytmiczny", "Obliczeniowy"},
     {"Informatyka", "Informatyka Stosowana", "Sztuczna Inteligencja"}, "Informatica"},
    {"704", "nauki fizyczne", 12,
     {"PHYSICS", "CONDENSED MATTER", "OPTICS", "NUCLEAR PHYSICS", "QUANTUM PHYSICS",
      "PLASMA PHYSICS", "PARTICLE PHYSICS", "ACOUSTICS", "BIOPHYSICS", "SOLID STATE PHYSICS",
      "LOW TEMPERATURE PHYSICS", "ATOMIC PHYSICS"},
     {"Fizyczny", "Optyczny", "Akustyczny", "Jądrowy"},
     {"Fizyka", "Optyka", "Akustyka", "Biofizyka"}, "Physica"},
    {"705", "nauki chemiczne", 14,
     {"CHEMISTRY", "ORGANIC CHEMISTRY", "ANALYTICAL CHEMISTRY", "PHYSICAL CHEMISTRY",
      "ELECTROCHEMISTRY", "INORGANIC CHEMISTRY", "POLYMER CHEMISTRY", "BIOCHEMISTRY",
      "CRYSTALLOGRAPHY", "SPECTROSCOPY", "COORDINATION CHEMISTRY", "COLLOID SCIENCE"},
     {"Chemiczny", "Analityczny", "Biochemiczny", "Krystalograficzny", "Polimerowy"},
     {"Chemia", "Chemia Analityczna", "Biochemia", "Chemia Organiczna"}, "Chimica"},
    {"706", "nauki biologiczne", 20,
     {"BIOLOGY", "ECOLOGY", "GENETICS", "MICROBIOLOGY", "BOTANY", "ZOOLOGY", "MOLECULAR BIOLOGY",
      "CELL BIOLOGY", "EVOLUTIONARY BIOLOGY", "ENTOMOLOGY", "PLANT PHYSIOLOGY", "PARASITOLOGY",
      "BIODIVERSITY", "MYCOLOGY", "ORNITHOLOGY", "HYDROBIOLOGY", "NEUROSCIENCE",
      "BIOTECHNOLOGY"},
     {"Biologiczny", "Botaniczny", "Zoologiczny", "Ekologiczny", "Genetyczny",
      "Mikrobiologiczny", "Przyrodniczy", "Entomologiczny", "Ornitologiczny"},
     {"Biologia", "Botanika", "Zoologia", "Ekologia", "Genetyka", "Mikrobiologia",
      "Biotechnologia"},
     "Biologica"},
    {"707", "nauki o Ziemi i środowisku", 12,
     {"GEOLOGY", "GEOPHYSICS", "OCEANOGRAPHY", "HYDROLOGY", "CLIMATE RESEARCH", "GEOCHEMISTRY",
      "ENVIRONMENTAL SCIENCES", "METEOROLOGY", "PALEONTOLOGY", "MINERALOGY", "GEOMORPHOLOGY",
      "PHYSICAL GEOGRAPHY", "SEDIMENTOLOGY"},
     {"Geologiczny", "Hydrologiczny", "Meteorologiczny", "Geofizyczny", "Mineralogiczny",
      "Paleontologiczny", "Polarny"},
     {"Geologia", "Ochrona Środowiska", "Hydrologia", "Klimatologia", "Geografia Fizyczna"},
     "Geologica"},
    {"801", "sztuki filmowe i teatralne", 3,
     {"FILM", "THEATRE", "PERFORMING ARTS", "CINEMA STUDIES", "DRAMA"},
     {"Teatralny", "Filmowy", "Sceniczny"}, {"Teatr", "Film", "Sztuka Filmowa"}, "Theatralia"},
    {"802", "sztuki muzyczne", 3,
     {"MUSIC", "MUSIC PERFORMANCE", "MUSIC EDUCATION", "COMPOSITION", "MUSIC THEORY"},
     {"Muzyczny", "Wokalny", "Instrumentalny"}, {"Muzyka", "Edukacja Muzyczna", "Kompozycja"},
     "Musicologica"},
    {"803", "sztuki plastyczne i konserwacja dzieł sztuki", 3,
     {"FINE ARTS", "CONSERVATION", "DESIGN", "VISUAL ARTS", "HERITAGE SCIENCE",
      "GRAPHIC DESIGN"},
     {"Plastyczny", "Konserwatorski", "Graficzny", "Muzealny"},
     {"Sztuki Plastyczne", "Konserwacja Zabytków", "Muzealnictwo", "Projektowanie"},
     "Artium Pulchrarum"},
};
// clang-format on

const Words kEnglishQualifiers = {
    "APPLIED",     "THEORETICAL",  "COMPARATIVE",   "CONTEMPORARY", "INTERDISCIPLINARY",
    "EMPIRICAL",   "QUANTITATIVE", "COMPUTATIONAL", "EXPERIMENTAL", "HISTORICAL",
    "MODERN",      "ADVANCED",     "INTEGRATIVE",   "GLOBAL",       "STRATEGIC",
    "SUSTAINABLE", "CRITICAL",     "DIGITAL"};
const Words kMedicalQualifiers = {"CLINICAL",       "EXPERIMENTAL", "TRANSLATIONAL", "PREVENTIVE",
                                  "APPLIED",        "COMPARATIVE",  "PEDIATRIC",     "MOLECULAR",
                                  "INTERVENTIONAL", "FAMILY",       "ACUTE",         "INTEGRATIVE"};
const Words kEnglishRegions = {"EUROPEAN",      "AMERICAN",       "BRITISH",
                               "SCANDINAVIAN",  "ASIAN",          "CENTRAL EUROPEAN",
                               "EAST EUROPEAN", "NORDIC",         "CANADIAN",
                               "AUSTRALIAN",    "BALTIC",         "POLISH",
                               "JAPANESE",      "CHINESE",        "AFRICAN",
                               "MEDITERRANEAN", "LATIN AMERICAN", "IRISH",
                               "GERMAN",        "INDIAN",         "KOREAN",
                               "SOUTH AFRICAN", "SLAVONIC",       "CRACOW",
                               "WARSAW",        "SILESIAN",       "POMERANIAN",
                               "CARPATHIAN",    "DANUBE",         "ADRIATIC",
                               "IBERIAN",       "ALPINE",         "JAGIELLONIAN",
                               "BALKAN",        "TRANSATLANTIC",  "ARAB",
                               "TURKISH",       "HELLENIC",       "CZECH",
                               "HUNGARIAN"};
const Words kEnglishSuffixes = {
    "RESEARCH",       "LETTERS",      "QUARTERLY", "TODAY",       "REPORTS",     "REVIEWS",
    "FORUM",          "PERSPECTIVES", "INSIGHTS",  "AND SOCIETY", "IN PRACTICE", "BULLETIN",
    "COMMUNICATIONS", "REVIEW",       "NOTES",     "HORIZONS",    "JOURNAL",     "ANNUAL",
    "ARCHIVES",       "DIGEST",       "UPDATE",    "CHRONICLE"};
const Words kEnglishLeads = {"STUDIES IN ",         "FRONTIERS IN ", "TRENDS IN ",   "RESEARCH IN ",
                             "CURRENT OPINION IN ", "PROGRESS IN ",  "PROBLEMS OF ", "ISSUES IN ",
                             "TOPICS IN ",          "ARCHIVES OF "};
const Words kSocietyLeads = {"JOURNAL OF THE ", "BULLETIN OF THE ", "PROCEEDINGS OF THE ",
                             "TRANSACTIONS OF THE "};
const Words kLatinNations = {"POLONICA", "HUNGARICA", "SCANDINAVICA", "BOHEMICA",
                             "BALTICA",  "EUROPAEA",  "GERMANICA",    "SLOVACA"};
const Words kPublishers = {"IEEE", "ACM", "IET", "SIAM"};
const Words kQuoteWordsEn = {"FORUM", "HORIZONS", "PERSPECTIVES", "NEXUS", "DIALOGUE", "AGORA"};
const Words kSemicolonTailsEn = {"NEW SERIES", "SERIES A",      "SERIES B",
                                 "SUPPLEMENT", "SPECIAL ISSUE", "PROCEEDINGS"};

// Adjectives are kept in the masculine singular ("Łódzki": Rocznik Łódzki); the plural used with
// Studia, Prace, Zeszyty is derived from it (Studia Łódzkie), see plural() below.
const Words kRegions = {
    "Łódzki",        "Śląski",        "Gdański",   "Poznański",   "Krakowski",    "Warszawski",
    "Lubelski",      "Wrocławski",    "Toruński",  "Białostocki", "Rzeszowski",   "Olsztyński",
    "Pomorski",      "Mazowiecki",    "Podlaski",  "Kielecki",    "Opolski",      "Świętokrzyski",
    "Szczeciński",   "Sądecki",       "Żywiecki",  "Kaszubski",   "Wielkopolski", "Małopolski",
    "Zamojski",      "Przemyski",     "Tarnowski", "Elbląski",    "Bydgoski",     "Koszaliński",
    "Zielonogórski", "Częstochowski", "Radomski",  "Płocki",      "Siedlecki",    "Gnieźnieński",
    "Podkarpacki",   "Lubuski",       "Warmiński", "Kujawski"};
// Adjectives that go with any discipline: Polski Przegląd Chirurgiczny, Nowe Studia Prawnicze.
const Words kPolishGeneral = {
    "Polski",         "Nowy",       "Współczesny",        "Akademicki", "Uniwersytecki",
    "Międzynarodowy", "Europejski", "Środkowoeuropejski", "Słowiański"};
const Words kPolishSingularHeads = {"Przegląd", "Kwartalnik", "Rocznik",
                                    "Biuletyn", "Półrocznik", "Miesięcznik"};
const Words kPolishPluralHeads = {"Studia",    "Prace",    "Zeszyty",  "Roczniki",
                                  "Materiały", "Rozprawy", "Problemy", "Wiadomości"};
const Words kInstitutions = {
    "Uniwersytetu Łódzkiego",
    "Uniwersytetu Śląskiego w Katowicach",
    "Politechniki Śląskiej",
    "Politechniki Łódzkiej",
    "Uniwersytetu Ekonomicznego w Krakowie",
    "Uniwersytetu Ekonomicznego w Poznaniu",
    "Uniwersytetu Gdańskiego",
    "Uniwersytetu Szczecińskiego",
    "Uniwersytetu Rzeszowskiego",
    "Uniwersytetu Zielonogórskiego",
    "Politechniki Świętokrzyskiej",
    "Politechniki Częstochowskiej",
    "Politechniki Białostockiej",
    "Politechniki Poznańskiej",
    "Politechniki Rzeszowskiej",
    "Akademii Morskiej w Gdyni",
    "Szkoły Głównej Gospodarstwa Wiejskiego w Warszawie",
    "Uniwersytetu Przyrodniczego we Wrocławiu",
    "Wyższej Szkoły Bankowej w Poznaniu",
    "Katolickiego Uniwersytetu Lubelskiego",
    "Uniwersytetu Mikołaja Kopernika w Toruniu",
    "Uniwersytetu Warmińsko-Mazurskiego w Olsztynie",
    "Akademii Pomorskiej w Słupsku",
    "Uniwersytetu Jana Kochanowskiego w Kielcach",
    "Państwowej Wyższej Szkoły Zawodowej w Nowym Sączu",
    "Wojskowej Akademii Technicznej",
    "Akademii Wychowania Fizycznego we Wrocławiu",
    "Uniwersytetu Kazimierza Wielkiego w Bydgoszczy",
    "Akademii im. Jana Długosza w Częstochowie",
    "Uniwersytetu Opolskiego",
    "Uniwersytetu Pedagogicznego w Krakowie",
};
const Words kPolishSuffixes = {"Studia i Materiały",
                               "Teoria i Praktyka",
                               "Przeszłość i Teraźniejszość",
                               "Tradycja i Współczesność",
                               "Źródła i Interpretacje",
                               "Rozprawy i Szkice",
                               "Myśl i Działanie",
                               "Pamięć i Tożsamość",
                               "Kwartalnik Naukowy",
                               "Studia Interdyscyplinarne",
                               "Nauka – Dydaktyka – Praktyka",
                               "Zeszyty Naukowe",
                               "Prace Naukowe",
                               "Badania i Rozwój",
                               "Społeczeństwo – Gospodarka – Środowisko",
                               "Wyzwania Współczesności",
                               "Zagadnienia Wybrane"};
const Words kLatinUniversities = {"Lodziensis",   "Wratislaviensis", "Nicolai Copernici",
                                  "Lublinensis",  "Silesiensis",     "Gedanensis",
                                  "Posnaniensis", "Cracoviensis",    "Stetinensis"};
const Words kQuoteWordsPl = {"Forum",    "Horyzonty", "Perspektywy", "Dialogi",
                             "Rozprawy", "Źródła",    "Ślady",       "Świat i Słowo"};
const Words kSemicolonTailsPl = {"Nowa Seria",          "Zeszyt Specjalny",   "Suplement",
                                 "Seria Humanistyczna", "Kwartalnik Naukowy", "Materiały"};

struct CyrillicSubject
{
    std::string_view ruNominative;
    std::string_view ruGenitive;
    std::string_view ukNominative;
    std::string_view code;
};

const std::vector<CyrillicSubject> kCyrillicSubjects = {
    {"Философия", "философии", "Філософія", "102"},
    {"История", "истории", "Історія", "103"},
    {"Языкознание", "языкознания", "Мовознавство", "104"},
    {"Литературоведение", "литературоведения", "Літературознавство", "105"},
    {"Культурология", "культурологии", "Культурологія", "106"},
    {"Экономика", "экономики", "Економіка", "501"},
    {"Право", "права", "Право", "507"},
    {"Психология", "психологии", "Психологія", "510"},
    {"Социология", "социологии", "Соціологія", "508"},
    {"Педагогика", "педагогики", "Педагогіка", "509"},
    {"Политология", "политологии", "Політологія", "505"},
    {"Математика", "математики", "Математика", "701"},
    {"Информатика", "информатики", "Інформатика", "703"},
    {"Физика", "физики", "Фізика", "704"},
    {"Химия", "химии", "Хімія", "705"},
    {"Биология", "биологии", "Біологія", "706"},
    {"Геология", "геологии", "Геологія", "707"},
    {"Медицина", "медицины", "Медицина", "302"},
    {"Теология", "теологии", "Теологія", "601"},
};
const Words kRussianUniversities = {"Московского университета",
                                    "Санкт-Петербургского университета",
                                    "Томского государственного университета",
                                    "Новосибирского государственного университета",
                                    "Казанского университета",
                                    "Воронежского государственного университета",
                                    "Белорусского государственного университета"};
const Words kUkrainianUniversities = {
    "Київського національного університету", "Львівського університету",
    "Харківського національного університету", "Одеського національного університету",
    "Національного університету «Києво-Могилянська академія»"};

// Conference topics; the tag says which of the two conference disciplines a topic leans to:
// 0 = informatyka techniczna i telekomunikacja (203), 1 = informatyka (703), 2 = either.
struct Topic
{
    std::string_view english;
    int lean;
};

const std::vector<Topic> kConferenceTopics = {
    {"Machine Learning", 1},
    {"Computer Vision", 2},
    {"Software Engineering", 0},
    {"Distributed Computing Systems", 2},
    {"Artificial Intelligence", 1},
    {"Data Mining", 1},
    {"Database Systems", 2},
    {"Computational Complexity", 1},
    {"Algorithms and Data Structures", 1},
    {"Automated Reasoning", 1},
    {"Formal Methods", 1},
    {"Programming Languages", 1},
    {"Computer Networks", 0},
    {"Wireless Communications", 0},
    {"Signal Processing", 0},
    {"Embedded Systems", 0},
    {"Information Security", 2},
    {"Cryptography", 1},
    {"Human-Computer Interaction", 2},
    {"Robotics and Automation", 0},
    {"Cloud Computing", 0},
    {"Parallel Processing", 2},
    {"Natural Language Processing", 1},
    {"Knowledge Representation", 1},
    {"Computer Graphics", 2},
    {"Internet of Things", 0},
    {"Optical Communications", 0},
    {"Antennas and Propagation", 0},
    {"Mobile Computing", 0},
    {"Logic in Computer Science", 1},
    {"Theory of Computing", 1},
    {"Pattern Recognition", 2},
    {"Evolutionary Computation", 1},
    {"Neural Networks", 2},
    {"Web Engineering", 0},
    {"Information Retrieval", 1},
    {"Quantum Computing", 1},
    {"Computer Architecture", 0},
    {"VLSI Design", 0},
    {"Microwave Techniques", 0},
    {"Multimedia and Expo", 0},
    {"Network Protocols", 0},
    {"Model-Driven Engineering", 0},
    {"Operating Systems Principles", 2},
    {"Computational Geometry", 1},
    {"Semantic Web", 1},
    {"Big Data", 2},
    {"Bioinformatics", 1},
    {"Satellite Communications", 0},
    {"Requirements Engineering", 0},
    {"Autonomous Agents and Multiagent Systems", 1},
    {"Intelligent Transportation Systems", 0},
};
const Words kConferencePatterns = {"International Conference on ",
                                   "IEEE International Conference on ",
                                   "ACM Symposium on ",
                                   "International Symposium on ",
                                   "European Conference on ",
                                   "Annual Conference on ",
                                   "International Workshop on ",
                                   "Asia-Pacific Conference on ",
                                   "IEEE Symposium on ",
                                   "International Joint Conference on ",
                                   "Conference on ",
                                   "Workshop on "};
const Words kConferenceTopicPrefixes = {"Advances in ", "Applications of ", "Foundations of ",
                                        "Theory and Practice of ", "Trends in "};

struct PolishTopic
{
    std::string_view genitive; // "Sztucznej Inteligencji"
    int lean;
};

const std::vector<PolishTopic> kPolishConferenceTopics = {
    {"Informatyki", 1},
    {"Telekomunikacji", 0},
    {"Inżynierii Oprogramowania", 0},
    {"Sztucznej Inteligencji", 1},
    {"Systemów Rozproszonych", 2},
    {"Sieci Komputerowych", 0},
    {"Grafiki Komputerowej", 2},
    {"Automatyki i Robotyki", 0},
    {"Przetwarzania Sygnałów", 0},
    {"Bezpieczeństwa Systemów Informatycznych", 2},
    {"Metod Numerycznych", 1},
    {"Rozpoznawania Obrazów", 1},
    {"Baz Danych", 2},
    {"Elektroniki", 0},
    {"Informatyki Stosowanej", 2},
    {"Radiokomunikacji i Teleinformatyki", 0},
    {"Logiki i Teorii Obliczeń", 1},
};
const Words kPolishConferencePatterns = {"Krajowa Konferencja ",        "Ogólnopolska Konferencja ",
                                         "Konferencja Naukowa ",        "Polska Konferencja ",
                                         "Międzynarodowa Konferencja ", "Konferencja "};

// ---------------------------------------------------------------------------------------------
// Small text helpers

std::size_t codePoints(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view p : parts)
        out += p;
    return out;
}

int fieldOf(const Discipline &d)
{
    return d.code[0] - '0';
}

// Appends one field, quoted when the reader would otherwise split or unquote it wrongly. Nothing
// else is quoted, so the quoting rules get exercised only where they have to be.
void appendField(std::string &line, std::string_view value)
{
    const bool quote =
        value.find(';') != std::string_view::npos || (!value.empty() && value.front() == '"');
    if (!quote) {
        line += value;
        return;
    }
    line += '"';
    for (char c : value) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// FNV-1a, fixed by definition (std::hash is not), so that the duplicate check below decides the
// same way on every machine.
std::uint64_t fnv1a(std::string_view s)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// A set of 64-bit title fingerprints. Eight bytes a title keeps a --scale 100 run in memory
// comfortably, where a set of the strings themselves would not.
class FingerprintSet
{
public:
    FingerprintSet() : m_slots(1u << 16, 0) {}

    // Inserts; false when it was already there.
    bool insert(std::uint64_t h)
    {
        if (h == 0) h = 1; // 0 marks an empty slot
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        if (!place(m_slots, h)) return false;
        ++m_count;
        return true;
    }

private:
    static bool place(std::vector<std::uint64_t> &slots, std::uint64_t h)
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            if (slots[i] == h) return false;
            if (slots[i] == 0) {
                slots[i] = h;
                return true;
            }
        }
    }

    void grow()
    {
        std::vector<std::uint64_t> bigger(m_slots.size() * 2, 0);
        for (std::uint64_t h : m_slots)
            if (h != 0) place(bigger, h);
        m_slots.swap(bigger);
    }

    std::vector<std::uint64_t> m_slots;
    std::size_t m_count = 0;
};

// ---------------------------------------------------------------------------------------------
// ISSNs

// Hands out distinct valid ISSNs in a scrambled order: a keyed 24-bit Feistel permutation,
// walked until it lands below 10^7, maps a running counter onto the seven-digit ISSN bodies. They
// repeat only after ten million have been handed out; even --scale 100 uses about 9.6 million.
class IssnSource
{
public:
    explicit IssnSource(std::uint64_t seed)
    {
        Rng rng(seed, 3);
        for (auto &k : m_keys)
            k = static_cast<std::uint32_t>(rng.next());
    }

    std::string next()
    {
        const std::uint32_t body = permute(static_cast<std::uint32_t>(m_counter++ % kBodies));
        return format(body);
    }

    // Check digit: digits weighted 8 down to 2, the sum's complement to a multiple of 11, 10
    // written as X.
    static char checkDigit(std::uint32_t body)
    {
        std::uint32_t sum = 0;
        for (std::uint32_t weight = 2; weight <= 8; ++weight, body /= 10)
            sum += (body % 10) * weight;
        const std::uint32_t c = (11 - sum % 11) % 11;
        return c == 10 ? 'X' : static_cast<char>('0' + c);
    }

    static std::string format(std::uint32_t body)
    {
        std::string s = "0000-000C";
        std::uint32_t b = body;
        for (int pos : {7, 6, 5, 3, 2, 1, 0}) {
            s[static_cast<std::size_t>(pos)] = static_cast<char>('0' + b % 10);
            b /= 10;
        }
        s[8] = checkDigit(body);
        return s;
    }

private:
    static constexpr std::uint32_t kBodies = 10000000;

    std::uint32_t feistel(std::uint32_t x) const
    {
        std::uint32_t left = x >> 12, right = x & 0xFFF;
        for (std::uint32_t k : m_keys) {
            std::uint32_t f = (right ^ k) * 0x9E3779B1u;
            f ^= f >> 15;
            f = (f * 0x85EBCA6Bu) >> 20; // twelve bits
            const std::uint32_t mixed = left ^ f;
            left = right;
            right = mixed;
        }
        return (left << 12) | right;
    }

    std::uint32_t permute(std::uint32_t x) const
    {
        do
            x = feistel(x);
        while (x >= kBodies);
        return x;
    }

    std::array<std::uint32_t, 4> m_keys{};
    std::uint64_t m_counter = 0;
};

// ---------------------------------------------------------------------------------------------
// Titles

enum class Language { English, Polish, Cyrillic };

class TitleMaker
{
public:
    explicit TitleMaker(Rng &rng) : m_rng(rng)
    {
        for (std::size_t i = 0; i < kDisciplines.size(); ++i)
            m_fields[static_cast<std::size_t>(fieldOf(kDisciplines[i]))].push_back(i);
    }

    std::string english(const Discipline &d)
    {
        const std::string_view s = m_rng.pick(d.english);
        const std::string_view s2 = relatedSubject(d, s);
        const int field = fieldOf(d);
        const Words &quals =
            (field == 3 || d.code == "404") ? kMedicalQualifiers : kEnglishQualifiers;
        std::string_view q = m_rng.pick(quals);
        if (s.find(q) != std::string_view::npos) q = {};
        const std::string qs = q.empty() ? std::string(s) : concat({q, " ", s});
        const std::string_view reg = m_rng.pick(kEnglishRegions);
        const std::string_view sfx = m_rng.pick(kEnglishSuffixes);
        // clang-format off
        switch (m_rng.below(34)) {
        case 0: case 1: case 2:   return concat({"JOURNAL OF ", s});
        case 3: case 4: case 5:   return concat({"JOURNAL OF ", qs});
        case 6: case 7:           return concat({"INTERNATIONAL JOURNAL OF ", s});
        case 8: case 9:           return concat({"INTERNATIONAL JOURNAL OF ", qs});
        case 10: case 11:         return concat({"INTERNATIONAL JOURNAL OF ", s, " AND ", s2});
        case 12:                  return concat({"INTERNATIONAL REVIEW OF ", qs});
        case 13: case 14:         return concat({reg, " JOURNAL OF ", s});
        case 15: case 16:         return concat({reg, " JOURNAL OF ", qs});
        case 17:                  return concat({reg, " REVIEW OF ", s});
        case 18:                  return concat({reg, " ", s, " REVIEW"});
        case 19:                  return concat({"ANNALS OF ", qs});
        case 20:                  return concat({"ADVANCES IN ", qs});
        case 21: case 22:         return concat({s, " ", sfx});
        case 23: case 24:         return concat({qs, " ", sfx});
        case 25:                  return concat({s, " AND ", s2, " ", sfx});
        case 26:                  return concat({m_rng.pick(kEnglishLeads), s});
        case 27:                  return concat({m_rng.pick(kEnglishLeads), qs});
        case 28:
            if (field == 2 || field == 7)
                return concat({m_rng.pick(kPublishers), " TRANSACTIONS ON ", s});
            return concat({"TRANSACTIONS ON ", qs});
        case 29:                  return concat({"ACTA ", upperAscii(d.latin), " ", m_rng.pick(kLatinNations)});
        case 30: case 31:         return concat({"JOURNAL OF ", s, " AND ", s2});
        case 32:                  return concat({m_rng.pick(kSocietyLeads), reg, " SOCIETY OF ", s});
        default:                  return concat({reg, " JOURNAL OF ", s, " AND ", s2});
        }
        // clang-format on
    }

    std::string polish(const Discipline &d)
    {
        const std::string_view a = m_rng.pick(d.adjectives);
        const std::string_view a2 = relatedAdjective(d, a);
        const std::string_view r = m_rng.pick(kRegions);
        const std::string_view g = m_rng.chance(6000) ? r : m_rng.pick(kPolishGeneral);
        const std::string_view n = m_rng.pick(d.nouns);
        const std::string_view hs = m_rng.pick(kPolishSingularHeads);
        const std::string_view hp = m_rng.pick(kPolishPluralHeads);
        const std::string_view inst = m_rng.pick(kInstitutions);
        // clang-format off
        switch (m_rng.below(29)) {
        case 0: case 1: case 2: case 3: return concat({hs, " ", a});
        case 4: case 5: case 6: case 7: return concat({hp, " ", plural(a)});
        case 8: case 9: case 10:        return concat({g, " ", hs, " ", a});
        case 11: case 12: case 13:      return concat({plural(g), " ", hp, " ", plural(a)});
        case 14:
            if (a2 == a)
                return concat({"Nowy ", hs, " ", a});
            return concat({hs, " ", a, " i ", a2});
        case 15:
            if (a2 == a)
                return concat({"Nowe ", hp, " ", plural(a)});
            return concat({hp, " ", plural(a), " i ", plural(a2)});
        case 16:                        return concat({"Studia ", plural(r), ". ", n});
        case 17:                        return concat({"Rocznik ", r, ". ", n});
        case 18:                        return concat({hp, " ", plural(a), " ", inst});
        case 19: case 20:               return concat({"Zeszyty Naukowe ", inst, ". Seria: ", n});
        case 21:                        return concat({"Prace Naukowe ", inst, ". ", n});
        case 22:                        return concat({"Zeszyty Naukowe ", inst});
        case 23: case 24:               return concat({n, ". ", m_rng.pick(kPolishSuffixes)});
        case 25: {
            const std::string_view n2 = relatedNoun(d, n);
            if (n2 == n)
                return concat({n, " – ", m_rng.pick(kPolishSuffixes)});
            return concat({n, " i ", n2});
        }
        case 26:
            return concat({"Acta Universitatis ", m_rng.pick(kLatinUniversities), ". Folia ", d.latin});
        case 27: {
            const char sectio[2] = {static_cast<char>('A' + m_rng.below(10)), '\0'};
            return concat({"Annales Universitatis Mariae Curie-Skłodowska. Sectio ", sectio, " – ", n});
        }
        default:
            if (m_rng.chance(5000))
                return concat({"Studia ", plural(r)});
            return concat({"Rocznik ", r});
        }
        // clang-format on
    }

    std::string cyrillic(const CyrillicSubject &c)
    {
        switch (m_rng.below(7)) {
        case 0:
        case 1:
            return concat({"Вопросы ", c.ruGenitive});
        case 2:
            return concat({"Проблемы ", c.ruGenitive});
        case 3: {
            const std::string series = std::to_string(m_rng.between(1, 24));
            return concat({"Вестник ", m_rng.pick(kRussianUniversities), ". Серия ", series, ". ",
                           c.ruNominative});
        }
        case 4:
            return concat({"Известия высших учебных заведений. ", c.ruNominative});
        case 5:
            return concat(
                {"Вісник ", m_rng.pick(kUkrainianUniversities), ". Серія: ", c.ukNominative});
        default:
            return concat(
                {"Наукові записки ", m_rng.pick(kUkrainianUniversities), ". ", c.ukNominative});
        }
    }

    // A title longer than 200 characters: a base title followed by a subtitle listing subjects,
    // the kind that makes a table column and a tooltip earn their keep.
    std::string longTitle(const Discipline &d, Language lang)
    {
        const bool en = lang == Language::English;
        std::string t = en ? english(d) + ": AN INTERNATIONAL INTERDISCIPLINARY JOURNAL DEVOTED "
                                          "TO THEORY, METHODOLOGY AND PRACTICE OF "
                           : polish(d) + ". Prace i Materiały Naukowe Obejmujące Zagadnienia z "
                                         "Dziedzin: ";
        for (int i = 0; codePoints(t) < 200; ++i) {
            if (i > 0) t += ", ";
            const Discipline &x = i < 2 ? d : sameField(d);
            t += en ? m_rng.pick(x.english) : m_rng.pick(x.nouns);
        }
        t += en ? " AND RELATED FIELDS" : " oraz Dziedzin Pokrewnych";
        return t;
    }

    // Titles the file has to quote: a semicolon inside, or a double quote as the first character
    // (a third of those with a semicolon as well).
    std::string needingQuotes(const Discipline &d, Language lang, bool leadingQuote)
    {
        const bool en = lang == Language::English;
        std::string t;
        if (leadingQuote) {
            const std::string_view w = en ? m_rng.pick(kQuoteWordsEn) : m_rng.pick(kQuoteWordsPl);
            t = concat({"\"", w, "\" ", en ? english(d) : polish(d)});
            if (!m_rng.chance(3300)) return t;
        } else {
            t = en ? english(d) : polish(d);
        }
        return concat(
            {t, "; ", en ? m_rng.pick(kSemicolonTailsEn) : m_rng.pick(kSemicolonTailsPl)});
    }

    // A double quote that is not the first character: written as is, unquoted.
    std::string innerQuote(const Discipline &d, Language lang)
    {
        if (lang == Language::English)
            return concat({english(d), " \"", m_rng.pick(kQuoteWordsEn), "\""});
        return concat(
            {"Zeszyty Naukowe \"", m_rng.pick(d.nouns), "\" ", m_rng.pick(kInstitutions)});
    }

private:
    // Studia, Prace, Zeszyty take the plural: Historyczny -> Historyczne, Łódzki -> Łódzkie.
    static std::string plural(std::string_view masculine)
    {
        std::string s(masculine);
        if (!s.empty() && s.back() == 'y')
            s.back() = 'e';
        else
            s += 'e';
        return s;
    }

    const Discipline &sameField(const Discipline &d)
    {
        const auto &members = m_fields[static_cast<std::size_t>(fieldOf(d))];
        return kDisciplines[members[m_rng.below(static_cast<std::uint32_t>(members.size()))]];
    }

    // A second subject for "X AND Y" titles: half the time from the same discipline, otherwise
    // from its field, so the pair stays plausible.
    std::string_view relatedSubject(const Discipline &d, std::string_view s)
    {
        for (int i = 0; i < 4; ++i) {
            const Discipline &x = m_rng.chance(5000) ? d : sameField(d);
            const std::string_view t = m_rng.pick(x.english);
            if (t != s) return t;
        }
        return "SOCIETY";
    }

    std::string_view relatedAdjective(const Discipline &d, std::string_view a)
    {
        for (int i = 0; i < 4; ++i) {
            const Discipline &x = m_rng.chance(6000) ? d : sameField(d);
            const std::string_view b = m_rng.pick(x.adjectives);
            if (b != a) return b;
        }
        return a;
    }

    std::string_view relatedNoun(const Discipline &d, std::string_view n)
    {
        for (int i = 0; i < 4; ++i) {
            const std::string_view b = m_rng.pick(sameField(d).nouns);
            if (b != n && b.find(' ') == std::string_view::npos) return b;
        }
        return n;
    }

    Rng &m_rng;
    std::array<std::vector<std::size_t>, 10> m_fields; // discipline indexes by first code digit
};

// ---------------------------------------------------------------------------------------------
// Output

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
        m_buffer += "\r\n";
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

bool reportFailure(const DatFile &f)
{
    std::fprintf(stderr, "ovrika-sample-gen: cannot write %s\n", f.path().string().c_str());
    return false;
}

bool writeDisciplines(const std::filesystem::path &dir)
{
    DatFile f(dir / "dyscypliny.dat");
    std::string line;
    for (const Discipline &d : kDisciplines) {
        line.clear();
        appendField(line, d.name);
        line += ';';
        appendField(line, d.code);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

// ---------------------------------------------------------------------------------------------
// Journals

class JournalMaker
{
public:
    explicit JournalMaker(std::uint64_t seed) : m_rng(seed, 1), m_titles(m_rng), m_issns(seed)
    {
        for (std::uint32_t w = 0; const Discipline &d : kDisciplines) {
            w += d.weight;
            m_cumulative.push_back(w);
        }
    }

    // One line of czasopisma.dat, without the line break.
    void line(std::uint32_t number, std::string &out)
    {
        // The language decides the main discipline for Cyrillic titles, whose word list is
        // smaller; everything else starts from the discipline.
        std::size_t primary;
        Language lang;
        const CyrillicSubject *cyr = nullptr;
        if (m_rng.chance(50)) {
            lang = Language::Cyrillic;
            cyr = &m_rng.pick(kCyrillicSubjects);
            primary = indexOf(cyr->code);
        } else {
            primary = weightedDiscipline();
            lang = m_rng.chance(6200) ? Language::English : Language::Polish;
        }

        const std::string first = uniqueTitle(primary, lang, cyr);
        std::string second;
        if (m_rng.chance(5500)) {
            Language lang2;
            if (lang == Language::Polish)
                lang2 = m_rng.chance(6500) ? Language::English : Language::Polish;
            else if (lang == Language::English)
                lang2 = m_rng.chance(5000) ? Language::English : Language::Polish;
            else
                lang2 = Language::English;
            const CyrillicSubject *cyr2 = nullptr;
            if (m_rng.chance(50)) {
                lang2 = Language::Cyrillic;
                cyr2 = cyrillicFor(primary);
            }
            second = uniqueTitle(primary, lang2, cyr2);
        }

        out.clear();
        out += std::to_string(number);
        out += ';';
        appendField(out, first);
        appendIssns(out);
        out += ';';
        if (!second.empty()) {
            appendField(out, second);
            appendIssns(out);
        } else {
            out += ";;";
        }
        out += ';';
        out += std::to_string(drawShare(m_rng, kPointShares));
        const Marks marks = disciplines(primary);
        for (bool m : marks) {
            out += ';';
            if (m) out += 'x';
        }
    }

private:
    static constexpr std::array<std::pair<int, std::uint32_t>, 6> kPointShares = {
        {{20, 4300}, {40, 1800}, {70, 1800}, {100, 1200}, {140, 600}, {200, 300}}};

    static std::size_t indexOf(std::string_view code)
    {
        for (std::size_t i = 0; i < kDisciplines.size(); ++i)
            if (kDisciplines[i].code == code) return i;
        return 0;
    }

    const CyrillicSubject *cyrillicFor(std::size_t discipline)
    {
        for (const CyrillicSubject &c : kCyrillicSubjects)
            if (c.code == kDisciplines[discipline].code) return &c;
        return &m_rng.pick(kCyrillicSubjects);
    }

    std::size_t weightedDiscipline()
    {
        const std::uint32_t r = m_rng.below(m_cumulative.back());
        std::size_t i = 0;
        while (m_cumulative[i] <= r)
            ++i;
        return i;
    }

    enum class Kind { Plain, Long, Semicolon, LeadingQuote, InnerQuote };

    // The rare kinds are drawn once per title, before any redraw for uniqueness; redrawing
    // would otherwise favour them, since they are seldom duplicates.
    Kind drawKind(Language lang)
    {
        if (lang == Language::Cyrillic) return Kind::Plain;
        const std::uint32_t r = m_rng.below(10000);
        if (r < 20) return Kind::Long;
        if (r < 35) return Kind::Semicolon;
        if (r < 50) return Kind::LeadingQuote;
        if (r < 60) return Kind::InnerQuote;
        return Kind::Plain;
    }

    std::string title(std::size_t primary, Language lang, const CyrillicSubject *cyr, Kind kind)
    {
        if (lang == Language::Cyrillic) return m_titles.cyrillic(*cyr);
        const Discipline &d = kDisciplines[primary];
        switch (kind) {
        case Kind::Long:
            return m_titles.longTitle(d, lang);
        case Kind::Semicolon:
            return m_titles.needingQuotes(d, lang, false);
        case Kind::LeadingQuote:
            return m_titles.needingQuotes(d, lang, true);
        case Kind::InnerQuote:
            return m_titles.innerQuote(d, lang);
        case Kind::Plain:
            break;
        }
        return lang == Language::English ? m_titles.english(d) : m_titles.polish(d);
    }

    // Real journals rarely share a title, and searches should not return clumps of identical
    // rows. A few redraws usually find a new one; otherwise the title becomes one series of
    // several (A, B, ... then numbers), as real serials do. Large scales lean on the series more.
    std::string uniqueTitle(std::size_t primary, Language lang, const CyrillicSubject *cyr)
    {
        const Kind kind = drawKind(lang);
        std::string t;
        for (int attempt = 0; attempt < 8; ++attempt) {
            t = title(primary, lang, cyr, kind);
            if (m_seen.insert(fnv1a(t))) return t;
        }
        // Remembering where each base title's series got to keeps large scales linear.
        std::uint32_t &next = m_nextSeries[fnv1a(t)];
        for (std::uint32_t k = next;; ++k) {
            const std::string label =
                k < 8 ? std::string(1, static_cast<char>('A' + k)) : std::to_string(k - 6);
            std::string candidate = t;
            switch (lang) {
            case Language::English:
                candidate += concat({" SERIES ", label});
                break;
            case Language::Polish:
                candidate += concat({". Seria ", label});
                break;
            case Language::Cyrillic:
                candidate += concat({". Выпуск ", std::to_string(k + 2)});
                break;
            }
            if (m_seen.insert(fnv1a(candidate))) {
                next = k + 1;
                return candidate;
            }
        }
    }

    // ";print;electronic" for one title.
    void appendIssns(std::string &out)
    {
        std::string print, electronic;
        if (m_rng.chance(300)) {
            print = electronic = m_issns.next();
        } else {
            if (!m_rng.chance(800)) print = m_issns.next();
            if (!m_rng.chance(800)) electronic = m_issns.next();
        }
        out += ';';
        out += print;
        out += ';';
        out += electronic;
    }

    // Mostly one to four disciplines, the extra ones usually from the same field; about one
    // journal in a hundred is a broad one spanning twenty or more.
    Marks disciplines(std::size_t primary)
    {
        Marks marks{};
        marks[primary] = true;
        static constexpr std::array<std::pair<int, std::uint32_t>, 6> kCountShares = {
            {{1, 3400}, {2, 2800}, {3, 1900}, {4, 1100}, {5, 700}, {20, 100}}};
        const int kind = drawShare(m_rng, kCountShares);
        if (kind == 20) {
            std::array<std::size_t, kDisciplineCount> order;
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const std::uint32_t want = m_rng.between(20, 40);
            std::uint32_t have = 1;
            for (std::size_t i = 0; have < want; ++i) {
                const std::size_t j = i + m_rng.below(static_cast<std::uint32_t>(order.size() - i));
                std::swap(order[i], order[j]);
                if (!marks[order[i]]) {
                    marks[order[i]] = true;
                    ++have;
                }
            }
            return marks;
        }
        const int want = kind == 5 ? static_cast<int>(m_rng.between(5, 10)) : kind;
        const int field = fieldOf(kDisciplines[primary]);
        int have = 1;
        while (have < want) {
            std::size_t c;
            if (m_rng.chance(6500) && fieldHasRoom(field, marks)) {
                do
                    c = m_rng.below(static_cast<std::uint32_t>(kDisciplines.size()));
                while (fieldOf(kDisciplines[c]) != field);
            } else {
                c = weightedDiscipline();
            }
            if (!marks[c]) {
                marks[c] = true;
                ++have;
            }
        }
        return marks;
    }

    static bool fieldHasRoom(int field, const Marks &marks)
    {
        for (std::size_t i = 0; i < kDisciplines.size(); ++i)
            if (fieldOf(kDisciplines[i]) == field && !marks[i]) return true;
        return false;
    }

    Rng m_rng;
    TitleMaker m_titles;
    IssnSource m_issns;
    FingerprintSet m_seen;
    std::unordered_map<std::uint64_t, std::uint32_t> m_nextSeries; // base title -> next series
    std::vector<std::uint32_t> m_cumulative;
};

bool writeJournals(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed)
{
    DatFile f(dir / "czasopisma.dat");
    JournalMaker maker(seed);
    std::string line;
    const std::uint32_t count = kJournalsPerScale * scale;
    for (std::uint32_t n = 1; n <= count; ++n) {
        maker.line(n, line);
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

// ---------------------------------------------------------------------------------------------
// Conferences

std::string acronym(std::string_view title)
{
    static const Words skip = {"on", "of", "and", "in", "the", "for"};
    std::string a;
    std::size_t i = 0;
    while (i < title.size()) {
        std::size_t j = title.find_first_of(" -", i);
        if (j == std::string_view::npos) j = title.size();
        const std::string_view w = title.substr(i, j - i);
        bool skipped = w.empty();
        for (std::string_view s : skip)
            skipped = skipped || w == s;
        // Publisher names stay out of it: "IEEE International Conference on X" is ICX.
        const bool allCaps =
            w.size() > 1 && w.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
        if (!skipped && !allCaps && w.front() >= 'A' && w.front() <= 'Z') a += w.front();
        i = j + 1;
    }
    return a;
}

bool writeConferences(const std::filesystem::path &dir, std::uint32_t scale, std::uint64_t seed)
{
    DatFile f(dir / "konferencje.dat");
    Rng rng(seed, 2);
    FingerprintSet seen;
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
                const PolishTopic &t = rng.pick(kPolishConferenceTopics);
                const PolishTopic &t2 = rng.pick(kPolishConferenceTopics);
                lean = t.lean;
                title = concat({rng.pick(kPolishConferencePatterns), t.genitive});
                if (&t2 != &t && rng.chance(3000)) title += concat({" i ", t2.genitive});
            } else {
                const Topic &t = rng.pick(kConferenceTopics);
                lean = t.lean;
                std::string topic(t.english);
                if (rng.chance(1500)) topic = concat({rng.pick(kConferenceTopicPrefixes), topic});
                if (rng.chance(3000)) {
                    const Topic &t2 = rng.pick(kConferenceTopics);
                    if (&t2 != &t) topic += concat({" and ", t2.english});
                }
                title = concat({rng.pick(kConferencePatterns), topic});
                if (rng.chance(5000)) title += concat({" (", acronym(title), ")"});
            }
            if (quoting < 15)
                title += "; Workshops";
            else if (quoting < 30)
                title = concat({"\"", title, "\" Proceedings"});
            if (seen.insert(fnv1a(title))) break;
            if (attempt == 7) {
                // Out of fresh combinations (large scales): a numbered track of an existing one.
                const std::string base = title;
                std::uint32_t &next = nextTrack[fnv1a(base)];
                std::uint32_t k = std::max<std::uint32_t>(next, 2);
                do
                    title = concat({base, polish ? " – Sesja " : " – Track ", std::to_string(k++)});
                while (!seen.insert(fnv1a(title)));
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

        line.clear();
        line += std::to_string(n);
        line += ';';
        appendField(line, title);
        line += ';';
        line += std::to_string(drawShare(rng, kPointShares));
        line += m203 ? ";x" : ";";
        line += m703 ? ";x" : ";";
        f.line(line);
    }
    return f.finish() || reportFailure(f);
}

// ---------------------------------------------------------------------------------------------
// Command line

constexpr char kUsage[] =
    "usage: ovrika-sample-gen [--scale N] [--seed S] OUTDIR\n"
    "  --scale N  multiply the entry counts by N (1..100, default 1)\n"
    "  --seed S   choose another catalogue of the same shape (0..2^64-1, default 1)\n"
    "Writes dyscypliny.dat, czasopisma.dat and konferencje.dat into OUTDIR.\n";

template <typename T> bool parseNumber(std::string_view text, T &out)
{
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int usageError(const std::string &why)
{
    std::fprintf(stderr, "ovrika-sample-gen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::uint32_t scale = 1;
    std::uint64_t seed = kDefaultSeed;
    std::string outDir;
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
            if (name != "--scale" && name != "--seed")
                return usageError("unknown option " + std::string(arg));
            if (!inlineValue) {
                if (i + 1 >= argc) return usageError(std::string(name) + " needs a value");
                value = argv[++i];
            }
            if (name == "--scale") {
                if (!parseNumber(value, scale) || scale < 1 || scale > kMaxScale)
                    return usageError("--scale wants a whole number from 1 to 100, not \"" +
                                      std::string(value) + "\"");
            } else if (!parseNumber(value, seed)) {
                return usageError("--seed wants a whole number from 0 to 18446744073709551615, "
                                  "not \"" +
                                  std::string(value) + "\"");
            }
            continue;
        }
        if (haveOutDir) return usageError("only one output folder, please");
        outDir = std::string(arg);
        haveOutDir = true;
        if (outDir.empty()) return usageError("the output folder name is empty");
    }
    if (!haveOutDir) return usageError("no output folder given");
    if (kDisciplines.size() != kDisciplineCount) {
        std::fputs("ovrika-sample-gen: the discipline table is broken\n", stderr);
        return 1;
    }

    const std::filesystem::path dir(outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "ovrika-sample-gen: cannot create the folder %s\n", outDir.c_str());
        return 1;
    }

    const bool ok = writeDisciplines(dir) && writeJournals(dir, scale, seed) &&
                    writeConferences(dir, scale, seed);
    return ok ? 0 : 1;
}
