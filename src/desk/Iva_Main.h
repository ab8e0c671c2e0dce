#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/key_chord.h"
#include "desk/invoice_model.h"
#include "desk/invoice_store.h"
#include "desk/lookups.h"
#include "desk/registration.h"
#include "einvoice/recipients.h"
#include "print/invoice_layout.h"

class QLabel;
class QLineEdit;
class LookupListBox;
class QPushButton;
class QTableView;
class QTextEdit;
class QToolButton;
class TextGridModel;
struct ProgramState;

// The data folder when none is given: the executable's own, in the file system's encoding.
std::string ExecutableDataFolder();

// edC_Piv's capital letters: a letter becomes its capital only where Windows-1252 has one, so
// the text keeps its length and every character the files can store.
QString UpperCaseKeepingLength(const QString& text);

// The status header hdrSts: a strip of two sunken sections, the first of fixed width.
class StatusHeader : public QFrame {
    Q_OBJECT
  public:
    explicit StatusHeader(QWidget* parent = nullptr);
    void SetFirstSectionWidth(int width);
    QString SectionText(int section) const;
    void SetSectionText(int section, const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void LayOutSections();

    QLabel* m_sections[2];
    int m_firstWidth = 26;
};

// Shows a string grid whose fixed first row is its header: the rows below it are the view's
// rows and the first row's texts are the horizontal header's sections, so the header stays put
// while the lines scroll and its edges resize the columns.
class FixedRowProxy : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit FixedRowProxy(TextGridModel* source, QObject* parent = nullptr);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int GridRow(const QModelIndex& proxyIndex) const { return proxyIndex.row() + 1; }
    QModelIndex IndexOf(int col, int gridRow) const { return index(gridRow - 1, col); }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

// In-place editing of sgDes: the editor reports every change of its text while the user
// types, so the line and the totals follow each key.
class LineCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using TextEdited = std::function<void(const QModelIndex&, const QString&)>;
    LineCellDelegate(TextEdited onTextEdited, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  protected:
    // Tab leaves the grid for the next field, editing or not, as the tab order has it.
    bool eventFilter(QObject* editor, QEvent* event) override;

  private:
    TextEdited m_onTextEdited;
};

// The invoice window and main window. Controls keep their program names and are public so
// the units that work on the invoice (lookups, registration, printing, options) reach them.
class ListGridWindow;

class TfrmIva : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmIva(ProgramState& state, QWidget* parent = nullptr);
    ~TfrmIva() override;

    ProgramState& State() { return m_state; }
    InvoiceModel& Model() { return *m_model; }
    TextGridModel& LineGridModel() { return *m_desModel; }
    TextGridModel& VatGridModel() { return *m_rieModel; }

    // The page.
    QFrame* Panel2 = nullptr;
    QFrame* pnlFat = nullptr;
    QLabel* imgLogo = nullptr;
    QTextEdit* mmSoc = nullptr;
    QFrame* pnlCli = nullptr;
    QLineEdit* edC_Tit = nullptr;
    QLineEdit* edC_Nom = nullptr;
    QLineEdit* edC_Cog = nullptr;
    QLineEdit* edC_Ind = nullptr;
    QLineEdit* edC_Cit = nullptr;
    QLabel* lblF_Num = nullptr;
    QLineEdit* edF_Num = nullptr;
    QLabel* lblF_Dat = nullptr;
    QLineEdit* meData = nullptr;
    QLabel* lblC_Piv = nullptr;
    QLineEdit* edC_Piv = nullptr;
    QTableView* sgDes = nullptr;
    QTableView* sgRie = nullptr;
    QLabel* lblF_Tot = nullptr;
    QLineEdit* edF_Tot = nullptr;
    QLabel* lblF_Acc = nullptr;
    QLineEdit* edF_Acc = nullptr;
    QLabel* lblF_Ile = nullptr;
    QLineEdit* edF_Ile = nullptr;
    QLabel* lblF_Ita = nullptr;
    QLineEdit* edF_Ita = nullptr;
    QLabel* lblF_Pag = nullptr;
    QLineEdit* edF_Pag = nullptr;
    QLabel* imgMarchio = nullptr;
    // Lookup lists, hidden except while the user picks from them.
    LookupListBox* lstArtCod = nullptr;
    LookupListBox* lstArtDes = nullptr;
    LookupListBox* lstClienti = nullptr;
    StatusHeader* hdrSts = nullptr;

    // The command column.
    QFrame* pnlCmd = nullptr;
    QToolButton* ssInf = nullptr;
    QToolButton* ssMsg = nullptr;
    QToolButton* ssIco = nullptr;
    QToolButton* ssEsc = nullptr;
    QLabel* lblCpn = nullptr;
    QPushButton* bbReg = nullptr;
    QPushButton* bbStampa = nullptr;
    QPushButton* bbAnn = nullptr;
    QToolButton* ssCon = nullptr;
    QToolButton* ssCli = nullptr;
    QToolButton* ssArt = nullptr;
    QToolButton* ssOpz = nullptr;

    // Set by the print unit while it owns a job, so Esc and "X" can ask to stop it.
    std::function<bool()> PrintJobRunning;
    std::function<void()> AbortPrintJob;

    void SetupLineGrid();
    void SetupVatGrid();
    void ApplyHints(bool on);
    void ApplyHeading();
    void ApplyColours();
    void ApplyLogo(const QPixmap& picture);
    // ---- options window (Iva_Main_options.cpp)
    // After the options window closed with OK: shows again the areas its ChangedAreas name.
    void ApplyOptionsChanges(int changedAreas);
    // ---- end options window

    // Empties the invoice on screen and its model; the number and date are set afterwards.
    void ClearInvoice();
    // After the model changed: the grids and the four computed totals show it again.
    void ShowModel();

    // The date field's text as its mask shows it, blanks as spaces ("  -  -    " when empty).
    QString DateText() const;
    void SetDateText(const QString& text);

    // Commands.
    void ssEscClick();
    void ssIcoClick();
    void ssInfClick();
    void ssMsgClick();
    void bbAnnClick();
    void ssConClick();
    void ssCliClick();
    void ssArtClick();
    void ssOpzClick();

    // Grid and field events.
    void sgDesSetEditText(int col, int row, const QString& text);
    void sgDesSelectCell(int col, int row);
    void sgRieSelectCell(int col, int row);
    void edF_AccChange();

    // Lookup lists (Iva_Main_lookups.cpp). The core lists hold the entries; the list boxes
    // are views over them, in the same order.
    ArticleLookup ArticleLookups;  // lstArtCod and lstArtDes
    ClientLookup ClientLookups;    // lstClienti
    void FillArticleLookup();
    void FillClientLookup();
    void FillBothLookups();
    // After the list window closed with OK: what FillArticleLookup / FillClientLookup would
    // give, without reading the lines again where that is known already.
    void FollowArticleList(const ListGridWindow& window);
    void FollowClientList(const ListGridWindow& window);
    // Lookups made elsewhere from the lists as they are now (TakeStartupLoad), with the lines
    // they could not decode: put in place and reported as FillBothLookups would.
    void TakeLookups(ArticleLookup articles, ClientLookup clients,
                     const std::vector<LookupFillProblem>& articleProblems,
                     const std::vector<LookupFillProblem>& clientProblems);
    // After registration or AskAddNewItems changed the core lists: the list boxes follow.
    void ShowLookupLists();
    void ShowArticleLookup(int col, int row);
    void ShowClientLookup(const QLineEdit* field);
    void PickArticleFromLookup(LookupListBox* list);
    void PickClientFromLookup();
    void ListBoxFollows(LookupListBox* box);
    int LookupTargetRow() const { return m_lookupRow; }

    // What the start read beside it (ProgramState::Startup): the store, the lists and the
    // lookups, put in place with their messages, once; nothing when there is none or it was
    // taken. Whatever needs them calls this first; the first input or close request does,
    // before it is handled.
    void TakeStartupLoad();
    // The program ends: what the start read beside it is no longer put in place, and its
    // reading is waited for. Before the windows go.
    void AbandonStartupLoad();

    // Numbering and registration (Iva_Main_register.cpp).
    void SetNextInvoiceNumber();  // edF_Num and meData
    void ProposeNextNumber();     // edF_Num only
    void bbRegClick();
    // The close request's questions about new clients and articles: the last answer, or
    // nothing when nothing was asked.
    std::optional<Answer> AskAddNewItems();
    InvoiceFields CurrentInvoiceFields() const;
    // Today's date for numbering and new list lines; the system date unless a test sets it.
    std::function<CivilDate()> Today;
    CivilDate TodayDate() const;

    // ---- electronic invoice (Iva_Main_einvoice.cpp)
    // Asks where a new client's electronic invoices go; nothing when the user gives up. The
    // small window TfrmDst unless a test answers in its place.
    std::function<std::optional<Recipient>(const QString& client)> AskRecipient;
    // Registration's step before the invoice is stored, when the feature is on: writes the
    // electronic invoice (fileName then names it), or asks whether to register without one.
    // False: the registration stops and nothing has changed.
    bool WriteElectronicInvoice(const InvoiceFields& fields, QString& fileName);
    // ---- end electronic invoice

    // ---- printing (Iva_Main_print.cpp)
    void bbStampaClick();
    InvoicePrintInput CurrentPrintInput() const;  // what the page shows besides the model
    // ---- end printing

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ReadBeforeBuilding();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    // True when the key was a command; withCtrl: Ctrl alone was held as the key went down.
    bool FormKeyUp(QKeyEvent* event, bool withCtrl);

    void BuildPage();
    void BuildClientPanel();
    void BuildInvoiceFields();
    void BuildGrids();
    void BuildTotals();
    void BuildLookupLists();
    void BuildCommandColumn();
    void SetTabOrder();
    void SetHints();
    void ConnectEvents();
    void CheckMemory();
    void ReadVatRateTable();
    void ReadInvoiceStore();
    void PutStoreRead(InvoiceStoreFile read);
    void RecoverRegistrations();
    // Iva_Main_startup.cpp.
    void BeginStartupLoad();
    void MakeFilterListsAhead();
    std::size_t InvoicesToNumberFrom() const;

    bool IsOwnWidget(const QObject* object) const;
    LookupListBox* FocusedLookupList() const;
    void CloseLookupList(LookupListBox* list);
    void AskAbortPrint(const QString& heading);
    bool HandleTitleLabelMouse(QEvent* event);
    void HandleLineGridClick(QEvent* event);
    void HandleFocusColouring(QObject* watched, QEvent* event);
    // The one field shown yellow, whether or not the window is active at the moment.
    void ColourFocusedField(QLineEdit* edit);
    void LeaveColouredField(QLineEdit* edit);
    void ShowConvertedField(const QLineEdit* field);
    // Lookup lists (Iva_Main_lookups.cpp).
    void SetupLookupLists();
    bool LookupEvent(QObject* watched, QEvent* event);  // true when the event was used
    bool IsClientLookupField(const QObject* object) const;
    bool IsLookupList(const LookupListBox* box) const;
    bool SelectFirstEntryByKey(LookupListBox* box, const QKeyEvent* key);

    ProgramState& m_state;
    std::unique_ptr<InvoiceModel> m_model;
    QPointer<QObject> m_startupGate;  // while the start's loads wait to be taken
    bool m_startupAbandoned = false;
    TextGridModel* m_desModel = nullptr;
    TextGridModel* m_rieModel = nullptr;
    FixedRowProxy* m_desView = nullptr;
    FixedRowProxy* m_rieView = nullptr;
    bool m_shown = false;
    bool m_recoveredInvoices = false;
    unsigned m_invoicesCleared = 0;    // tells one invoice on screen from the next  // the journal gave back invoices fatture.dat lacked
    bool m_dragging = false;
    bool m_clickOnCurrentCell = false;  // a left press on the cell that was already current
    QPoint m_dragStart;
    KeyChord m_pressedKey;  // a key release counts only after its press reached this window
    int m_lookupRow = 1;   // the sgDes row the article lists were last opened for
    QLineEdit* m_colouredField = nullptr;  // the field shown yellow
};
