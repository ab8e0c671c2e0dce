#include "core/einvoice/sdi_receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sdi_receipts.h"

namespace {

using Outcome = ReceiptReading::Outcome;
using sdi_test::ReceiptShape;

struct KindCase {
    const char* kind;
    const char* outcome;  // NE only
    ReceiptKind expected;
    const char* ns;
};

const KindCase kKindCases[] = {
    {"RC", "", ReceiptKind::Delivered, sdi_test::kNamespace},
    {"NS", "", ReceiptKind::Rejected, sdi_test::kNamespace},
    {"MC", "", ReceiptKind::NotDelivered, sdi_test::kNamespace},
    {"NE", "EC01", ReceiptKind::Outcome, sdi_test::kNamespace},
    {"NE", "EC02", ReceiptKind::Outcome, sdi_test::kNamespace},
    {"DT", "", ReceiptKind::TermsLapsed, sdi_test::kNamespace},
    {"AT", "", ReceiptKind::Attested, sdi_test::kNamespace},
    // The messages about invoices between private parties.
    {"NS", "", ReceiptKind::Rejected,
     "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fattura/messaggi/v1.0"},
};

ReceiptReading Read(const std::string& bytes, bool p7m = false) {
    return ReadReceipt(bytes, p7m);
}

}  // namespace

TEST(SdiReceipt, EveryKindFollowsTheSchemaAndIsReadHoweverItIsWrapped) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.outcome + " " + c.ns);
        ReceiptShape shape;
        shape.Kind = c.kind;
        shape.Outcome = c.outcome;
        shape.Namespace = c.ns;
        shape.Errors = {{"00423", "Denominazione non valorizzata \xC3\xA8"},
                       {"00400", "Riepilogo errato"}};
        const std::string signedXml = sdi_test::ReceiptXml(shape);
        if (shape.Namespace == sdi_test::kNamespace) {
            EXPECT_EQ(sdi_test::SdiSchemaErrors(signedXml), "");
        }
        shape.Signed = false;
        const std::string unsignedXml = sdi_test::ReceiptXml(shape);
        const std::string der = sdi_test::Envelope(signedXml);

        struct Wrapping {
            const char* name;
            std::string bytes;
            bool p7m;
        };
        const Wrapping wrappings[] = {
            {"signed XML", signedXml, false},
            {"unsigned XML", unsignedXml, false},
            {"XML with a byte-order mark", "\xEF\xBB\xBF" + signedXml, false},
            {"DER envelope", der, true},
            {"PEM envelope", sdi_test::Envelope(signedXml, true), true},
            {"base64 of the envelope", sdi_test::Base64(der), true},
            {"base64 named as plain text", sdi_test::Base64(der), false},
        };
        for (const Wrapping& w : wrappings) {
            SCOPED_TRACE(w.name);
            const ReceiptReading r = Read(w.bytes, w.p7m);
            ASSERT_EQ(r.outcome, Outcome::Read);
            EXPECT_EQ(r.receipt.Kind, c.expected);
            EXPECT_EQ(r.receipt.InvoiceFile, "IT01234567897_00001.xml");
            EXPECT_EQ(r.receipt.SdiId, "4711");
            EXPECT_EQ(r.receipt.Outcome, c.outcome);
            if (c.expected == ReceiptKind::Rejected) {
                const std::vector<ReceiptError> errors = {
                    {"00423", "Denominazione non valorizzata \xE8"},  // Windows-1252
                    {"00400", "Riepilogo errato"}};
                EXPECT_EQ(r.receipt.Errors, errors);
            } else {
                EXPECT_TRUE(r.receipt.Errors.empty());
            }
        }
    }
}

TEST(SdiReceipt, WhatIsNotAReceiptSaysWhy) {
    ReceiptShape ns;
    ns.Kind = "NS";
    const std::string good = sdi_test::ReceiptXml(ns);
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    ReceiptShape ne;
    ne.Kind = "NE";
    ne.Outcome = "EC09";
    ReceiptShape plain;
    plain.Signed = false;
    const std::string der = sdi_test::Envelope(good);

    struct Case {
        const char* name;
        std::string bytes;
        bool p7m;
        Outcome expected;
    };
    const Case cases[] = {
        {"empty", "", false, Outcome::NotReceipt},
        {"plain text", "ricevuta consegnata", false, Outcome::NotReceipt},
        {"cut short", good.substr(0, good.size() / 2), false, Outcome::NotReceipt},
        {"an invoice, not a receipt",
         "<p:FatturaElettronica xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/"
         "fatture/v1.2\" versione=\"FPR12\"/>",
         false, Outcome::NotReceipt},
        {"another namespace", replaced(sdi_test::kNamespace, "http://example.com/sdi"), false,
         Outcome::NotReceipt},
        {"no NomeFile", replaced("<NomeFile>IT01234567897_00001.xml</NomeFile>", ""), false,
         Outcome::NotReceipt},
        {"a NomeFile that leaves the folder",
         replaced("IT01234567897_00001.xml", "../../ZENFA.INI"), false, Outcome::NotReceipt},
        {"an outcome of no meaning", sdi_test::ReceiptXml(ne), false, Outcome::NotReceipt},
        {"a .p7m that is no envelope", "\x30\x82\x01\x00garbage", true, Outcome::NotEnvelope},
        {"DER cut short", der.substr(0, der.size() / 2), true, Outcome::NotEnvelope},
        {"an envelope without its content", sdi_test::DetachedEnvelope(good), true,
         Outcome::NotEnvelope},
        {"base64 of no envelope", sdi_test::Base64("not an envelope at all"), true,
         Outcome::NotEnvelope},
        {"an envelope of something else", sdi_test::Envelope("%PDF-1.4 ..."), true,
         Outcome::NotReceipt},
        {"too large", std::string(kMaxReceiptBytes + 1, ' '), false, Outcome::TooLarge},
        // Saved unwrapped under its envelope's name: still the receipt.
        {"plain XML named .p7m", sdi_test::ReceiptXml(plain), true, Outcome::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes, c.p7m).outcome, c.expected);
    }
}

TEST(SdiReceipt, NoEntityIsDefinedOrFetched) {
    ReceiptShape shape;
    shape.InvoiceFile = "&outside;";
    std::string xml = sdi_test::ReceiptXml(shape);
    const std::string declaration =
        "<!DOCTYPE r [<!ENTITY outside SYSTEM \"file:///etc/hostname\">"
        "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    xml.insert(xml.find('\n') + 1, declaration);
    const ReceiptReading r = Read(xml);
    ASSERT_EQ(r.outcome, Outcome::Read);
    EXPECT_EQ(r.receipt.InvoiceFile, "&outside;");

    shape.InvoiceFile = "&c;";
    xml = sdi_test::ReceiptXml(shape);
    xml.insert(xml.find('\n') + 1, declaration);
    EXPECT_EQ(Read(xml).receipt.InvoiceFile, "&c;");
}

TEST(SdiReceipt, FileNamesSayTheirKind) {
    EXPECT_EQ(ReceiptKindInFileName("IT01234567897_00001_NS_001.xml"), ReceiptKind::Rejected);
    EXPECT_EQ(ReceiptKindInFileName("it01234567897_00001_rc_002.xml.p7m"), ReceiptKind::Delivered);
    EXPECT_EQ(ReceiptKindInFileName("IT01234567897_00001.xml"), std::nullopt);
    EXPECT_EQ(ReceiptKindInFileName("IT01234567897_00001_MT_001.xml"), std::nullopt);
}
