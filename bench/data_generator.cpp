#include "bench/data_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <unordered_set>
#include <vector>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/dates.h"
#include "core/common/number_format.h"
#include "core/common/real48.h"
#include "core/desk/invoice_record.h"
#include "core/desk/registration.h"
#include "core/masterdata/quoted_fields.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"

namespace {

// Texts are written here in UTF-8 and turned into the files' Windows-1252.
constexpr std::array kFirstNames = {"Mario", "Giuseppe", "Lucia", "Niccolò", "Antonella", "Giosuè",
                                    "Francesca", "Luca", "Chiara", "Andrea", "Elena", "Raffaele"};
constexpr std::array kSurnames = {"Rossi", "Bianchi", "Esposito", "Ferrari", "Russo", "Colombo",
                                  "Ricci", "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca",
                                  "Mancini", "Costa", "Giordano", "Rizzo", "Lombardi", "Moretti", "Fabbri"};
constexpr std::array kFirms = {"S.r.l.", "S.p.A.", "& Figli", "S.n.c.", "", "", "", ""};
constexpr std::array kStreets = {"Via Roma", "Corso Garibaldi", "Piazza Duomo", "Via Cavour",
                                 "Viale Mazzini", "Via Dante", "Via Verdi", "Largo Perù"};
constexpr std::array kTowns = {"20121 Milano MI", "00184 Roma RM", "80133 Napoli NA", "10121 Torino TO",
                               "40121 Bologna BO", "50122 Firenze FI", "16121 Genova GE",
                               "37121 Verona VR", "35122 Padova PD", "90133 Palermo PA", "70122 Forlì FC"};
constexpr std::array kGoods = {"Carta", "Penna", "Quaderno", "Caffè", "Tè verde", "Sedia", "Tavolo",
                               "Lampada", "Cartuccia", "Perù caffè", "Colla", "Forbici", "Righello",
                               "Cassetta", "Etichetta", "Raccoglitore"};
constexpr std::array kQualities = {"A4 80g", "blu", "rossa", "a righe", "da ufficio", "in legno",
                                   "già montato", "con cassetto", "nera", "ecologica", "più grande", "mini"};
constexpr std::array kRates = {"22", "10", "5", "4", "0"};

class Random {
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(m_engine() % n); }
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    template <typename A>
    const char* Pick(const A& a) { return a[Below(a.size())]; }

private:
    std::mt19937_64 m_engine;
};

std::string Ansi(const std::string& utf8) { return Utf8ToAnsi(utf8); }

std::string RandomDate(Random& r) {
    const std::int32_t first = DayNumber({2015, 1, 1});
    const std::int32_t last = DayNumber({2026, 12, 31});
    return DayNumberToText(first + static_cast<std::int32_t>(r.Below(last - first + 1)));
}

std::string Digits(Random& r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + r.Below(10));
    return s;
}

struct Article {
    std::string Code, Description, Price, Rate;
};

std::vector<Article> MakeArticles(Random& r, std::size_t n, std::string& file) {
    std::vector<Article> articles;
    articles.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Article a;
        a.Code = r.Chance(10) ? "" : "A" + std::to_string(100000 + i);
        a.Description = Ansi(std::string(r.Pick(kGoods)) + " " + r.Pick(kQualities));
        a.Price = FormatFloat("0.00", 0.5 + static_cast<double>(r.Below(200000)) / 100.0);
        a.Rate = r.Pick(kRates);
        const std::vector<std::string> fields = {a.Code, a.Description, a.Price, a.Rate, RandomDate(r),
                                                 r.Chance(3) ? "-1" : "0"};
        file += JoinQuotedFields(fields, 5) + "\r\n";
        articles.push_back(std::move(a));
    }
    return articles;
}

struct Client {
    std::string Name, Surname;
};

std::vector<Client> MakeClients(Random& r, std::size_t n, std::string& file) {
    std::vector<Client> clients;
    clients.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Client c;
        const bool firm = r.Chance(40);
        c.Name = firm ? "" : Ansi(r.Pick(kFirstNames));
        c.Surname = Ansi(std::string(r.Pick(kSurnames)) + (firm ? std::string(" ") + r.Pick(kFirms) : ""));
        const std::string code = r.Chance(15) ? "" : (firm ? Digits(r, 11) : "RSSMRA" + Digits(r, 10));
        const std::vector<std::string> fields = {
            code, firm ? "Spett.le" : (r.Chance(50) ? "Sig." : "Sig.ra"), c.Name, c.Surname,
            r.Chance(50) ? "tel. 0" + Digits(r, 9) : "",
            Ansi(std::string(r.Pick(kStreets)) + ", " + std::to_string(1 + r.Below(200))),
            Ansi(r.Pick(kTowns)), RandomDate(r), r.Chance(3) ? "-1" : "0"};
        file += JoinQuotedFields(fields, 8) + "\r\n";
        clients.push_back(std::move(c));
    }
    return clients;
}

// A line of `quantity` of the article; its amount and tax go into the invoice's sums.
InvoiceLine ArticleLine(const Article& a, int quantity, double& taxable, double& tax) {
    InvoiceLine line;
    line.Code = a.Code;
    line.Quantity = std::to_string(quantity);
    line.Description = a.Description;
    const double amount = RoundToReal48(quantity * ParseNumberOrZero(a.Price));
    taxable += amount;
    tax += amount * ParseNumberOrZero(a.Rate) / 100;
    return line;
}

// The invoice's totals from its sums, a down payment now and then, and the record appended to
// the file's bytes.
void AppendWithTotals(InvoiceRecord& rec, double taxable, double tax, Random& r,
                      std::string& file) {
    const double total = RoundToReal48(taxable + tax);
    // A down payment is part of what the client owes, never more.
    const double down =
        r.Chance(10) ? RoundToReal48(std::min<double>(total, r.Below(10000))) : 0.0;
    rec.SetInvoiceTotal(total);
    rec.SetDownPayment(down);
    rec.SetNetToPay(RoundToReal48(total - down));
    file.append(reinterpret_cast<const char*>(rec.RawBytes().data()), kInvoiceRecordSize);
}

std::string MakeInvoices(Random& r, std::size_t n, const std::vector<Article>& articles,
                         const std::vector<Client>& clients) {
    std::string file;
    file.reserve(n * kInvoiceRecordSize);
    // Dates climb from the first working days of 2015 to the end of 2026 however many
    // invoices there are, as a busy business's would: a fixed step per invoice would carry a
    // large store a century past today.
    const std::int64_t first = DayNumber({2015, 1, 2});
    const std::int64_t span = DayNumber({2026, 12, 15}) - first;
    for (std::size_t i = 0; i < n; ++i) {
        InvoiceRecord rec;
        rec.SetSequence(static_cast<std::int32_t>(i + 1));
        const std::int64_t step =
            n > 1 ? span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(n - 1) : 0;
        rec.SetDayNumber(static_cast<std::int32_t>(first + step));
        rec.SetNumber(FormatFloat("0000000", static_cast<double>(i + 1)));
        if (!clients.empty()) {
            const Client& c = clients[r.Below(clients.size())];
            rec.SetClient(c.Surname + " " + c.Name);
        }
        const int lines = 1 + static_cast<int>(r.Below(kInvoiceLineSlots));
        double taxable = 0, tax = 0;
        for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
            InvoiceLine line;
            if (slot < lines && !articles.empty()) {
                const Article& a = articles[r.Below(articles.size())];
                line = ArticleLine(a, 1 + static_cast<int>(r.Below(20)), taxable, tax);
            }
            rec.SetLine(slot, line);
        }
        AppendWithTotals(rec, taxable, tax, r, file);
    }
    return file;
}

// ---- realistic folders ----

constexpr std::array kGivenNames = {
    "Mario",    "Giuseppe", "Lucia",    "Niccolò",   "Antonella",  "Giosuè",   "Francesca",
    "Luca",     "Chiara",   "Andrea",   "Elena",     "Raffaele",   "Giovanni", "Anna",
    "Marco",    "Paola",    "Stefano",  "Laura",     "Alessandro", "Maria",    "Roberto",
    "Giulia",   "Paolo",    "Sara",     "Francesco", "Valentina",  "Matteo",   "Federica",
    "Davide",   "Silvia",   "Simone",   "Alessia",   "Lorenzo",    "Martina",  "Riccardo",
    "Elisa",    "Emanuele", "Cristina", "Fabio",     "Monica",     "Daniele",  "Roberta",
    "Gabriele", "Barbara",  "Claudio",  "Daniela",   "Salvatore",  "Rosa",     "Vincenzo",
    "Teresa",   "Antonio",  "Carla",    "Pietro",    "Grazia",     "Domenico", "Ilaria",
    "Nicola",   "Beatrice", "Tommaso",  "Noemi",     "Cosimo",     "Agata",    "Ettore",
    "Bianca",   "Ottavio",  "Irene",    "Raffaella", "Gaetano",    "Carmela",  "Sergio",
    "Angela",   "Michele",  "Lucrezia", "Nazzareno", "Zoè",        "Mattia",   "Aurora",
    "Gianluca", "Nicolò",   "Elia",     "Jacopo",    "Ludovica"};
constexpr std::array kSurnameRoots = {
    "Ross",    "Bianch",  "Espos",     "Ferr",      "Russ",     "Colomb",    "Ricc",
    "Marin",   "Grec",    "Brun",      "Gall",      "Cont",     "Manc",      "Cost",
    "Giord",   "Rizz",    "Lombard",   "Morett",    "Fabbr",    "Bell",      "Cant",
    "Sant",    "Mart",    "Serr",      "Pell",      "Vitt",     "Cap",       "Car",
    "Grass",   "Mazz",    "Tedesc",    "Ferrar",    "Barbier",  "Monti",     "Leon",
    "Longh",   "Gentil",  "Martinell", "Vital",     "Fior",     "Valent",    "Pagan",
    "Parisi",  "Rinald",  "Pace",      "Sorrent",   "Negr",     "Bassan",    "Orland",
    "Amat",    "Guerr",   "Silvestr",  "Farin",     "Testa",    "Basil",     "Carbon",
    "Palumb",  "Bernard", "Benedett",  "Caruso",    "Sartor",   "Bonom",     "Donat",
    "Ruggier", "Coppol",  "Messin",    "Pastor",    "Zanett",   "Cattan",    "Marches",
    "Pellegr", "Lucches", "Zamb",      "Bertol",    "Gatt",     "Piccol",    "Rota",
    "Pozz",    "Mancus",  "Cirill",    "Bevilacqu", "Spin",     "Sanfilipp", "Torr",
    "Vescov",  "Zucc",    "Bonfant",   "Morell",    "Calabr",   "Pugl",      "Salern",
    "Trevis",  "Bellun",  "Manf",      "Scott",     "Ghell",    "Bocc",      "Tosc",
    "Quart",   "Sest",    "Nov",       "Olivier",   "Pier",     "Ranier",    "Ugolin",
    "Vanz",    "Zaccar",  "Abbat",     "Buonaiut",  "Chiappin", "Dell'Acqu", "Ercol",
    "Forn"};
constexpr std::array kSurnameEndings = {"i",    "o",   "a",   "ini",  "etti", "elli",  "one",
                                        "ucci", "ato", "ese", "ieri", "otti", "ardi",  "ani",
                                        "uzzi", "ò",   "à",   "acci", "ello", "ignani"};
constexpr std::array kSurnamePrefixes = {"De ", "Di ", "Lo ", "La ", "Dal ", "Del ", "D'"};
constexpr std::array kTrades = {"Arredamenti", "Costruzioni", "Impianti",  "Trasporti",
                                "Alimentari",  "Ferramenta",  "Tessuti",   "Elettronica",
                                "Ceramiche",   "Serramenti",  "Forniture", "Caffè",
                                "Pelletterie", "Tipografia",  "Edilizia",  "Giardini",
                                "Informatica", "Vini",        "Oleificio", "Autofficina"};
constexpr std::array kForms = {"S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "& Figli", "& C."};
constexpr std::array kStreetNames = {
    "Via Roma",           "Corso Garibaldi", "Piazza Duomo", "Via Cavour",
    "Viale Mazzini",      "Via Dante",       "Via Verdi",    "Largo Perù",
    "Via Manzoni",        "Via Marconi",     "Via Leopardi", "Via Matteotti",
    "Corso Italia",       "Via Carducci",    "Via Pascoli",  "Via dei Mille",
    "Via XX Settembre",   "Via Nazionale",   "Via Gramsci",  "Piazza Libertà",
    "Via San Francesco",  "Via Fiume",       "Via Trieste",  "Via Trento",
    "Via Nicolò Tommaseo"};
constexpr std::array kTownsWithPostCode = {"20121 Milano MI",
                                           "00184 Roma RM",
                                           "80133 Napoli NA",
                                           "10121 Torino TO",
                                           "40121 Bologna BO",
                                           "50122 Firenze FI",
                                           "16121 Genova GE",
                                           "37121 Verona VR",
                                           "35122 Padova PD",
                                           "90133 Palermo PA",
                                           "70122 Bari BA",
                                           "47121 Forlì FC",
                                           "95131 Catania CT",
                                           "30121 Venezia VE",
                                           "34121 Trieste TS",
                                           "25121 Brescia BS",
                                           "43121 Parma PR",
                                           "42121 Reggio Emilia RE",
                                           "41121 Modena MO",
                                           "57123 Livorno LI",
                                           "24121 Bergamo BG",
                                           "38122 Trento TN",
                                           "39100 Bolzano BZ",
                                           "06121 Perugia PG",
                                           "60121 Ancona AN",
                                           "65121 Pescara PE",
                                           "09124 Cagliari CA",
                                           "98122 Messina ME",
                                           "89125 Reggio Calabria RC",
                                           "73100 Lecce LE",
                                           "84121 Salerno SA",
                                           "36100 Vicenza VI",
                                           "31100 Treviso TV",
                                           "33100 Udine UD",
                                           "28100 Novara NO",
                                           "15121 Alessandria AL",
                                           "22100 Como CO",
                                           "23900 Lecco LC",
                                           "26100 Cremona CR",
                                           "46100 Mantova MN",
                                           "29121 Piacenza PC",
                                           "44121 Ferrara FE",
                                           "48121 Ravenna RA",
                                           "47921 Rimini RN",
                                           "61121 Pesaro PU",
                                           "53100 Siena SI",
                                           "56125 Pisa PI",
                                           "55100 Lucca LU",
                                           "52100 Arezzo AR",
                                           "05100 Terni TR",
                                           "67100 L'Aquila AQ",
                                           "86100 Campobasso CB",
                                           "85100 Potenza PZ",
                                           "88100 Catanzaro CZ",
                                           "87100 Cosenza CS",
                                           "91100 Trapani TP",
                                           "92100 Agrigento AG",
                                           "97100 Ragusa RG",
                                           "96100 Siracusa SR",
                                           "07100 Sassari SS"};
constexpr std::array kWares = {
    "Carta",      "Penna",      "Quaderno",     "Caffè",        "Tè verde",   "Sedia",
    "Tavolo",     "Lampada",    "Cartuccia",    "Colla",        "Forbici",    "Righello",
    "Cassetta",   "Etichetta",  "Raccoglitore", "Vite",         "Bullone",    "Dado",
    "Rondella",   "Chiodo",     "Tassello",     "Pannello",     "Tubo",       "Raccordo",
    "Valvola",    "Rubinetto",  "Guarnizione",  "Cavo",         "Presa",      "Interruttore",
    "Lampadina",  "Faretto",    "Batteria",     "Caricatore",   "Mouse",      "Tastiera",
    "Monitor",    "Stampante",  "Toner",        "Busta",        "Cartellina", "Evidenziatore",
    "Matita",     "Gomma",      "Temperino",    "Calcolatrice", "Agenda",     "Calendario",
    "Zaino",      "Borsa",      "Tazza",        "Bicchiere",    "Piatto",     "Forchetta",
    "Coltello",   "Tovagliolo", "Detersivo",    "Sapone",       "Spugna",     "Scopa",
    "Secchio",    "Guanti",     "Mascherina",   "Olio",         "Aceto",      "Pasta",
    "Riso",       "Farina",     "Zucchero",     "Sale",         "Vino",       "Acqua",
    "Birra",      "Succo",      "Biscotti",     "Cioccolato",   "Miele",      "Marmellata",
    "Formaggio",  "Prosciutto", "Salame",       "Tè nero",      "Camomilla",  "Tisana",
    "Vernice",    "Pennello",   "Rullo",        "Nastro",       "Silicone",   "Stucco",
    "Cemento",    "Mattone",    "Piastrella",   "Trapano",      "Punta",      "Martello",
    "Cacciavite", "Chiave",     "Pinza",        "Sega",         "Metro",      "Livella"};
constexpr std::array kWareKinds = {
    "A4 80g",      "blu",        "rossa",       "verde",       "nera",          "bianca",
    "gialla",      "a righe",    "a quadretti", "da ufficio",  "in legno",      "in acciaio",
    "in ottone",   "zincata",    "inox",        "già montato", "con cassetto",  "ecologica",
    "riciclata",   "più grande", "mini",        "maxi",        "professionale", "economica",
    "extra",       "bio",        "decaf.",      "arabica",     "di montagna",   "toscano",
    "pugliese",    "siciliano",  "emiliano",    "lucido",      "opaco",         "satinato",
    "antiscivolo", "ignifugo",   "impermeab.",  "trasparente", "colorato",      "assortito",
    "rinforzato",  "flessibile", "rigido",      "morbido",     "ricaricabile",  "monouso",
    "da esterno",  "da interno", "per bambini", "per auto",    "a batteria",    "a led",
    "alogena",     "cromata",    "verniciata",  "grezza",      "levigata",      "temprato"};
constexpr std::array kWareSizes = {
    "4x30",  "5x40",   "6x60",   "8x80",     "M6",       "M8",        "M10",       "10 mm", "12 mm",
    "20 mm", "3/4",    "250 ml", "500 ml",   "1 l",      "5 l",       "100 g",     "250 g", "500 g",
    "1 kg",  "5 kg",   "25 kg",  "conf. 10", "conf. 50", "conf. 100", "rot. 50 m", "x 6",   "x 12",
    "x 24",  "60 W",   "100 W",  "2 m",      "3 m",      "5 m",       "10 m",      "cm 30", "cm 50",
    "cm 80", "cm 120", "n. 1",   "n. 2",     "n. 3",     "n. 5",      "n. 8",      "tg. S", "tg. M",
    "tg. L", "tg. XL", "Ø 16",   "Ø 20",     "Ø 25",     "Ø 32",      "Ø 40"};

// A list's texts as the program compares them: cut where the invoice records cut them, and
// folded to capitals.
std::string CompareForm(const std::string& ansi, std::size_t cut) {
    return UpperCase1252(CutTo(ansi, cut));
}

// Ranks drawn so that rank r comes about 1/r as often as rank 1 (Zipf's law), each rank then
// standing for one item of a shuffled list: a few items often, most rarely.
class SkewedPick {
  public:
    SkewedPick(Random& r, std::size_t n) : m_items(n) {
        std::iota(m_items.begin(), m_items.end(), std::size_t{0});
        for (std::size_t i = n; i > 1; --i) std::swap(m_items[i - 1], m_items[r.Below(i)]);
    }
    std::size_t Next(Random& r) const {
        // n^u - 1 for u uniform in [0, 1) has the density 1/x over [0, n).
        const double u = static_cast<double>(r.Below(1u << 30)) / static_cast<double>(1u << 30);
        const auto rank =
            static_cast<std::size_t>(std::pow(static_cast<double>(m_items.size()), u) - 1.0);
        return m_items[std::min(rank, m_items.size() - 1)];
    }

  private:
    std::vector<std::size_t> m_items;
};

std::string Surname(Random& r) {
    std::string s = r.Chance(15) ? r.Pick(kSurnamePrefixes) : "";
    s += r.Pick(kSurnameRoots);
    s += r.Pick(kSurnameEndings);
    return s;
}

std::string FiscalCode(Random& r) {
    std::string code;
    for (int i = 0; i < 6; ++i) code += static_cast<char>('A' + r.Below(26));
    code += Digits(r, 2);
    code += "ABCDEHLMPRST"[r.Below(12)];
    code += Digits(r, 2);
    code += static_cast<char>('A' + r.Below(26));
    code += Digits(r, 3);
    code += static_cast<char>('A' + r.Below(26));
    return code;
}

const char* Title(const std::string& givenName) {
    for (const char* man : {"Luca", "Andrea", "Nicola", "Mattia", "Elia"})
        if (givenName == man) return "Sig.";
    return givenName.back() == 'a' ? "Sig.ra" : "Sig.";
}

std::vector<Article> MakeDistinctArticles(Random& r, std::size_t n, std::string& file) {
    std::vector<Article> articles;
    articles.reserve(n);
    std::unordered_set<std::string> descriptions;
    std::vector<int> perWare(kWares.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        Article a;
        std::size_t ware = 0;
        for (int tries = 0;; ++tries) {
            ware = r.Below(kWares.size());
            std::string text =
                std::string(kWares[ware]) + " " + r.Pick(kWareKinds) + " " + r.Pick(kWareSizes);
            // Past the combinations there are, a line number as in a supplier's catalogue.
            if (tries > 20) text.append(" ").append(std::to_string(i));
            a.Description = Ansi(text);
            if (descriptions
                    .insert(CompareForm(a.Description, invoice_layout::kLineDescriptionCapacity))
                    .second)
                break;
        }
        // Three letters of the ware and a running number: VIT00042.
        std::string family;
        for (char c : std::string(kWares[ware]))
            if (family.size() < 3 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                family += UpperCaseAZ(c);
        a.Code = family + FormatFloat("00000", ++perWare[ware]);
        a.Price = FormatFloat("0.00", 0.2 + static_cast<double>(r.Below(150000)) / 100.0);
        const std::size_t rate = r.Below(100);
        a.Rate = rate < 70 ? "22" : rate < 85 ? "10" : rate < 93 ? "4" : rate < 97 ? "5" : "0";
        const std::vector<std::string> fields = {a.Code, a.Description, a.Price,
                                                 a.Rate, RandomDate(r), r.Chance(3) ? "-1" : "0"};
        file += JoinQuotedFields(fields, 5) + "\r\n";
        articles.push_back(std::move(a));
    }
    return articles;
}

std::vector<Client> MakeDistinctClients(Random& r, std::size_t n, std::string& file) {
    std::vector<Client> clients;
    clients.reserve(n);
    std::unordered_set<std::string> names, codes;
    for (std::size_t i = 0; i < n; ++i) {
        Client c;
        const bool firm = r.Chance(30);
        for (int tries = 0;; ++tries) {
            if (firm) {
                c.Name.clear();
                const std::string trade = r.Chance(50) ? std::string(" ") + r.Pick(kTrades) : "";
                const std::string partner = r.Chance(20) ? " & " + Surname(r) : "";
                c.Surname = Ansi(Surname(r) + partner + trade + " " + r.Pick(kForms));
            } else {
                c.Name = r.Pick(kGivenNames);
                c.Surname = Ansi(Surname(r));
            }
            if (tries > 20) c.Surname.append(" ").append(std::to_string(i));
            if (names
                    .insert(CompareForm(c.Surname + " " + Ansi(c.Name),
                                        invoice_layout::kClientCapacity))
                    .second)
                break;
        }
        std::string code;
        do code = firm ? Digits(r, 11) : FiscalCode(r);
        while (!codes.insert(code).second);
        const std::vector<std::string> fields = {
            code,
            firm ? "Spett.le" : Title(c.Name),
            Ansi(c.Name),
            c.Surname,
            r.Chance(60) ? "tel. 0" + Digits(r, 9) : "",
            Ansi(std::string(r.Pick(kStreetNames)) + ", " + std::to_string(1 + r.Below(250))),
            Ansi(r.Pick(kTownsWithPostCode)),
            RandomDate(r),
            r.Chance(3) ? "-1" : "0"};
        file += JoinQuotedFields(fields, 8) + "\r\n";
        c.Name = Ansi(c.Name);
        clients.push_back(std::move(c));
    }
    return clients;
}

// The numbering schemes a business went through: seven digits at first, then number and year,
// then number, month and year.
int SchemeAt(std::size_t i, std::size_t n) {
    return i < n * 4 / 10 ? 0 : i < n * 7 / 10 ? 2 : 3;
}

std::string MakeSkewedInvoices(Random& r, std::size_t n, const std::vector<Article>& articles,
                               const std::vector<Client>& clients) {
    std::string file;
    file.reserve(n * kInvoiceRecordSize);
    const SkewedPick pickClient(r, clients.size());
    const SkewedPick pickArticle(r, articles.size());
    // Fewer lines are likelier: one line a quarter of the invoices, seven one in twenty.
    constexpr std::array<int, kInvoiceLineSlots> kLinesWeight = {25, 22, 18, 13, 10, 7, 5};
    const std::int64_t first = DayNumber({2015, 1, 2});
    const std::int64_t span = DayNumber({2026, 12, 15}) - first;
    for (std::size_t i = 0; i < n; ++i) {
        InvoiceRecord rec;
        rec.SetSequence(static_cast<std::int32_t>(i + 1));
        const std::int64_t step =
            n > 1 ? span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(n - 1) : 0;
        const auto day = static_cast<std::int32_t>(first + step);
        rec.SetDayNumber(day);
        rec.SetNumber(
            NextInvoiceNumber(SchemeAt(i, n), "/", i, DateFromDayNumber(day)).value_or(""));
        if (!clients.empty()) {
            const Client& c = clients[pickClient.Next(r)];
            rec.SetClient(c.Surname + " " + c.Name);
        }
        int lines = 1;
        for (int w = static_cast<int>(r.Below(100)); w >= kLinesWeight[lines - 1] && lines < 7;
             ++lines)
            w -= kLinesWeight[lines - 1];
        double taxable = 0, tax = 0;
        for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
            InvoiceLine line;
            if (slot < lines && !articles.empty()) {
                const Article& a = articles[pickArticle.Next(r)];
                line = ArticleLine(a, 1 + static_cast<int>(r.Below(r.Chance(80) ? 5 : 100)),
                                   taxable, tax);
            }
            rec.SetLine(slot, line);
        }
        AppendWithTotals(rec, taxable, tax, r, file);
    }
    return file;
}

}  // namespace

bool GenerateDataFolder(const std::string& folder, const GeneratorSizes& sizes) {
    Random r(sizes.Seed);
    std::string articlesFile, clientsFile, invoicesFile;
    Settings settings = DefaultSettings();
    if (sizes.Mode == GeneratorMode::Uniform) {
        const auto articles = MakeArticles(r, sizes.Articles, articlesFile);
        const auto clients = MakeClients(r, sizes.Clients, clientsFile);
        invoicesFile = MakeInvoices(r, sizes.Invoices, articles, clients);
        settings.Numerazione = 0;
    } else {
        const auto articles = MakeDistinctArticles(r, sizes.Articles, articlesFile);
        const auto clients = MakeDistinctClients(r, sizes.Clients, clientsFile);
        invoicesFile = MakeSkewedInvoices(r, sizes.Invoices, articles, clients);
        settings.Numerazione = static_cast<std::int16_t>(SchemeAt(sizes.Invoices, sizes.Invoices));
    }
    return WriteFileAtomically(folder + "ALIQUOTE.TXT", "22\r\n10\r\n5\r\n4\r\n0\r\n") &&
           WriteFileAtomically(folder + "ARTICOLI.TXT", articlesFile) &&
           WriteFileAtomically(folder + "CLIENTI.TXT", clientsFile) &&
           WriteFileAtomically(folder + "fatture.dat", invoicesFile) &&
           WriteSettings(folder, settings).Ok;
}
