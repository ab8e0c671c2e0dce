#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "summary/summary_filters.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHeaderView;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QWidget;
class TextGridModel;
class FilterChoicesModel;
struct ProgramState;

// The summary window: filters over the registered invoices or an opened summary file, the
// selection in sgCon with its sums in hdrSts, summary files and the printed report. It is
// made once at start-up and only hidden when closed, so everything stays until the next
// opening.
class TfrmCon : public QDialog {
    Q_OBJECT
  public:
    TfrmCon(ProgramState& state, QWidget* parent = nullptr);
    ~TfrmCon() override;

    // Registration hands every new invoice here. Its values join the filter lists while the
    // filters take their invoices from the store; an opened summary file keeps its own.
    void AddInvoiceToFilters(const InvoiceRecord& record);
    // After fatture.dat was read again.
    void InvoiceStoreReread();

    const SummaryState& Summary() const { return m_summary; }
    SummaryState& Summary() { return m_summary; }
    QString StatusSection(int i) const;

    // Tests answer the file dialogs: (saving, proposed path) -> chosen path, empty = cancel.
    using FileChooser = std::function<QString(bool saving, const QString& proposed)>;
    static void SetFileChooserForTesting(FileChooser chooser);
    // Tests receive the platform message boxes of printing instead of seeing them.
    using PlainMessageSink = std::function<void(const QString& text)>;
    static void SetPlainMessageSinkForTesting(PlainMessageSink sink);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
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

    ProgramState& m_state;
    SummaryState m_summary;
    FilterKind m_kind = FilterKind::Number;
    QString m_lastPath;  // the file as chosen, offered by the next dialog
    bool m_printing = false;
    // The filter combos are filled when the window is first shown: with a large store that is
    // the costly part of making the window, and nobody sees them before.
    bool m_combosPending = true;

    QWidget* pnlCbs = nullptr;
    std::array<QWidget*, kFilterKindCount> m_panels{};  // pnlFat, pnlDat, pnlCli, pnlArt
    std::array<std::array<QComboBox*, 2>, kFilterKindCount> m_lists{};
    std::array<FilterChoicesModel*, kFilterKindCount>
        m_choiceModels{};  // one per kind, both combos
    QTableView* sgCon = nullptr;
    std::unique_ptr<TextGridModel> m_gridModel;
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
};
