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

#include "core/common/key_chord.h"
#include "core/desk/invoice_model.h"
#include "core/desk/invoice_store.h"
#include "core/desk/lookups.h"
#include "core/desk/registration.h"
#include "core/einvoice/recipients.h"
#include "core/print/invoice_layout.h"
#include "core/session/registering.h"
#include "core/session/session_events.h"
#include "ui/window_context.h"

class QLabel;
class QLineEdit;
class LookupListBox;
class QPushButton;
class QTableView;
class QTextEdit;
class QToolButton;
class TextGridModel;
class TfrmArt;
class TfrmCli;
class TfrmCon;
class TfrmMsg;
class TfrmOpz;
struct ProgramState;
struct EInvoiceWriteResult;
class Dialogs;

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
    using EditorMade = std::function<void(QLineEdit* editor)>;
    LineCellDelegate(TextEdited onTextEdited, EditorMade onEditorMade, QObject* parent = nullptr);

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
    EditorMade m_onEditorMade;
};

class ListGridWindow;

// The windows the invoice window's command column opens, its children. The program makes
// them; a test gives those it needs. One missing opens nothing.
struct DeskWindows {
    QPointer<TfrmOpz> Opz{};
    QPointer<TfrmCli> Cli{};
    QPointer<TfrmArt> Art{};
    QPointer<TfrmMsg> Msg{};
};

// The invoice window and main window. Its controls keep their program names, as members and
// as objectNames; the units that work on the invoice (lookups, registration, printing,
// options) are this class's. It hears of the session's changes as one of its observers.
class TfrmIva : public QWidget, private SessionObserver {
    Q_OBJECT
  public:
    explicit TfrmIva(const WindowContext& context, QWidget* parent = nullptr);
    ~TfrmIva() override;

    ProgramState& State() { return m_state; }
    const WindowContext& Context() const { return m_context; }

    void SetWindows(const DeskWindows& windows) { m_windows = windows; }
    // The summary window, made as a child at its first opening: nothing on the start's way
    // needs it.
    TfrmCon& SummaryWindow();
    InvoiceModel& Model() { return *m_model; }
    TextGridModel& LineGridModel() { return *m_desModel; }
    TextGridModel& VatGridModel() { return *m_rieModel; }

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
    ArticleLookup& ArticleLookups() { return *m_articleLookups; }  // lstArtCod and lstArtDes
    ClientLookup& ClientLookups() { return *m_clientLookups; }     // lstClienti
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
    bool WriteElectronicInvoice(const InvoiceFields& fields, EInvoiceWriteResult& written);
    // ---- end electronic invoice

    // ---- document kinds (Iva_Main_kinds.cpp)
    void bbNotClick();
    // From now until "Pulisci" or a registration the page composes a credit note for the
    // invoice given; unknown: the user already agreed that it is not among the registered ones.
    void ComposeCreditNote(const CorrectedInvoice& corrected, bool unknown = false);
    DocumentKind Kind() const { return m_kind; }
    const CorrectedInvoice& Corrected() const { return m_corrected; }
    // The fund, withholding and flat-rate terms of the settings go to the model; true when
    // they changed (the caller recomputes).
    bool ApplyDocumentTerms();
    // ---- end document kinds

    // ---- printing (Iva_Main_print.cpp)
    void bbStampaClick();
    InvoicePrintInput CurrentPrintInput() const;  // what the page shows besides the model
    // ---- end printing

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The controls, by the names the program's design gives them (their objectName too).
    void NameControls();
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
    // The invoice a credit note corrects, and the rows of the contribution and of the
    // withholding beside the VAT summary, shown only while they apply.
    QLabel* lblF_Rif = nullptr;
    QLabel* lblF_Cas = nullptr;
    QLineEdit* edF_Cas = nullptr;
    QLabel* lblF_Rit = nullptr;
    QLineEdit* edF_Rit = nullptr;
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
    QPushButton* bbNot = nullptr;  // a credit note instead of an invoice

    // The session's changes (SessionObserver).
    void InvoicesReread() override;
    void ListChanged(NewItemList list, ListChange change) override;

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
    // Document kinds (Iva_Main_kinds.cpp).
    void BuildTermsRows();
    void BuildCreditNoteCommand();
    void ShowTermsRows();
    void ReturnToInvoice();
    // Registration's step for a credit note whose invoice is not registered: false when the
    // user does not want it.
    bool ConfirmCorrectedInvoice(const InvoiceFields& fields);
    void FillLookupsFromLists();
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
    void HandleFocusColouring(QLineEdit* edit, QEvent* event);
    // The one field shown yellow, whether or not the window is active at the moment.
    void ColourFocusedField(QLineEdit* edit);
    void LeaveColouredField(QLineEdit* edit);
    void ShowConvertedField(const QLineEdit* field);
    // Lookup lists (Iva_Main_lookups.cpp).
    void SetupLookupLists();
    bool SelectFirstEntryByKey(LookupListBox* box, const QKeyEvent* key);
    // Each control's own events; true when the event was used.
    bool LookupBoxEvent(LookupListBox* box, QEvent* event);
    bool LookupBoxClick(LookupListBox* box, QEvent* event);
    bool ClientFieldEvent(QLineEdit* field, QEvent* event);
    bool LineGridEvent(bool inCells, QEvent* event);
    void WatchLineGridPart(QWidget* part);
    void OpenArticleLookupAt(QPoint globalPosition);
    bool KeyPressUsed();

    const WindowContext m_context;
    ProgramState& m_state;
    Dialogs& m_dialogs;
    DeskWindows m_windows;
    QPointer<TfrmCon> m_summary;
    // Shared with the models and list boxes that show them: those go after the window's
    // members, with its children.
    std::shared_ptr<InvoiceModel> m_model;
    std::shared_ptr<ArticleLookup> m_articleLookups = std::make_shared<ArticleLookup>();
    std::shared_ptr<ClientLookup> m_clientLookups = std::make_shared<ClientLookup>();
    QPointer<QObject> m_startupGate;  // while the start's reads wait to be taken
    bool m_startupAbandoned = false;
    TextGridModel* m_desModel = nullptr;
    TextGridModel* m_rieModel = nullptr;
    FixedRowProxy* m_desView = nullptr;
    FixedRowProxy* m_rieView = nullptr;
    bool m_shown = false;
    unsigned m_invoicesCleared = 0;  // tells one invoice on screen from the next
    bool m_dragging = false;
    bool m_clickOnCurrentCell = false;  // a left press on the cell that was already current
    QPoint m_dragStart;
    KeyChord m_pressedKey;  // a key release counts only after its press reached this window
    KeyChord m_keyBeforePress;
    int m_lookupRow = 1;   // the sgDes row the article lists were last opened for
    QLineEdit* m_colouredField = nullptr;  // the field shown yellow
    DocumentKind m_kind = DocumentKind::Invoice;
    CorrectedInvoice m_corrected;
    bool m_unknownCorrectedConfirmed = false;
};
