#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/session/session_events.h"
#include "core/summary/summary_filters.h"
#include "core/einvoice/recipients.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QVBoxLayout;
class QGroupBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QWidget;
class TextGridModel;
class FilterChoicesModel;
class Dialogs;
class ProgramPrinter;
struct ProgramState;
class AtomicWriteAhead;
class InvoiceExchange;
class ReceiptFolder;
class SummaryGridCells;
struct WindowContext;

// The summary window: filters over the registered invoices or an opened summary file, the
// selection in sgCon with its sums in hdrSts, summary files and the printed report. It is
// made at its first opening and only hidden when closed, so everything stays until the next
// opening. It follows the store as one of the session's observers.
class TfrmCon : public QDialog, private SessionObserver {
    Q_OBJECT
  public:
    explicit TfrmCon(const WindowContext& context, QWidget* parent = nullptr);
    ~TfrmCon() override;

    // Every new invoice's values join the filter lists while the filters take their invoices
    // from the store; an opened summary file keeps its own.
    void AddInvoiceToFilters(const InvoiceRecord& record);
    // After fatture.dat was read again.
    void InvoiceStoreReread();

    const SummaryState& Summary() const { return m_summary; }
    SummaryState& Summary() { return m_summary; }
    QString StatusSection(int i) const;

    // The file dialog of Apri and Salva, replaceable so tests can answer it: (saving, proposed
    // path) -> the path chosen, empty when the user gives up.
    std::function<QString(bool saving, const QString& proposed)> ChooseSummaryFile;
    // The platform message boxes of printing, replaceable so tests receive them.
    std::function<void(const QString& text)> ShowPlainMessage;

    // With the electronic invoice on: the exchange system's answers. Replaceable so tests can
    // answer the file dialogs of its commands (empty = cancel) and the question for a client's
    // delivery code.
    enum class ExchangeChoice { ReceiptFiles, ReceiptFolder, ExportFile };
    using ExchangeChooser = std::function<QStringList(ExchangeChoice, const QString& proposed)>;
    ExchangeChooser ChooseExchangeFiles;
    using RecipientAsker = std::function<std::optional<Recipient>(
        const QString& client, const std::optional<Recipient>& proposed)>;
    RecipientAsker AskRecipient;
    // The commands, as their buttons run them.
    void ReadChosenReceipts(bool folder);
    void ResendRejectedInvoice();
    void ExportForAccountant();
    // The state shown for an entry row of sgCon (1 = the first entry).
    QString StateText(int row) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void InvoicesReread() override { InvoiceStoreReread(); }
    void InvoiceRegistered(const InvoiceRecord& record) override { AddInvoiceToFilters(record); }

    void SetupDefaultChoosers();
    void TakeFilterListsMade();
    void CreateControls();
    void SetHints();
    void ConnectControls();

    QComboBox* FromList(FilterKind kind) const { return m_lists[static_cast<int>(kind)][0]; }
    QComboBox* ToList(FilterKind kind) const { return m_lists[static_cast<int>(kind)][1]; }
    FilterKind Kind() const { return m_kind; }

    void rbTipoClick(int kind);
    void UpdateFiltraState();
    void sbFiltraClick();
    void sbResetClick();
    void OpenSummaryFile();
    void SaveSummaryFile();
    void PrintSummary();
    void AskToStopPrinting();

    void ShowKind(FilterKind kind);
    void SyncFilterCombos(bool appendOnly = false);
    void ShowSelection();  // grid shape, status sections and the buttons that depend on them
    void UpdateTypeGroup();
    void LayoutColumns();
    void PlainMessage(const QString& text);
    QString ChooseFile(bool saving);

    // The exchange system's answers (Iva_Con_exchange.cpp).
    TextGridModel* MakeGridModel();
    void CreateExchangeControls(QVBoxLayout* right, QVBoxLayout* left);
    void ShowExchange();
    bool ExchangeShown() const { return m_exchangeShown; }
    int StateColumnWidth() const;
    void ReadReceiptFolder();
    void ReportReceiptProblems(const QString& heading, const std::string& problems, bool quiet);
    void TakeReceiptFolder();
    void KeepReceiptBook();
    void CommitReceiptBook();
    bool SaveReceiptBookNow();
    void ShowStateKind();
    void FiltraByState();
    void UpdateExchangeCommands();
    QStringList PickExchangeFiles(ExchangeChoice choice, const QString& proposed);
    std::optional<InvoiceRecord> CurrentEntry() const;

    ProgramState& m_state;
    Dialogs& m_dialogs;
    ProgramPrinter& m_printer;
    // Shared with the models that show its grid and filter lists, which may outlive it.
    std::shared_ptr<SummaryState> m_summaryOwner;
    SummaryState& m_summary;
    FilterKind m_kind = FilterKind::Number;
    QString m_lastPath;  // the file as chosen, offered by the next dialog
    bool m_printing = false;
    // The filter combos are filled when the window is first shown: with a large store that is
    // the costly part of making the window, and nobody sees them before.
    bool m_combosPending = true;

    bool m_exchangeShown = false;
    bool m_byState = false;                     // the state filter is the kind in force
    std::unique_ptr<ReceiptFolder> m_receipts;  // made at the first showing with the feature on
    std::unique_ptr<InvoiceExchange> m_exchange;
    std::string m_bookBytes;  // what m_bookWrite writes, the book at m_bookRevision
    std::size_t m_bookRevision = 0;
    std::unique_ptr<AtomicWriteAhead> m_bookWrite;
    SummaryGridCells* m_gridCells = nullptr;  // owned by m_gridModel

    QWidget* pnlCbs = nullptr;
    std::array<QWidget*, kFilterKindCount> m_panels{};  // pnlFat, pnlDat, pnlCli, pnlArt
    std::array<std::array<QComboBox*, 2>, kFilterKindCount> m_lists{};
    std::array<FilterChoicesModel*, kFilterKindCount>
        m_choiceModels{};  // one per kind, both combos
    QTableView* sgCon = nullptr;
    TextGridModel* m_gridModel = nullptr;
    QHeaderView* hdrSts = nullptr;
    QStandardItemModel* m_statusModel = nullptr;

    QPushButton* bbFine = nullptr;
    QPushButton* bbStampa = nullptr;
    QToolButton* sbFiltra = nullptr;
    QGroupBox* gbTipo = nullptr;
    QButtonGroup* m_kindGroup = nullptr;
    std::array<QRadioButton*, kFilterKindCount> m_kindButtons{};  // rbFat, rbDat, rbCli, rbArt
    QCheckBox* cbAgg = nullptr;
    QToolButton* sbApri = nullptr;
    QToolButton* sbSalva = nullptr;
    QToolButton* sbReset = nullptr;

    QRadioButton* rbSta = nullptr;
    QWidget* pnlSta = nullptr;
    QComboBox* cmbStato = nullptr;
    QWidget* pnlSdi = nullptr;  // the three commands below
    QToolButton* sbRicevute = nullptr;
    QToolButton* sbReinvia = nullptr;
    QToolButton* sbEsporta = nullptr;
    QLabel* lblSdi = nullptr;
};
