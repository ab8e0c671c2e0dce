/*
 * Turns an invoice into the XML of an electronic invoice, or into the list of reasons why it
 * cannot be written. EInvoiceInputOf copies fields, rows and rates out of the model; BuildEInvoice
 * works on that copy in two stages, first running the checks and collecting their messages, then,
 * only if there are none, writing the elements through XmlWriter. Amounts become euro and are
 * rounded to whole cents one by one, and the totals are sums of those cents, so the figures in the
 * file agree. Texts stay Windows-1252 until XmlWriter converts them.
 */
#include "einvoice/einvoice_document.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "common/ansi_text.h"
#include "common/dates.h"
#include "common/number_format.h"
#include "common/real48.h"
#include "desk/invoice_model.h"
#include "einvoice/einvoice_codes.h"

namespace {

constexpr const char* kNamespace = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
constexpr double kStampDutyThreshold = 77.47;  // euro of lines at rate 0
constexpr long long kStampDutyCents = 200;
// The format's amounts have at most 11 digits before the point, its quantities 12.
constexpr double kAmountLimit = 1e11;
constexpr double kQuantityLimit = 1e12;

// Text lengths of the format's elements.
constexpr std::size_t kDenominazioneLength = 80;
constexpr std::size_t kNameLength = 60;  // Nome, Cognome, Indirizzo, Comune
constexpr std::size_t kDescriptionLength = 1000;
constexpr std::size_t kCausaleLength = 200;
constexpr std::size_t kReferenceLength = 100;
constexpr std::size_t kNumberLength = 20;
constexpr std::size_t kArticleCodeLength = 35;

// Windows-1252 0x80..0x9F, the characters the format refuses, as plain text.
constexpr const char* kPlainHighCharacters[32] = {
    "EUR", " ", ",", "f",  "\"", "...", "+", "+", "^", "%o", "S", "<", "OE", " ", "Z", " ",
    " ",   "'", "'", "\"", "\"", "-",   "-", "-", "~", "TM", "s", ">", "oe", " ", "z", "Y"};

bool IsBlank(char c) {
    return c == ' ';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Compares the text, not the value, and leaves the index of the first match in k. Without a match
// k equals rates.size() and must not be used as an index.
bool IsRateText(const std::vector<EInvoiceRate>& rates, const std::string& text, std::size_t& k) {
    for (k = 0; k < rates.size(); ++k)
        if (rates[k].Text == text) return true;
    return false;
}

// The exchange rate is lire for one euro: 19362.70 lire at 1936.27 are 10 euro. It is not used for
// an invoice already in euro.
double ToEuro(const EInvoiceInput& in, double amount) {
    return in.Lire ? amount / in.ExchangeRate : amount;
}

// Amounts are kept in whole cents once rounded, so that sums are exact.
long long Cents(double euro) {
    if (!(std::fabs(euro) < kAmountLimit)) return 0;  // refused as too large before it counts
    // The same rounding as the invoice shows its amounts with.
    const std::optional<double> shown = ParseNumber(FormatFloat("0.00", euro));
    // Rounds rather than truncates, because the product can fall just short in binary: 19.99 * 100
    // comes out slightly under 1999 and would lose a cent.
    return shown ? std::llround(*shown * 100) : 0;
}

std::string CentsText(long long cents) {
    // The sign is set apart because division would lose it below one euro: for -5 the whole part
    // is 0, and only the minus added at the end makes it "-0.05".
    const long long whole = std::llabs(cents);
    std::string text = std::to_string(whole / 100) + "." + std::to_string(whole % 100 / 10) +
                       std::to_string(whole % 10);
    return cents < 0 ? "-" + text : text;
}

std::string EightDecimals(double v) {
    return FormatFloat("0.00######", v);
}

std::string RateText(double rate) {
    return FormatFloat("0.00", rate);
}

std::string IsoDate(const CivilDate& d) {
    std::string text = FormatFloat("0000", d.year) + "-" + FormatFloat("00", d.month) + "-" +
                       FormatFloat("00", d.day);
    return text;
}

bool IsBasicLatin(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The document, element by element; texts come in as Windows-1252.
class XmlWriter {
  public:
    explicit XmlWriter(pugi::xml_node node) : m_node(node) {}
    // A writer is just a handle on a node, so copies passed by value write into the same document,
    // which must outlive them. Elements are appended at the end: the order of the calls is the
    // order in the file, and the format prescribes that order.
    XmlWriter Child(const char* name) { return XmlWriter(m_node.append_child(name)); }
    // Returns the same writer, so chained calls add siblings, not nested elements. An empty text
    // would still produce an element, which is why callers skip optional data themselves. pugixml
    // escapes characters such as & when saving.
    XmlWriter& Add(const char* name, std::string_view ansi) {
        m_node.append_child(name)
            .append_child(pugi::node_pcdata)
            .set_value(AnsiToUtf8(ansi).c_str());
        return *this;
    }

  private:
    pugi::xml_node m_node;
};

struct Problems {
    std::vector<std::string> lines;
    void Add(std::string text) { lines.push_back(std::move(text)); }
    void AddRow(int row, const std::string& what) {
        Add("Riga " + std::to_string(row) + ": " + what);
    }
};

// The rows as the file carries them, with what the checks found.
struct DocumentLine {
    int Row = 0;  // grid row, 1 to 7
    // Points into the input's Rows, so it is valid only while that input lives.
    const EInvoiceRow* Source = nullptr;
    std::size_t Slot = 0;
};

struct Client {
    ClientFiscalId Id;
    std::string Denominazione, Nome, Cognome;
    std::string Indirizzo;
    TownLine Town;
    std::string Nazione;
};

// Goes on after a problem so that the user sees them all at once. A missing or invalid number
// therefore still has its name, address and town checked as for a company; the half-filled client
// is not written, because BuildEInvoice stops at the first stage.
Client ReadClient(const InvoiceFields& f, Problems& problems) {
    using Kind = ClientFiscalId::Kind;
    Client c;
    c.Id = ReadClientFiscalId(f.VatCode);
    switch (c.Id.kind) {
        case Kind::Missing:
            problems.Add("Cliente: manca la partita IVA o il codice fiscale");
            break;
        case Kind::Invalid:
            problems.Add("Cliente: la partita IVA o il codice fiscale non \xE8 valido");
            break;
        default:
            break;
    }
    if (c.Id.kind == Kind::FiscalCode) {
        c.Nome = EInvoiceText(f.Name, kNameLength);
        c.Cognome = EInvoiceText(f.Surname, kNameLength);
        if (c.Nome.empty() || c.Cognome.empty())
            problems.Add("Cliente: con il codice fiscale servono nome e cognome");
    } else {
        c.Denominazione = EInvoiceText(f.Surname + " " + f.Name, kDenominazioneLength);
        if (c.Denominazione.empty()) problems.Add("Cliente: manca il nome");
    }
    c.Indirizzo = EInvoiceText(f.Address, kNameLength);
    if (c.Indirizzo.empty()) problems.Add("Cliente: manca l'indirizzo");
    if (c.Id.kind == Kind::ForeignVat) {
        c.Nazione = c.Id.Country;
        // A foreign town line is not split: it goes whole into Comune, with a fixed CAP, and the
        // province stays empty and is left out of the file.
        c.Town.CAP = "00000";
        c.Town.Comune = EInvoiceText(f.Town, kNameLength);
    } else {
        c.Nazione = "IT";
        c.Town = ReadTownLine(f.Town);
        // Shortened only after the split, since cutting the whole line first could lose the
        // province at its end.
        c.Town.Comune = EInvoiceText(c.Town.Comune, kNameLength);
        if (c.Town.CAP.empty()) problems.Add("Cliente: nella citt\xE0 manca il CAP di 5 cifre");
    }
    if (c.Town.Comune.empty()) problems.Add("Cliente: nella citt\xE0 manca il comune");
    return c;
}

void WriteSeller(XmlWriter header, const FatturaElettronicaSettings& s) {
    XmlWriter seller = header.Child("CedentePrestatore");
    XmlWriter data = seller.Child("DatiAnagrafici");
    data.Child("IdFiscaleIVA").Add("IdPaese", "IT").Add("IdCodice", s.PartitaIva);
    if (!s.CodiceFiscale.empty()) data.Add("CodiceFiscale", s.CodiceFiscale);
    data.Child("Anagrafica")
        .Add("Denominazione", EInvoiceText(s.Denominazione, kDenominazioneLength));
    data.Add("RegimeFiscale", s.RegimeFiscale);
    XmlWriter seat = seller.Child("Sede");
    seat.Add("Indirizzo", EInvoiceText(s.Indirizzo, kNameLength)).Add("CAP", s.CAP);
    seat.Add("Comune", EInvoiceText(s.Comune, kNameLength));
    if (!s.Provincia.empty()) seat.Add("Provincia", s.Provincia);
    seat.Add("Nazione", s.Nazione);
}

// Chooses by the same kind as ReadClient did, so the names written are the ones it filled: Nome
// and Cognome with a fiscal code, Denominazione with a VAT number. The two tests must change
// together.
void WriteClient(XmlWriter header, const Client& c) {
    XmlWriter client = header.Child("CessionarioCommittente");
    XmlWriter data = client.Child("DatiAnagrafici");
    if (c.Id.kind == ClientFiscalId::Kind::FiscalCode) {
        data.Add("CodiceFiscale", c.Id.Code);
        data.Child("Anagrafica").Add("Nome", c.Nome).Add("Cognome", c.Cognome);
    } else {
        data.Child("IdFiscaleIVA").Add("IdPaese", c.Id.Country).Add("IdCodice", c.Id.Code);
        data.Child("Anagrafica").Add("Denominazione", c.Denominazione);
    }
    XmlWriter seat = client.Child("Sede");
    seat.Add("Indirizzo", c.Indirizzo).Add("CAP", c.Town.CAP).Add("Comune", c.Town.Comune);
    if (!c.Town.Provincia.empty()) seat.Add("Provincia", c.Town.Provincia);
    seat.Add("Nazione", c.Nazione);
}

}  // namespace

std::string EInvoiceText(std::string_view ansi, std::size_t maxLength) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        // Read as unsigned because a plain char may be signed, and then no byte would reach 0x80
        // and be looked up in the table.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F)
            out += kPlainHighCharacters[c - 0x80];
        else if (c < 0x20 || c == 0x7F)
            out += ' ';
        else
            out += ch;
    }
    std::string_view text = Trimmed(out);
    // Cut after the replacements, since one byte may have become three characters, and before the
    // conversion to UTF-8, so the limit counts characters, not bytes. The second trim drops a
    // blank left at the cut: "Rossi Mario" cut at 6 gives "Rossi".
    return std::string(Trimmed(text.substr(0, maxLength)));
}

EInvoiceInput EInvoiceInputOf(const InvoiceModel& model, const InvoiceFields& fields,
                              const std::vector<std::string>& vatRateTable, bool lire,
                              double exchangeRate, std::int32_t sequence, const Recipient& to) {
    EInvoiceInput in;
    in.Fields = fields;
    const TextGrid& grid = model.Lines();
    // Blank rows are copied too: BuildEInvoice works out the grid row from the position in Rows,
    // so leaving one out would put wrong row numbers in the messages.
    for (int row = kFirstLineRow; row <= kLastLineRow; ++row) {
        const LineValues& v = model.Line(row);
        in.Rows.push_back({grid.Cell(kColQuantity, row), grid.Cell(kColCode, row),
                           grid.Cell(kColDescription, row), grid.Cell(kColPrice, row),
                           grid.Cell(kColVat, row), v.Quantity, v.Price, v.Amount});
    }
    // Entry k of the table belongs to slot k of the model, and entries beyond the model's slots
    // are ignored.
    const std::size_t rates = std::min<std::size_t>(vatRateTable.size(), kVatRateSlots);
    for (std::size_t k = 0; k < rates; ++k) {
        const VatSlot& slot = model.Vat().Slots[k];
        in.Rates.push_back({vatRateTable[k], slot.Rate, slot.Taxable, slot.Tax});
    }
    in.DownPayment = model.Totals().DownPayment;
    in.Lire = lire;
    in.ExchangeRate = exchangeRate;
    in.Sequence = sequence;
    in.To = to;
    return in;
}

// Writes the number in base 36, padded with zeros to at least five characters: 1000 is 27 * 36 +
// 28, so it gives "000RS". Zero and negative numbers give "00000". From 60466176 on the text has
// six characters.
std::string EInvoiceProgressive(std::int32_t sequence) {
    constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uint32_t n = sequence > 0 ? static_cast<std::uint32_t>(sequence) : 0;
    std::string text;
    do {
        text.insert(text.begin(), kDigits[n % 36]);
        n /= 36;
    } while (n > 0);
    if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
    return text;
}

// Uses the same progressive text as ProgressivoInvio inside the file, so both need the same
// sequence. The number is taken as given, without trimming.
std::string EInvoiceFileName(const std::string& partitaIva, std::int32_t sequence) {
    return "IT" + partitaIva + "_" + EInvoiceProgressive(sequence) + ".xml";
}

EInvoiceDocument BuildEInvoice(const EInvoiceInput& in, const FatturaElettronicaSettings& given) {
    Problems problems;
    const FatturaElettronicaSettings seller = TidiedEInvoiceSettings(given);
    for (const std::string& p : EInvoiceSettingsProblems(seller, true))
        problems.Add("Impostazioni, " + p);

    const std::string number = EInvoiceText(in.Fields.Number, kNumberLength);
    if (number.empty())
        problems.Add("Numero della fattura: manca");
    else if (!IsBasicLatin(number))
        problems.Add("Numero della fattura: lettere accentate o segni speciali");
    const CivilDate date = DateFromDayNumber(DateTextToDayNumber(in.Fields.Date));
    if (date.year == 0)
        problems.Add("Data della fattura: non valida");
    else if (date.year < 1970)
        problems.Add("Data della fattura: anteriore al 1970");

    const Client client = ReadClient(in.Fields, problems);
    const bool foreign = client.Id.kind == ClientFiscalId::Kind::ForeignVat;
    const Recipient to = foreign ? Recipient{kForeignRecipientCode, ""} : in.To;
    if (!IsValidCodiceDestinatario(to.Code))
        problems.Add("Cliente: il codice destinatario non \xE8 valido");
    // The PEC counts only with the code of no channel; with another code it is neither checked nor
    // written.
    const bool withPec = to.Code == kAnyRecipientCode && !to.Pec.empty();
    if (withPec && !IsValidPec(to.Pec)) problems.Add("Cliente: l'indirizzo PEC non \xE8 valido");

    // Lines in use are the rows with a rate of the table; rows with a description alone are
    // the invoice's notes.
    std::vector<DocumentLine> lines;
    std::vector<std::string> notes;
    std::vector<bool> slotUsed(in.Rates.size(), false);
    bool tooLarge = false;
    for (std::size_t i = 0; i < in.Rows.size(); ++i) {
        const EInvoiceRow& r = in.Rows[i];
        const int row = static_cast<int>(i) + kFirstLineRow;
        std::size_t slot = 0;
        if (IsRateText(in.Rates, r.Rate, slot)) {
            lines.push_back({row, &r, slot});
            slotUsed[slot] = true;
            if (EInvoiceText(r.Description, kDescriptionLength).empty())
                problems.AddRow(row, "manca la descrizione");
            tooLarge |= std::fabs(ToEuro(in, r.Amount)) >= kAmountLimit ||
                        std::fabs(ToEuro(in, r.PriceValue)) >= kAmountLimit ||
                        r.QuantityValue >= kQuantityLimit;
            continue;
        }
        const std::string note = EInvoiceText(r.Description, kCausaleLength);
        if (!note.empty()) notes.push_back(note);
        // The VAT summary matches rates by value: "20.0" counts at 20 there, yet the line is
        // not one of the invoice's lines, and the file's sums would not hold.
        const std::optional<double> value = ParseNumber(r.Rate);
        if (!value || r.Amount == 0) continue;
        // Rounded to the precision of the model's own numbers, because the comparison below is for
        // exact equality and a rate with no exact binary form could otherwise miss its match.
        const double rate = RoundToReal48(*value);
        if (std::any_of(in.Rates.begin(), in.Rates.end(),
                        [rate](const EInvoiceRate& t) { return t.Rate == rate; }))
            problems.AddRow(row, "l'aliquota \"" + r.Rate +
                                     "\" non \xE8 scritta come nella tabella delle aliquote");
    }
    if (lines.empty()) problems.Add("Nessuna riga con un'aliquota della tabella");
    for (std::size_t k = 0; k < in.Rates.size(); ++k) {
        if (!slotUsed[k]) continue;
        const double rate = in.Rates[k].Rate;
        const auto same = std::count_if(in.Rates.begin(), in.Rates.end(),
                                        [rate](const EInvoiceRate& t) { return t.Rate == rate; });
        // The count includes the rate itself, so 1 is normal. With two equal rates the file would
        // carry two summaries for the same rate.
        if (same > 1)
            problems.Add("Aliquota " + in.Rates[k].Text +
                         ": ripetuta nella tabella delle aliquote");
        // RateText writes two decimals, so a third would be lost: 5.5 gives 550 on both sides and
        // passes, while 5.125 gives 512.5 against a whole number and is refused. The tolerance
        // absorbs binary error.
        if (std::fabs(Cents(rate) - rate * 100) > 1e-6)
            problems.Add("Aliquota " + in.Rates[k].Text + ": al massimo 2 decimali");
        tooLarge |= std::fabs(ToEuro(in, in.Rates[k].Taxable)) >= kAmountLimit;
    }
    // Written as a negated less-than so that a NaN, such as 0 / 0 from a zero exchange rate, is
    // refused too; a plain >= would let it through.
    tooLarge |= !(std::fabs(ToEuro(in, in.DownPayment)) < kAmountLimit);
    if (tooLarge) problems.Add("Importi troppo grandi per la fattura elettronica");

    // Adds amounts already rounded, the same ones the summaries carry. A taxable 10.004 with tax
    // 2.204 counts as 10.00 + 2.20 = 12.20, where rounding the sum would give 12.21 and disagree
    // with the summary.
    long long totalCents = 0;
    long long zeroRateCents = 0;
    for (std::size_t k = 0; k < in.Rates.size(); ++k) {
        if (!slotUsed[k]) continue;
        const long long taxable = Cents(ToEuro(in, in.Rates[k].Taxable));
        totalCents += taxable + Cents(ToEuro(in, in.Rates[k].Tax));
        if (in.Rates[k].Rate == 0) zeroRateCents += taxable;
    }
    // Without lines, or with amounts that Cents turned into 0 for their size, the total means
    // nothing, and this message would only add to the one already given.
    if (!lines.empty() && totalCents <= 0 && !tooLarge)
        problems.Add("Totale della fattura: deve essere maggiore di zero");
    if (!problems.lines.empty()) return {"", problems.lines};

    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node rootNode = doc.append_child("p:FatturaElettronica");
    rootNode.append_attribute("versione") = "FPR12";
    rootNode.append_attribute("xmlns:p") = kNamespace;
    XmlWriter root(rootNode);

    XmlWriter header = root.Child("FatturaElettronicaHeader");
    XmlWriter transmission = header.Child("DatiTrasmissione");
    transmission.Child("IdTrasmittente").Add("IdPaese", "IT").Add("IdCodice", seller.PartitaIva);
    transmission.Add("ProgressivoInvio", EInvoiceProgressive(in.Sequence));
    transmission.Add("FormatoTrasmissione", "FPR12").Add("CodiceDestinatario", to.Code);
    // The PEC is an alternative to a channel code, so it goes only with the code of no channel.
    if (withPec) transmission.Add("PECDestinatario", to.Pec);
    WriteSeller(header, seller);
    WriteClient(header, client);

    XmlWriter body = root.Child("FatturaElettronicaBody");
    XmlWriter document = body.Child("DatiGenerali").Child("DatiGeneraliDocumento");
    document.Add("TipoDocumento", "TD01").Add("Divisa", "EUR");
    document.Add("Data", IsoDate(date)).Add("Numero", number);
    // Compared in cents and strictly: 77.47 at rate 0 carries no duty, 77.48 does. Only the
    // taxable amounts at rate 0 count, not the whole invoice.
    const bool stampDuty = zeroRateCents > std::llround(kStampDutyThreshold * 100) &&
                           !NaturaFreeOfStampDuty(seller.Natura);
    // The duty is only declared here; it is not added to the document's total or to the amount to
    // pay.
    if (stampDuty)
        document.Child("DatiBollo")
            .Add("BolloVirtuale", "SI")
            .Add("ImportoBollo", CentsText(kStampDutyCents));
    document.Add("ImportoTotaleDocumento", CentsText(totalCents));
    for (const std::string& note : notes) document.Add("Causale", note);

    XmlWriter goods = body.Child("DatiBeniServizi");
    int lineNumber = 0;
    for (const DocumentLine& l : lines) {
        const EInvoiceRow& r = *l.Source;
        const double rate = in.Rates[l.Slot].Rate;
        XmlWriter line = goods.Child("DettaglioLinee");
        line.Add("NumeroLinea", std::to_string(++lineNumber));
        const std::string code = EInvoiceText(r.Code, kArticleCodeLength);
        if (!code.empty())
            line.Child("CodiceArticolo").Add("CodiceTipo", "INTERNO").Add("CodiceValore", code);
        line.Add("Descrizione", EInvoiceText(r.Description, kDescriptionLength));
        const std::string amount = CentsText(Cents(ToEuro(in, r.Amount)));
        // The model's quantity and price stand behind the amount only while the quantity cell
        // still reads as that quantity; otherwise the amount is a single unit's price.
        const std::optional<double> quantity = ParseNumber(r.Quantity);
        if (quantity && *quantity > 0 && r.Amount > 0 &&
            RoundToReal48(*quantity) == r.QuantityValue) {
            line.Add("Quantita", EightDecimals(r.QuantityValue));
            // Keeps up to eight decimals because a price from lire rarely ends at the cent: 1000
            // lire at 1936.27 are about 0.516457 euro. Rounded to 0.52, a hundred pieces would
            // make 52.00 instead of 51.65.
            line.Add("PrezzoUnitario", EightDecimals(ToEuro(in, r.PriceValue)));
        } else {
            line.Add("PrezzoUnitario", amount);
        }
        line.Add("PrezzoTotale", amount).Add("AliquotaIVA", RateText(rate));
        if (rate == 0) line.Add("Natura", seller.Natura);
    }
    for (std::size_t k = 0; k < in.Rates.size(); ++k) {
        if (!slotUsed[k]) continue;
        const EInvoiceRate& rate = in.Rates[k];
        XmlWriter summary = goods.Child("DatiRiepilogo");
        summary.Add("AliquotaIVA", RateText(rate.Rate));
        if (rate.Rate == 0) summary.Add("Natura", seller.Natura);
        // Same conversion and rounding as in the total above; changing one without the other would
        // make the summaries and ImportoTotaleDocumento disagree.
        summary.Add("ImponibileImporto", CentsText(Cents(ToEuro(in, rate.Taxable))));
        summary.Add("Imposta", CentsText(Cents(ToEuro(in, rate.Tax))));
        summary.Add("EsigibilitaIVA", "I");
        if (rate.Rate == 0)
            summary.Add("RiferimentoNormativo",
                        EInvoiceText(seller.RiferimentoNormativo, kReferenceLength));
    }

    const long long netCents = totalCents - Cents(ToEuro(in, in.DownPayment));
    // The down payment lowers only the amount to pay, not the document's total. When it covers the
    // whole invoice there is nothing left to pay, and the payment section is left out.
    if (netCents > 0) {
        XmlWriter payment = body.Child("DatiPagamento");
        payment.Add("CondizioniPagamento", "TP02");
        XmlWriter detail = payment.Child("DettaglioPagamento");
        detail.Add("ModalitaPagamento", seller.ModalitaPagamento);
        detail.Add("ImportoPagamento", CentsText(netCents));
        if (!seller.IBAN.empty()) detail.Add("IBAN", seller.IBAN);
    }

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    // An empty list of problems is what marks success; on failure the XML is the empty one.
    return {out.str(), {}};
}
