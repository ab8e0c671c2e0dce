#include "core/einvoice/accountant_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/common/ansi_text.h"
#include "core/einvoice/einvoice_file.h"
#include "core/einvoice/einvoice_resend.h"
#include "core/einvoice/sdi_receipt_folder.h"
#include "core/masterdata/quoted_fields.h"
#include "core/summary/summary_filters.h"
#include "support/sdi_receipts.h"
#include "support/temp_folder.h"
#include "support/typed_einvoice.h"

namespace {

using typed_einvoice::Typed;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The summary's amount "1'234.50" as the register writes it.
std::string AsRegisterAmount(std::string shown) {
    std::erase(shown, '\'');
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown.front() == ',' ? "0" + shown : shown;
}

// What Python's zipfile finds in the archive: its names, and the register read back by
// Python's csv module, fields joined by \x1f and rows by \x1e.
struct Unzipped {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    bool bom = false;
};
Unzipped Unzip(const std::string& zip) {
    const std::string script =
        "import csv, io, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "raw = z.read('registro.csv')\n"
        "rows = list(csv.reader(io.StringIO(raw.decode('utf-8-sig'), newline=''), delimiter=';'))\n"
        "out = '\\x1d'.join(z.namelist()) + '\\x1c' + ('1' if raw.startswith(b'\\xef\\xbb\\xbf') "
        "else '0') + '\\x1c' + '\\x1e'.join('\\x1f'.join(r) for r in rows)\n"
        "sys.stdout.buffer.write(out.encode('utf-8'))\n";
    const std::string scriptPath = zip + ".py";
    sdi_test::WriteAll(scriptPath, script);
    const auto [ok, output] = sdi_test::Run("python3 '" + scriptPath + "' '" + zip + "'");
    EXPECT_TRUE(ok) << output;
    Unzipped u;
    const std::vector<std::string> parts = Split(output, '\x1c');
    if (parts.size() != 3) return u;
    u.names = Split(parts[0], '\x1d');
    u.bom = parts[1] == "1";
    for (const std::string& row : Split(parts[2], '\x1e')) u.rows.push_back(Split(row, '\x1f'));
    return u;
}

std::string RateText(const std::string& xml, const char* rate, const char* what) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    for (const pugi::xpath_node& n : doc.select_nodes("//DatiRiepilogo"))
        if (std::string(n.node().child_value("AliquotaIVA")) == rate) {
            std::string v = n.node().child_value(what);
            std::replace(v.begin(), v.end(), '.', ',');
            return v;
        }
    return "";
}

}  // namespace

TEST(AccountantExport, AmountsTakeADecimalCommaAndNoThousands) {
    const std::pair<double, const char*> cases[] = {{0, "0,00"},
                                                    {1234.5, "1234,50"},
                                                    {-3, "-3,00"},
                                                    {1e6 + 0.126, "1000000,13"},
                                                    {-0.004, "0,00"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(CsvAmount(value), text) << value;
}

TEST(AccountantExport, TheRegisterQuotesWhatASpreadsheetWouldSplit) {
    RegisterRow row;
    row.Number = "7";
    row.Date = "01-02-2026";
    row.Kind = "TD01";
    row.Client = "Bar \"Sole\"; caff\xE8";
    row.Rates = {{22, "", 100, 22}, {0, "N2.2", 10, 0}};
    row.Total = 132;
    row.NetToPay = 132;
    const std::string csv = RegisterCsv({row});
    EXPECT_EQ(csv,
              "\xEF\xBB\xBFNumero;Data;Tipo;Cliente;P. IVA o Cod. Fis.;Imponibile 22%;Imposta 22%;"
              "Imponibile 0% N2.2;Imposta 0% N2.2;Totale;Netto a pagare;Stato;File\r\n"
              "7;01/02/2026;TD01;\"Bar \"\"Sole\"\"; caff\xC3\xA8\";;100,00;22,00;10,00;0,00;"
              "132,00;132,00;;\r\n");
}

TEST(AccountantExport, TheZipHoldsTheFilesReceiptsPdfsAndARegisterOfTheSummarysAmounts) {
    TempFolder dir;
    const FatturaElettronicaSettings seller = typed_einvoice::Seller();
    InvoiceFields withQuote = typed_einvoice::Client("1/2026", "15-03-2026");
    withQuote.Surname = "BAR \"SOLE\"; CAFF\xC8";
    const Typed first({{"2", "V1", "Vite inox", "10.5", "22"}, {"1", "", "Libro", "19.99", "4"}},
                      withQuote, 1);
    const Typed second({{"3", "", "Chiodi", "1.25", "10"}},
                       typed_einvoice::Client("2/2026", "16-03-2026"), 2, "1");
    const Typed third({{"1", "", "Carta", "5", "22"}},
                      typed_einvoice::Client("3/2026", "17-03-2026"), 3);
    for (const Typed* t : {&first, &second})
        ASSERT_EQ(typed_einvoice::WriteIssued(dir.Folder(), t->Input(), seller).outcome,
                  EInvoiceWriteResult::Outcome::Written);
    // The first was rejected and sent again; both went through in the end.
    const std::string resent = "IT01234567897_ZZZZZ.xml";
    EInvoiceInput again = first.Input();
    again.Sequence = 60466175;
    ASSERT_EQ(typed_einvoice::WriteIssued(dir.Folder(), again, seller).outcome,
              EInvoiceWriteResult::Outcome::Written);
    std::filesystem::create_directories(dir.Path("FatturePA/Ricevute"));
    sdi_test::ReceiptShape ns;
    ns.Kind = "NS";
    sdi_test::ReceiptShape rc;
    rc.InvoiceFile = resent;
    sdi_test::ReceiptShape rc2;
    rc2.InvoiceFile = "IT01234567897_00002.xml";
    rc2.SdiId = "5";
    for (const sdi_test::ReceiptShape* s : {&ns, &rc, &rc2})
        dir.Write("FatturePA/Ricevute/" + sdi_test::ReceiptFileName(*s), sdi_test::ReceiptXml(*s));
    dir.Write("Fattura 1-2026.pdf", "%PDF-1.4 prima");
    dir.Write("Fattura 1-2026 (2).pdf", "%PDF-1.4 ristampa");

    ReceiptFolder folder(dir.Folder());
    folder.Load();
    ASSERT_EQ(folder.Scan(4102444800).Read, 3u);
    folder.Book().AddResend("IT01234567897_00001.xml", resent, "16-03-2026");
    const InvoiceExchange exchange(folder.Book(), InvoiceFolderOf(dir.Folder()), seller.PartitaIva);
    InvoiceRecords records;
    for (const Typed* t : {&first, &second, &third}) records.push_back(t->Record());
    const std::vector<std::string> clients = {JoinQuotedFields(
        {"RSSMRA80A01H501U", "", "S.p.A.", "ROSSI", "", "Via", "Roma", "", "0"}, kClientHigh)};

    const ExportPlan plan = PlanExport(exchange, records, {0, 1, 2}, dir.Folder(), clients);
    const std::string zip = dir.Path("consegna.zip");
    ASSERT_TRUE(WriteExportZip(zip, plan, RegisterCsv(plan.Rows)));

    const Unzipped u = Unzip(zip);
    const std::set<std::string> names(u.names.begin(), u.names.end());
    EXPECT_EQ(names, (std::set<std::string>{
                         "registro.csv", "FatturePA/IT01234567897_00001.xml",
                         "FatturePA/IT01234567897_ZZZZZ.xml", "FatturePA/IT01234567897_00002.xml",
                         "FatturePA/Ricevute/IT01234567897_00001_NS_001.xml",
                         "FatturePA/Ricevute/IT01234567897_ZZZZZ_RC_001.xml",
                         "FatturePA/Ricevute/IT01234567897_00002_RC_001.xml",
                         "PDF/Fattura 1-2026.pdf", "PDF/Fattura 1-2026 (2).pdf"}));
    EXPECT_TRUE(u.bom);
    ASSERT_EQ(u.rows.size(), 4u);  // the header and three invoices
    const std::vector<std::string> header = {
        "Numero",         "Data",        "Tipo",           "Cliente",     "P. IVA o Cod. Fis.",
        "Imponibile 22%", "Imposta 22%", "Imponibile 10%", "Imposta 10%", "Imponibile 4%",
        "Imposta 4%",     "Totale",      "Netto a pagare", "Stato",       "File"};
    EXPECT_EQ(u.rows[0], header);

    const std::string firstXml = dir.Read("FatturePA/" + resent);
    const std::string secondXml = dir.Read("FatturePA/IT01234567897_00002.xml");
    const std::vector<std::vector<std::string>> expected = {
        {"1/2026", "15/03/2026", "TD01", AnsiToUtf8(records[0].Client()), "12345678903",
         RateText(firstXml, "22.00", "ImponibileImporto"), RateText(firstXml, "22.00", "Imposta"),
         "", "", RateText(firstXml, "4.00", "ImponibileImporto"),
         RateText(firstXml, "4.00", "Imposta"), "", "", "Consegnata", resent},
        {"2/2026", "16/03/2026", "TD01", "ROSSI S.p.A.", "12345678903", "", "",
         RateText(secondXml, "10.00", "ImponibileImporto"), RateText(secondXml, "10.00", "Imposta"),
         "", "", "", "", "Consegnata", "IT01234567897_00002.xml"},
        // No electronic invoice: the client's code from the list, no rates, no state.
        {"3/2026", "17/03/2026", "TD01", "ROSSI S.p.A.", "RSSMRA80A01H501U", "", "", "", "", "", "",
         "", "", "", ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> want = expected[i];
        // Totale and Netto are the summary's, cell by cell.
        want[11] = AsRegisterAmount(SummaryCellText(records[i], 5));
        want[12] = AsRegisterAmount(SummaryCellText(records[i], 7));
        EXPECT_EQ(u.rows[i + 1], want);
    }
    EXPECT_EQ(u.rows[2][12], "3,13");  // 3 x 1.25 + 10 %, less 1 paid ahead
}

TEST(AccountantExport, AZipThatCannotBeWrittenLeavesNothingBehind) {
    TempFolder dir;
    EXPECT_FALSE(WriteExportZip(dir.Path("manca/consegna.zip"), {}, RegisterCsv({})));
    dir.Write("consegna.zip", "la consegna di prima");
    ExportPlan plan;
    plan.Files.push_back({"FatturePA/a.xml", dir.Path("sparito.xml")});  // gone meanwhile
    ASSERT_EQ(::mkfifo(dir.Path("tubo.pdf").c_str(), 0600), 0);          // would never end
    plan.Files.push_back({"PDF/tubo.pdf", dir.Path("tubo.pdf")});
    EXPECT_TRUE(WriteExportZip(dir.Path("consegna.zip"), plan, RegisterCsv({})));
    const Unzipped u = Unzip(dir.Path("consegna.zip"));
    EXPECT_EQ(u.names, std::vector<std::string>{"registro.csv"});
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Dir())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 3u);  // the ZIP, the pipe and the test's script: no temporary is left
}
