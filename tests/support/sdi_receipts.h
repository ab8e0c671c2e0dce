#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Receipts of the exchange system (SDI) as it sends them, made by the tests after the SDI
// messages schema kept in tests/fixtures/sdi, and wrapped the ways they reach a user: signed
// in the XML, unsigned, in a CMS envelope (.p7m) made with a throw-away key, and as base64.

namespace sdi_test {

inline const char* kNamespace = "http://www.fatturapa.gov.it/sdi/messaggi/v1.0";

inline std::string SchemaPath() {
    return std::string(ZENFA_FIXTURES) + "/sdi/MessaggiTypes_v1.1.xsd";
}

// What a shell command printed, and whether it succeeded.
inline std::pair<bool, std::string> Run(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {false, "cannot run " + command};
    std::string output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    return {::pclose(pipe) == 0, output};
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What xmllint says of the receipt against the SDI schema: empty when it validates.
inline std::string SdiSchemaErrors(const std::string& xml) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("zenfa-sdi-" + std::to_string(::getpid()) + ".xml");
    WriteAll(path, xml);
    const auto [ok, output] =
        Run("xmllint --nonet --noout --schema '" + SchemaPath() + "' '" + path + "'");
    std::filesystem::remove(path);
    return ok ? std::string() : output;
}

struct ReceiptShape {
    std::string Kind = "RC";  // RC, NS, MC, NE, DT, AT
    std::string InvoiceFile = "IT01234567897_00001.xml";
    std::string SdiId = "4711";
    std::vector<std::pair<std::string, std::string>> Errors = {
        {"00423", "1.2.1.3.1 <Denominazione> non valorizzato"}};
    std::string Outcome = "EC01";  // NE
    bool Signed = true;
    std::string Namespace = kNamespace;
};

// A signature of the shape the schema asks for; its values are not a real signature of the
// message: the program does not verify them.
inline std::string SignatureElement() {
    return "<ds:Signature Id=\"Firma\"><ds:SignedInfo>"
           "<ds:CanonicalizationMethod "
           "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
           "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
           "<ds:Reference URI=\"\"><ds:Transforms><ds:Transform "
           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/></ds:Transforms>"
           "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
           "<ds:DigestValue>q1Xz9pQ2b3f0m2T6w8Yv4c1d5e7g9h0i2j4k6l8n0p8=</ds:DigestValue>"
           "</ds:Reference></ds:SignedInfo>"
           "<ds:SignatureValue>c2lnbmF0dXJlIG9mIHRoZSBleGNoYW5nZSBzeXN0ZW0=</ds:SignatureValue>"
           "<ds:KeyInfo><ds:X509Data><ds:X509Certificate>TUlJQ2VydA==</ds:X509Certificate>"
           "</ds:X509Data></ds:KeyInfo></ds:Signature>";
}

inline std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

inline std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + Escaped(text) + "</" + name + ">";
}

// The message of that kind, its elements in the schema's order.
inline std::string ReceiptXml(const ReceiptShape& s) {
    const char* root = s.Kind == "RC"   ? "RicevutaConsegna"
                       : s.Kind == "NS" ? "NotificaScarto"
                       : s.Kind == "MC" ? "NotificaMancataConsegna"
                       : s.Kind == "NE" ? "NotificaEsito"
                       : s.Kind == "DT" ? "NotificaDecorrenzaTermini"
                                        : "AttestazioneTrasmissioneFattura";
    const std::string id = Element("IdentificativoSdI", s.SdiId);
    const std::string name = Element("NomeFile", s.InvoiceFile);
    const std::string received = Element("DataOraRicezione", "2026-03-16T10:15:00.000+01:00");
    const std::string recipient =
        "<Destinatario><Codice>AAAAAA</Codice><Descrizione>Cliente</Descrizione></Destinatario>";
    const std::string message = Element("MessageId", "123456");
    std::string body;
    if (s.Kind == "RC") {
        body = id + name + received + Element("DataOraConsegna", "2026-03-16T10:20:00.000+01:00") +
               recipient + message;
    } else if (s.Kind == "NS") {
        std::string errors;
        for (const auto& [code, text] : s.Errors)
            errors +=
                "<Errore>" + Element("Codice", code) + Element("Descrizione", text) + "</Errore>";
        body = id + name + received + "<ListaErrori>" + errors + "</ListaErrori>" + message;
    } else if (s.Kind == "MC") {
        body = id + name + received +
               Element("Descrizione", "Consegna non riuscita: fattura nell'area riservata") +
               message;
    } else if (s.Kind == "NE") {
        body = id + name + "<EsitoCommittente versione=\"1.0\">" + id +
               "<RiferimentoFattura><NumeroFattura>1</NumeroFattura><AnnoFattura>2026"
               "</AnnoFattura></RiferimentoFattura>" +
               Element("Esito", s.Outcome) +
               (s.Outcome == "EC02" ? Element("Descrizione", "Importi errati") : "") +
               "</EsitoCommittente>" + message;
    } else if (s.Kind == "DT") {
        body = id + name + Element("Descrizione", "Decorsi i termini") + message;
    } else {
        body = id + name + received + recipient + message +
               Element("HashFileOriginale", "0a1b2c3d4e5f");
    }
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<types:") + root +
           " xmlns:types=\"" + s.Namespace +
           "\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" versione=\"1.0\">" + body +
           (s.Signed ? SignatureElement() : "") + "</types:" + root + ">\n";
}

// The SDI's file name for the receipt: "<invoice file>_NS_001.xml".
inline std::string ReceiptFileName(const ReceiptShape& s, int n = 1, const std::string& tail = ".xml") {
    std::string stem = s.InvoiceFile.substr(0, s.InvoiceFile.find('.'));
    char number[8];
    std::snprintf(number, sizeof number, "%03d", n);
    return stem + "_" + s.Kind + "_" + number + tail;
}

// A self-signed key and certificate made once per test process, thrown away with it.
inline const std::filesystem::path& SigningFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("zenfa-sdi-key-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto [ok, output] =
            Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                "-subj /CN=SdI-prova -days 2 -keyout '" +
                (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "'");
        if (!ok) ADD_FAILURE() << "openssl could not make a key: " << output;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("zenfa-sdi-key-" + std::to_string(::getpid())),
                                        ec);
        });
        return dir;
    }();
    return folder;
}

// bytes in a signed CMS envelope with its content, as a .p7m; DER, or PEM when pem.
inline std::string Envelope(const std::string& bytes, bool pem = false) {
    const std::filesystem::path& dir = SigningFolder();
    const std::string in = (dir / "in.xml").string(), out = (dir / "out.p7m").string();
    WriteAll(in, bytes);
    const auto [ok, output] =
        Run("openssl cms -sign -binary -nodetach -in '" + in + "' -signer '" +
            (dir / "cert.pem").string() + "' -inkey '" + (dir / "key.pem").string() +
            "' -outform " + (pem ? "PEM" : "DER") + " -out '" + out + "'");
    if (!ok) ADD_FAILURE() << "openssl cms -sign failed: " << output;
    return ReadAll(out);
}

// The same envelope detached: it carries no content.
inline std::string DetachedEnvelope(const std::string& bytes) {
    const std::filesystem::path& dir = SigningFolder();
    const std::string in = (dir / "in.xml").string(), out = (dir / "out.p7s").string();
    WriteAll(in, bytes);
    const auto [ok, output] =
        Run("openssl cms -sign -binary -in '" + in + "' -signer '" + (dir / "cert.pem").string() +
            "' -inkey '" + (dir / "key.pem").string() + "' -outform DER -out '" + out + "'");
    if (!ok) ADD_FAILURE() << "openssl cms -sign failed: " << output;
    return ReadAll(out);
}

// Base64 in lines of 64, as mail programs save an attachment.
inline std::string Base64(const std::string& bytes) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned n = (a << 16) | (b << 8) | c;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
        if ((column += 4) == 64) {
            out += "\r\n";
            column = 0;
        }
    }
    return out + "\r\n";
}

}  // namespace sdi_test
