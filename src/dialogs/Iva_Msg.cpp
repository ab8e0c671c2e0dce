#include "dialogs/Iva_Msg.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QHideEvent>
#include <QShowEvent>
#include <QStyle>

#include "common/atomic_file.h"
#include "common/data_folder.h"
#include "common/number_format.h"
#include "common/qt_hourglass.h"
#include "common/qt_text.h"
#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "dialogs/dialoghi.h"
#include "dialogs/qt_window_place.h"
#include "dialogs/system_figures.h"
#include "masterdata/list_files.h"
#include "masterdata/vat_rates.h"
#include "settings/Iva_Opz.h"
#include "settings/settings_file.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 232;

QCheckBox* AddBox(QGroupBox* group, const char* caption, int top) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), group);
    box->setGeometry(12, top, 130, 20);
    return box;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top, int width = 80) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 18);
    return label;
}

// The program has no icon file: a sheet with its lines of figures, as an invoice looks.
QPixmap ProgramIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygon({QPoint(5, 1), QPoint(21, 1), QPoint(27, 7), QPoint(27, 30), QPoint(5, 30)}));
    p.drawPolyline(QPolygon({QPoint(21, 1), QPoint(21, 7), QPoint(27, 7)}));
    p.setPen(QColor(0x00, 0x00, 0x80));
    for (int y = 11; y <= 23; y += 4) p.drawLine(9, y, 23, y);
    p.fillRect(15, 25, 9, 3, QColor(0x00, 0x80, 0x00));
    return pixmap;
}

void ShowListMessages(const std::vector<ListFileMessage>& messages) {
    for (const auto& m : messages)
        ShowDialog(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading), FromAnsi(m.Message),
                   "");
}

void ShowFileError(const std::string& caption, const std::string& fileName, const char* message) {
    ShowDialog(FromAnsi(caption), "!", "O", "O", FromAnsi(fileName), message, "");
}

}  // namespace

TfrmMsg::TfrmMsg(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {
    EndProgram = [] { QCoreApplication::exit(0); };
    // Above the invoice window, its parent, and no other program's: no stays-on-top.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    QFont bold("MS Sans Serif", 8);
    bold.setBold(true);
    setFont(bold);
    setFixedSize(kWidth, kHeight);
    BuildInformationPanel();
    BuildExitPanel();
    ApplyHints(true);
}

TfrmMsg::~TfrmMsg() = default;

void TfrmMsg::BuildInformationPanel() {
    pnlInf = new QWidget(this);
    pnlInf->setGeometry(0, 0, kWidth, kHeight);

    auto* icon = new QLabel(pnlInf);
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? ProgramIcon()
                        : QApplication::windowIcon().pixmap(32, 32));
    icon->setGeometry(16, 12, 32, 32);
    lblPrg = new QLabel("Zenfa", pnlInf);
    QFont big("Times New Roman");
    big.setPixelSize(32);
    lblPrg->setFont(big);
    lblPrg->setStyleSheet("color: #008000;");
    lblPrg->setGeometry(60, 8, 200, 40);

    const int labelsLeft = 24, valuesLeft = 110;
    int top = 60;
    for (auto [caption, value] :
         {std::pair{"Fatture", &lblFat}, {"Articoli", &lblArt}, {"Clienti", &lblCli}}) {
        AddLabel(pnlInf, caption, labelsLeft, top);
        *value = AddLabel(pnlInf, "0", valuesLeft, top, 100);
        top += 20;
    }
    AddLabel(pnlInf, "Memoria ", labelsLeft, top);
    lblMem = AddLabel(pnlInf, "", valuesLeft, top, 140);
    top += 20;
    AddLabel(pnlInf, "Risorse", labelsLeft, top);
    lblRis = AddLabel(pnlInf, "", valuesLeft, top, 140);

    auto makeGauge = [this](const char* caption, int left) {
        AddLabel(pnlInf, caption, left, 60, 60);
        auto* gauge = new QProgressBar(pnlInf);
        gauge->setOrientation(Qt::Vertical);
        gauge->setRange(0, 100);
        gauge->setTextVisible(false);
        gauge->setGeometry(left + 4, 80, 24, 100);
        gauge->setStyleSheet(
            "QProgressBar { background: palette(button); border: 1px solid gray; }"
            "QProgressBar::chunk { background: #000080; }");
        return gauge;
    };
    wgGdi = makeGauge("GDI", 250);
    wgUse = makeGauge("USER", 300);

    bbInfOK = new QPushButton("OK", pnlInf);
    bbInfOK->setGeometry(kWidth / 2 - 44, kHeight - 40, 89, 28);
    bbInfOK->setDefault(true);
    connect(bbInfOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmMsg::BuildExitPanel() {
    pnlEsc = new QWidget(this);
    pnlEsc->setGeometry(0, 0, kWidth, kHeight);

    gbS = new QGroupBox("Salva", pnlEsc);
    gbS->setGeometry(12, 8, 160, 112);
    cbS_I = AddBox(gbS, "&Impostazioni", 20);
    cbS_F = AddBox(gbS, "&Fatture", 42);
    cbS_C = AddBox(gbS, "&Clienti", 64);
    cbS_A = AddBox(gbS, "&Articoli", 86);

    gbR = new QGroupBox("Rileggi", pnlEsc);
    gbR->setGeometry(188, 8, 160, 112);
    cbR_I = AddBox(gbR, "I&mpostazioni", 20);
    cbR_F = AddBox(gbR, "Fa&tture", 42);
    cbR_C = AddBox(gbR, "C&lienti", 64);
    cbR_A = AddBox(gbR, "A&rticoli", 86);

    auto* frame = new QGroupBox(pnlEsc);
    frame->setGeometry(12, 124, 336, 52);
    auto* keepLabel = new QLabel("Salva anche se contrassegnati per la cancellazione", frame);
    keepLabel->setGeometry(8, 4, 320, 18);
    cbC_C = new QCheckBox("Cli&enti", frame);
    cbC_C->setGeometry(40, 26, 110, 20);
    cbC_A = new QCheckBox("Artic&oli", frame);
    cbC_A->setGeometry(200, 26, 110, 20);

    bbEsci = new QPushButton("&Esci", pnlEsc);
    bbEsci->setGeometry(12, 186, 104, 30);
    bbSalva = new QPushButton("Salva e NON uscire", pnlEsc);
    bbSalva->setGeometry(124, 186, 132, 30);
    bbAnnEsc = new QPushButton("Annulla", pnlEsc);
    bbAnnEsc->setGeometry(264, 186, 84, 30);

    for (QCheckBox* box : {cbS_I, cbS_F, cbS_C, cbS_A, cbR_I, cbR_F, cbR_C, cbR_A})
        connect(box, &QCheckBox::clicked, this, &TfrmMsg::UpdateButtons);
    for (QCheckBox* box : {cbS_I, cbS_F, cbS_C, cbS_A, cbR_I, cbR_F, cbR_C, cbR_A, cbC_C, cbC_A})
        connect(box, &QCheckBox::clicked, this, [this] { m_failedUntouched = false; });
    for (QCheckBox* box : {cbC_C, cbC_A})
        connect(box, &QCheckBox::clicked, this, [this, box] { PaintKeepMarked(box); });
    connect(cbS_F, &QCheckBox::clicked, this, &TfrmMsg::WriteInvoicesAheadWhileTicked);
    connect(bbEsci, &QPushButton::clicked, this, &TfrmMsg::bbEsciClick);
    connect(bbSalva, &QPushButton::clicked, this, &TfrmMsg::bbSalvaClick);
    connect(bbAnnEsc, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMsg::ApplyHints(bool on) {
    auto hint = [on](QWidget* w, const char* text) {
        w->setToolTip(on ? QString::fromUtf8(text).replace('\r', '\n') : QString());
    };
    hint(gbS, "Smarca le caselle corrispondenti\rper salvare nei rispettivi file.");
    hint(gbR, "Smarca le caselle corrispondenti\rper rileggere i rispettivi file.");
    hint(bbEsci, "Se le caselle Salva sono smarcate,\raggiorna nei rispettivi file, quindi esce.");
    hint(bbSalva, "Salva/Rilegge i rispettivi file senza uscire dal programma");
}

void TfrmMsg::showEvent(QShowEvent* event) {
    // Coming back from the task bar is no new showing: the panel keeps its ticks and its place.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    // Centred on the screen, not over the invoice window.
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        PlaceCentredOn(this, screen->availableGeometry());
    pnlInf->hide();
    pnlEsc->hide();
    if (Tag == 1)
        ShowInformation();
    else
        ShowExit();
    QDialog::showEvent(event);
}

void TfrmMsg::ShowInformation() {
    setWindowTitle("Zenfa: Informazioni");
    lblFat->setText(QString::number(m_state.Invoices.Count()));
    lblArt->setText(QString::number(m_state.ArticleList.size()));
    lblCli->setText(QString::number(m_state.ClientList.size()));
    const SystemFigures figures = ReadFigures ? ReadFigures() : ReadSystemFigures();
    lblMem->setText(FromAnsi(FormatMegabytes(figures.FreeMemoryBytes)));
    wgGdi->setValue(figures.FreeFileHandlesPercent);
    wgUse->setValue(figures.FreeTasksPercent);
    lblRis->setText(
        FromAnsi(ResourcesText(figures.FreeFileHandlesPercent, figures.FreeTasksPercent)));
    bbInfOK->setDefault(true);
    pnlInf->show();
    bbInfOK->setFocus();
}

void TfrmMsg::ShowExit() {
    setWindowTitle("Zenfa: Uscita");
    m_failedUntouched = false;
    const ExitChoices c = InitialExitChoices(m_state);
    cbS_I->setChecked(c.SaveSettings);
    cbS_F->setChecked(c.SaveInvoices);
    cbS_A->setChecked(c.SaveArticles);
    cbS_C->setChecked(c.SaveClients);
    for (QCheckBox* box : {cbR_F, cbR_A, cbR_C, cbC_A, cbC_C}) box->setChecked(false);
    for (QCheckBox* box : {cbC_A, cbC_C}) box->setStyleSheet({});
    UpdateButtons();
    bbInfOK->setDefault(false);
    pnlEsc->show();
    WriteInvoicesAheadWhileTicked();
}

// A large fatture.dat takes longer to write and sync than any other step of leaving: it is
// written while the user reads the panel, so that "Esci e SALVA" mostly only puts it in place.
// Nothing changes the store while this modal panel is up. A file not read is not written
// ahead: the save asks first whether to replace it.
void TfrmMsg::WriteInvoicesAheadWhileTicked() {
    const bool wanted = pnlEsc->isVisibleTo(this) && cbS_F->isChecked() && !m_state.Unread.Invoices;
    if (!wanted)
        m_invoicesAhead.reset();
    else if (!m_invoicesAhead)
        m_invoicesAhead =
            std::make_unique<InvoiceSaveAhead>(m_state.Desk.DataFolder, m_state.Invoices);
}

void TfrmMsg::hideEvent(QHideEvent* event) {
    // Left without the save step (Annulla, closed): the writing ahead goes, and its temporary.
    if (!event->spontaneous()) m_invoicesAhead.reset();
    QDialog::hideEvent(event);
}

ExitChoices TfrmMsg::Choices() const {
    ExitChoices c;
    c.SaveSettings = cbS_I->isChecked();
    c.SaveInvoices = cbS_F->isChecked();
    c.SaveClients = cbS_C->isChecked();
    c.SaveArticles = cbS_A->isChecked();
    c.RereadSettings = cbR_I->isChecked();
    c.RereadInvoices = cbR_F->isChecked();
    c.RereadClients = cbR_C->isChecked();
    c.RereadArticles = cbR_A->isChecked();
    c.KeepMarkedClients = cbC_C->isChecked();
    c.KeepMarkedArticles = cbC_A->isChecked();
    return c;
}

void TfrmMsg::UpdateButtons() {
    const ExitButtons b = UpdateExitButtons(Choices());
    cbC_A->setEnabled(b.KeepMarkedArticlesEnabled);
    cbC_C->setEnabled(b.KeepMarkedClientsEnabled);
    bbEsci->setText(FromAnsi(b.EsciCaption));
    if (!b.SalvaCaption.empty()) bbSalva->setText(FromAnsi(b.SalvaCaption));
    bbSalva->setEnabled(b.SalvaEnabled);
}

void TfrmMsg::PaintKeepMarked(QCheckBox* box) {
    box->setStyleSheet(box->isChecked() ? "color: #008000;" : "color: #FF0000;");
}

bool TfrmMsg::MayReplaceUnread(bool unread, const std::string& path, bool interactive) {
    if (!unread) return true;
    // Nobody to ask at the end of a session: a file we could not read is never replaced then.
    if (!interactive) return false;
    return ShowDialog("Zenfa: Uscita", "!", "SN", "N", QFile::decodeName(path.c_str()),
                      QString::fromUtf8(
                          "Il file non è stato letto: sostituirlo con i dati in memoria?"),
                      "") == kDialogYes;
}

bool TfrmMsg::SaveStep(const ExitChoices& c, bool interactive) {
    HourglassCursor hourglass;
    // Used by this save or by none: a later try writes the usual way.
    const std::unique_ptr<InvoiceSaveAhead> invoicesAhead = std::move(m_invoicesAhead);
    const std::string& folder = m_state.Desk.DataFolder;
    m_unsavedFiles.clear();
    auto failed = [this](const char* name) { m_unsavedFiles.push_back(name); };
    if (c.SaveSettings) {
        // Edit Data records whether the date field is fixed, as the invoice window has it now.
        const TfrmIva* iva = m_state.Windows.Iva;
        if (!WriteSettingsAndReport(
                m_state, iva ? iva->meData->isReadOnly() : m_state.Settings.EditData, interactive))
            failed(kSettingsFileName);
    }
    if (m_state.Settings.AliquoteCambiate) {
        if (WriteVatRates(folder, m_state.VatRateTable)) {
            m_state.Settings.AliquoteCambiate = false;
        } else {
            if (interactive) ShowDialog(VatRatesWriteFailedMessage(folder));
            failed(kVatRatesFileName);
        }
    }
    if (c.SaveInvoices &&
        MayReplaceUnread(m_state.Unread.Invoices, InvoiceStoreFileName(folder), interactive)) {
        const InvoiceFileResult r =
            invoicesAhead
                ? invoicesAhead->Save(folder, m_state.Invoices, m_state.Unsaved.InvoicesChanged)
                : SaveInvoiceStore(folder, m_state.Invoices, m_state.Unsaved.InvoicesChanged);
        if (r.ok) {
            m_state.Unread.Invoices = false;
            // The journal's records are in fatture.dat now; the lines still waiting for the
            // lists stay in it for the next start.
            m_state.Journal.InvoicesSaved(m_state.NewArticleLines, m_state.NewClientLines);
        } else {
            if (interactive) ShowFileError("Zenfa", r.fileName, r.message.c_str());
            failed(kInvoiceStoreFileName);
        }
    }
    auto report = [&](const std::vector<ListFileMessage>& messages, const char* name) {
        if (interactive) ShowListMessages(messages);
        if (!messages.empty()) failed(name);
    };
    if (c.SaveClients &&
        MayReplaceUnread(m_state.Unread.Clients, folder + kClientsFileName, interactive))
        report(SaveClientList(m_state, c.KeepMarkedClients), kClientsFileName);
    // The clients' delivery codes go with the clients.
    if (c.SaveClients &&
        MayReplaceUnread(m_state.Unread.Recipients, folder + kRecipientsFileName, interactive))
        report(SaveRecipientList(m_state), kRecipientsFileName);
    if (c.SaveArticles &&
        MayReplaceUnread(m_state.Unread.Articles, folder + kArticlesFileName, interactive))
        report(SaveArticleList(m_state, c.KeepMarkedArticles), kArticlesFileName);
    return m_unsavedFiles.empty();
}

void TfrmMsg::SaveAtSessionEnd() { SaveStep(InitialExitChoices(m_state), false); }

void TfrmMsg::RereadStep() {
    HourglassCursor hourglass;
    const ExitChoices c = Choices();
    if (c.RereadInvoices) {
        const InvoiceFileResult r = LoadInvoiceStore(m_state.Desk.DataFolder, m_state.Invoices,
                                                     m_state.Unsaved.InvoicesChanged);
        m_state.Unread.Invoices = !r.ok;
        if (!r.ok) ShowFileError("Zenfa", r.fileName, r.message.c_str());
        if (m_state.Refresh.InvoiceStoreReread) m_state.Refresh.InvoiceStoreReread();
        // The proposed number counts the store: left as it was, the next invoice registered
        // would carry a number that its place in the file does not match. The date is the
        // user's and stays.
        if (TfrmIva* iva = m_state.Windows.Iva) iva->ProposeNextNumber();
    }
    if (c.RereadArticles) {
        ShowListMessages(LoadArticleList(m_state));
        if (m_state.Refresh.ArticleListReread) m_state.Refresh.ArticleListReread();
    }
    if (c.RereadClients) {
        ShowListMessages(LoadClientList(m_state));
        ShowListMessages(LoadRecipientList(m_state));
        if (m_state.Refresh.ClientListReread) m_state.Refresh.ClientListReread();
    }
}

void TfrmMsg::bbEsciClick() {
    // Untouched boxes would fail the same way again: the user may leave without those files,
    // but only on purpose. Touching a box is trying again.
    if (m_failedUntouched) {
        if (AskLeaveWithoutSaving()) EndRun();
        return;
    }
    // A file that could not be written would be lost with the program: the panel stays, its
    // boxes as they were, so the user can try again or untick the file and leave on purpose.
    if (!SaveStep(Choices(), true)) {
        m_failedUntouched = true;
        UpdateButtons();
        return;
    }
    EndRun();
}

bool TfrmMsg::AskLeaveWithoutSaving() {
    QStringList names;
    for (const std::string& name : m_unsavedFiles) names << QString::fromStdString(name);
    return ShowDialog("Zenfa: Uscita", "?", "SN", "N", "Alcuni file non sono stati salvati.",
                      names.join(", "), "Uscire senza salvarli?") == kDialogYes;
}

void TfrmMsg::EndRun() {
    m_state.Journal.EndOfRun();
    accept();
    if (EndProgram) EndProgram();
}

void TfrmMsg::bbSalvaClick() {
    const std::size_t clients = m_state.ClientList.size();
    const std::size_t articles = m_state.ArticleList.size();
    SaveStep(Choices(), true);
    // Dropping the lines marked for deletion moved the others up: the lookups, which lead to
    // lines by their places, are filled again (a reread does it anyway).
    const ExitChoices c = Choices();
    if (TfrmIva* iva = m_state.Windows.Iva) {
        if (m_state.ClientList.size() != clients && !c.RereadClients) iva->FillClientLookup();
        if (m_state.ArticleList.size() != articles && !c.RereadArticles) iva->FillArticleLookup();
    }
    RereadStep();
    accept();
}
