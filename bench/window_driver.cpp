// The real program on a data folder, driven through its windows as a user would, each input
// timed until the event loop is idle again:
//
//   zenfa_window_bench FOLDER REPORT [--rereads | --receipts]
//
// It starts as the program does (ZenfaProgram, then Show), and once the invoice window is
// idle runs one session: prints an invoice for a client and an article of the lists (to a
// PDF in the folder, where no printer is installed) and registers it, opens the summary
// window, the popups of the "Fattura" kind's two lists, chooses the "Cliente" kind and opens
// its list, filters a client range of about 45 % of the invoices, chooses the "Articolo" kind
// and opens its list, opens the articles window, sorts it by Descrizione and confirms, opens
// the clients window and leaves it, then asks to leave, keeps only the invoices' "Salva" box
// and presses "Esci e SALVA". Every opening is the process's first.
// Each input comes a user's pause (kUserPauseMs) after the answer to the one before.
// --rereads: instead ten times "Rileggi" of the invoices alone from the exit window, then
// "Esci" without saving; the resident memory is written after the start and after each one.
// --receipts: on a folder with the electronic invoice on and a receipt per invoice, only the
// summary's first opening (step summary_open_receipts), which reads what came, then it leaves.
// REPORT gets one "key value" line per fact (bench/window_runs.py reads it):
//   idle NS            monotonic clock when the invoice window was shown and idle
//   loaded NS          monotonic clock when what the start reads beside the window was in
//                      place, asked for at once after idle (the first input would ask for it)
//   startup_peak_kb KB VmHWM then
//   step NAME MS       one timed input, from the input until idle
//   dialog TEXT        every message or question, answered as soon as it is idle
//   peak_kb KB         VmHWM once every window was used
//   exit_click NS      monotonic clock when "Esci e SALVA" was pressed
//   rss_start KB       with --rereads: VmRSS once the start's reads are in place and the
//                      filter lists it makes ahead are made
//   rss_reread N KB    VmRSS after the Nth "Rileggi"
//   error TEXT         the session could not go on; the process ends with status 3

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/window_idle.h"
#include "core/desk/invoice_model.h"
#include "core/masterdata/quoted_fields.h"
#include "core/session/program_state.h"
#include "core/summary/filter_lists_ahead.h"
#include "ui/Iva_Program.h"
#include "ui/common/qt_text.h"
#include "ui/desk/Iva_Main.h"
#include "ui/dialogs/Iva_Msg.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/masterdata/Iva_Art.h"
#include "ui/masterdata/Iva_Cli.h"
#include "ui/summary/Iva_Con.h"

namespace {

bench::ReportFile* g_report = nullptr;

[[noreturn]] void Fail(const std::string& what) {
    g_report->Line("error", what);
    std::fprintf(stderr, "zenfa_window_bench: %s\n", what.c_str());
    std::_Exit(3);
}

template <typename W>
W* Child(QObject* parent, const char* name) {
    W* w = parent->findChild<W*>(name);
    if (!w) Fail(std::string("no widget ") + name);
    return w;
}

void Click(QWidget* w) {
    if (!w->isVisible() || !w->isEnabled()) Fail("cannot click " + w->objectName().toStdString());
    // A box answers a click only on its mark and text, which need not be the widget's middle.
    if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable()) {
        box->click();
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
}

// Every message and question is written down when shown, and answered once it is idle with
// the button a user who goes on would press: Sì for a question, OK for a message.
class DialogAnswerer : public QObject {
  public:
    // True when a message was open and its button has been pressed. Whoever waits for idle
    // then waits again: the message's own loop ends only once control is back in it.
    bool AnswerOpenDialog() {
        // The one on top: a message raised while another is shown has a window of its own.
        auto* d = qobject_cast<TfrmDlg*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return false;
        for (QPushButton* b : {d->bbSi(), d->bbOk(), d->bbNo(), d->bbAnnulla()})
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        Fail("a message with no button to press");
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<TfrmDlg*>(watched);
        if (dialog && event->type() == QEvent::Show)
            g_report->Line("dialog",
                           (dialog->lblTestata()->text() + " | " + dialog->lblMsg()->text())
                               .simplified()
                               .toStdString());
        return false;
    }
};

DialogAnswerer* g_answerer = nullptr;

// One input of the session. A timed one writes "step NAME MS"; every one waits for idle
// (and for any message it raised to be answered) before the next input.
struct Step {
    std::string name;  // empty: not timed
    std::function<void()> input;
    std::function<void()> after;
    // The input dispatches events itself until it is done (printing does, so that Esc can
    // stop it): the wait for idle begins once it has returned.
    bool waitsAfterInput = false;
};

// Nobody gives the next input the instant the window answers: each one comes this long
// after the one before, the least a user takes to see the answer and reach the next control.
// Work a window does in the background while the user looks (the exit panel writes the
// invoices ahead) is then done as it would be for a real user.
constexpr int kUserPauseMs = 300;

class Session {
  public:
    void Add(std::string name, std::function<void()> input, std::function<void()> after = {},
             bool waitsAfterInput = false) {
        m_steps.push_back({std::move(name), std::move(input), std::move(after), waitsAfterInput});
    }
    void Start() {
        QTimer::singleShot(kUserPauseMs, qApp, [this] { RunNext(); });
    }
    // The windows the session opens itself; LazyWindow, one made when first opened.
    std::vector<const QWidget*> Windows;
    std::function<const QWidget*()> LazyWindow;

  private:
    void RunNext() {
        if (m_next == m_steps.size()) return;
        const std::size_t i = m_next++;
        const long long start = bench::MonotonicNanoseconds();
        if (m_steps[i].waitsAfterInput) {
            m_steps[i].input();
            WaitThenFinish(i, start);
            return;
        }
        // Armed before the input: an input that opens a modal window returns only when the
        // window closes, and the wait must run inside that window's loop.
        WaitThenFinish(i, start);
        m_steps[i].input();
    }
    void WaitThenFinish(std::size_t i, long long start) {
        bench::WhenIdle([this, i, start] {
            if (g_answerer->AnswerOpenDialog()) {
                WaitThenFinish(i, start);
                return;
            }
            // Any other window waiting for the user (a file dialog, a platform message box)
            // is not one this session knows how to answer.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !Known(modal))
                Fail("a window the session does not expect: " + modal->windowTitle().toStdString());
            const long long end = bench::MonotonicNanoseconds();
            const Step& s = m_steps[i];
            if (!s.name.empty())
                g_report->Line("step", s.name + " " + std::to_string((end - start) / 1e6));
            if (s.after) s.after();
            QTimer::singleShot(kUserPauseMs, qApp, [this] { RunNext(); });
        });
    }

    bool Known(const QWidget* w) const {
        return std::find(Windows.begin(), Windows.end(), w) != Windows.end() ||
               (LazyWindow && w == LazyWindow());
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

// The fields of the first line of a list that is not marked for deletion (its last field,
// high, is "0") and whose field key is filled.
std::vector<std::string> FirstLiveLine(const std::vector<std::string>& list, int high, int key) {
    std::vector<std::string> fields;
    for (const std::string& line : list)
        if (SplitQuotedFields(line, fields, high) && static_cast<int>(fields.size()) > high &&
            fields[high] == "0" && !fields[key].empty())
            return fields;
    Fail("no usable line in a list");
}

// An invoice for the first client and article of the lists, so that registering it adds
// nothing new to them and the exit asks nothing about them. Typing it is not what is timed:
// the fields take their texts directly, the line grid through its edit event.
void ComposeInvoice(ZenfaProgram& program) {
    enum ClientField { Title = 1, Name = 2, Surname = 3, Address = 5, Town = 6 };
    enum ArticleField { Code = 0, Description = 1, Price = 2, Rate = 3 };
    TfrmIva& iva = program.Iva();
    const ProgramState& state = program.State();
    const auto client = FirstLiveLine(state.ClientList, kClientHigh, Surname);
    const auto article = FirstLiveLine(state.ArticleList, kArticleHigh, Code);
    Child<QLineEdit>(&iva, "edC_Tit")->setText(FromAnsi(client[Title]));
    Child<QLineEdit>(&iva, "edC_Nom")->setText(FromAnsi(client[Name]));
    Child<QLineEdit>(&iva, "edC_Cog")->setText(FromAnsi(client[Surname]));
    Child<QLineEdit>(&iva, "edC_Ind")->setText(FromAnsi(client[Address]));
    Child<QLineEdit>(&iva, "edC_Cit")->setText(FromAnsi(client[Town]));
    const int row = kFirstLineRow;
    iva.sgDesSetEditText(kColQuantity, row, "2");
    iva.sgDesSetEditText(kColCode, row, FromAnsi(article[Code]));
    iva.sgDesSetEditText(kColDescription, row, FromAnsi(article[Description]));
    iva.sgDesSetEditText(kColPrice, row, FromAnsi(article[Price]));
    iva.sgDesSetEditText(kColVat, row, FromAnsi(article[Rate]));
}

// The "a" item that makes the client range from the first item hold about 45 % of the
// invoices: the filter lists offer each client once, whatever its capitals.
int ClientRangeEnd(const QComboBox& to, const InvoiceRecords& records) {
    std::map<QString, std::size_t> perClient;
    for (const InvoiceRecord& r : records) ++perClient[FromAnsi(r.Client()).toUpper()];
    const double wanted = 0.45 * static_cast<double>(records.size());
    double sum = 0;
    for (int i = 0; i < to.count(); ++i) {
        const auto it = perClient.find(to.itemText(i).toUpper());
        if (it != perClient.end()) sum += static_cast<double>(it->second);
        if (sum >= wanted) return i;
    }
    return to.count() - 1;
}

void OpenPopup(QComboBox* combo) {
    Click(combo);
    if (!combo->view()->isVisible())
        Fail("the list " + combo->objectName().toStdString() + " did not open");
}

void AddSession(Session& s, ZenfaProgram& program) {
    TfrmIva& iva = program.Iva();
    // The summary window is made by its first opening, which is timed: reached only after it.
    auto con = [&program]() -> TfrmCon& { return program.Con(); };
    TfrmArt& art = program.Art();
    TfrmCli& cli = program.Cli();
    TfrmMsg& msg = program.Msg();
    const std::size_t storeCount = program.State().Invoices.Count();
    s.Windows = {&art, &cli, &msg};
    s.LazyWindow = [&program] { return program.Iva().findChild<TfrmCon*>(); };

    s.Add({}, [&program] { ComposeInvoice(program); });
    s.Add(
        "print", [&iva] { Click(Child<QPushButton>(&iva, "bbStampa")); },
        [&program] {
            if (!program.State().Desk.InvoicePrinted)
                Fail("Stampa printed nothing: " +
                     Child<StatusHeader>(&program.Iva(), "hdrSts")->SectionText(1).toStdString());
        },
        true);
    s.Add(
        "register", [&iva] { Click(Child<QPushButton>(&iva, "bbReg")); },
        [&program, storeCount] {
            if (program.State().Invoices.Count() != storeCount + 1)
                Fail("Registra stored no invoice");
        });

    s.Add(
        "summary_open", [&iva] { Click(Child<QToolButton>(&iva, "ssCon")); },
        [con] {
            if (!con().isVisible()) Fail("the summary window did not open");
        });
    s.Add("summary_from_list", [con] { OpenPopup(Child<QComboBox>(&con(), "cmbF_D")); });
    s.Add({}, [con] { Child<QComboBox>(&con(), "cmbF_D")->hidePopup(); });
    s.Add("summary_to_list", [con] { OpenPopup(Child<QComboBox>(&con(), "cmbF_A")); });
    s.Add({}, [con] { Child<QComboBox>(&con(), "cmbF_A")->hidePopup(); });
    s.Add("summary_kind_client", [con] { Click(Child<QRadioButton>(&con(), "rbCli")); });
    s.Add("summary_client_list", [con] { OpenPopup(Child<QComboBox>(&con(), "cmbC_Da")); });
    s.Add({}, [con] { Child<QComboBox>(&con(), "cmbC_Da")->hidePopup(); });
    s.Add({}, [con, &program] {
        auto* from = Child<QComboBox>(&con(), "cmbC_Da");
        auto* to = Child<QComboBox>(&con(), "cmbC_A");
        from->setCurrentIndex(0);
        to->setCurrentIndex(ClientRangeEnd(*to, program.State().Invoices.Records()));
    });
    s.Add(
        "summary_filter", [con] { Click(Child<QToolButton>(&con(), "sbFiltra")); },
        [con, &program] {
            g_report->Line("filtered", std::to_string(con().Summary().SummaryList().size()) + " " +
                                           std::to_string(program.State().Invoices.Count()));
        });
    s.Add("summary_kind_article", [con] { Click(Child<QRadioButton>(&con(), "rbArt")); });
    s.Add("summary_article_list", [con] { OpenPopup(Child<QComboBox>(&con(), "cmbA_Da")); });
    s.Add({}, [con] { Child<QComboBox>(&con(), "cmbA_Da")->hidePopup(); });
    s.Add({}, [con] { Click(Child<QPushButton>(&con(), "bbFine")); });

    s.Add(
        "articles_open", [&iva] { Click(Child<QToolButton>(&iva, "ssArt")); },
        [&art] {
            if (!art.isVisible()) Fail("the articles window did not open");
        });
    s.Add(
        "articles_sort",
        [&art] {
            QWidget* target = art.focusWidget() ? art.focusWidget() : &art;
            QTest::keyClick(target, Qt::Key_D, Qt::AltModifier);
        },
        [&art] {
            if (!art.SortAction(2) || !art.SortAction(2)->isChecked())
                Fail("Alt+D did not sort the articles by Descrizione");
        });
    s.Add("articles_ok", [&art] { Click(Child<QPushButton>(&art, "bbOk")); });

    s.Add(
        "clients_open", [&iva] { Click(Child<QToolButton>(&iva, "ssCli")); },
        [&cli] {
            if (!cli.isVisible()) Fail("the clients window did not open");
        });
    s.Add({}, [&cli] { Click(Child<QPushButton>(&cli, "bbAnn")); });

    // Leaving: the exit panel, with only the invoices to be saved, so the save writes what
    // its floor writes.
    s.Add(
        {}, [&iva] { Click(Child<QToolButton>(&iva, "ssEsc")); },
        [&msg] {
            if (!msg.isVisible()) Fail("the exit window did not open");
        });
    s.Add({}, [&msg] {
        if (!Child<QCheckBox>(&msg, "cbS_F")->isChecked())
            Fail("the invoices are not offered for saving");
        for (QCheckBox* box : {Child<QCheckBox>(&msg, "cbS_I"), Child<QCheckBox>(&msg, "cbS_C"),
                               Child<QCheckBox>(&msg, "cbS_A")})
            if (box->isChecked()) Click(box);
        for (QCheckBox* box : {Child<QCheckBox>(&msg, "cbS_I"), Child<QCheckBox>(&msg, "cbS_C"),
                               Child<QCheckBox>(&msg, "cbS_A")})
            if (box->isChecked()) Fail("a Salva box other than the invoices' stays ticked");
    });
    s.Add({}, [&msg] {
        g_report->Line("peak_kb", std::to_string(bench::PeakResidentKilobytes()));
        g_report->Line("exit_button", Child<QPushButton>(&msg, "bbEsci")->text().toStdString());
        g_report->Line("exit_click", std::to_string(bench::MonotonicNanoseconds()));
        Click(Child<QPushButton>(&msg, "bbEsci"));
    });
}

// Ten times: the exit window, every "Salva" box unticked and "Rileggi Fatture" ticked, its
// "Rileggi"; then the exit window again and "Esci" with nothing to save.
void AddRereads(Session& s, ZenfaProgram& program) {
    TfrmIva& iva = program.Iva();
    TfrmMsg& msg = program.Msg();
    s.Windows = {&msg};
    const auto openExit = [&s, &iva, &msg] {
        s.Add(
            {}, [&iva] { Click(Child<QToolButton>(&iva, "ssEsc")); },
            [&msg] {
                if (!msg.isVisible()) Fail("the exit window did not open");
            });
        s.Add({}, [&msg] {
            for (const char* name : {"cbS_I", "cbS_F", "cbS_C", "cbS_A"})
                if (Child<QCheckBox>(&msg, name)->isChecked()) Click(Child<QCheckBox>(&msg, name));
        });
    };
    for (int n = 1; n <= 10; ++n) {
        openExit();
        s.Add({}, [&msg] {
            if (!Child<QCheckBox>(&msg, "cbR_F")->isChecked())
                Click(Child<QCheckBox>(&msg, "cbR_F"));
        });
        s.Add(
            {}, [&msg] { Click(Child<QPushButton>(&msg, "bbSalva")); },
            [n] {
                g_report->Line("rss_reread", std::to_string(n) + " " +
                                                 std::to_string(bench::ResidentKilobytes()));
            });
    }
    openExit();
    s.Add({}, [&msg] { Click(Child<QPushButton>(&msg, "bbEsci")); });
}

// The summary's first opening with the exchange system's receipts to take in, and out.
void AddReceiptsSession(Session& s, ZenfaProgram& program) {
    TfrmIva& iva = program.Iva();
    TfrmMsg& msg = program.Msg();
    auto con = [&program]() -> TfrmCon& { return program.Con(); };
    s.Windows = {&msg};
    s.LazyWindow = [&program] { return program.Iva().findChild<TfrmCon*>(); };
    s.Add(
        "summary_open_receipts", [&iva] { Click(Child<QToolButton>(&iva, "ssCon")); },
        [con] {
            if (!con().isVisible()) Fail("the summary window did not open");
        });
    s.Add({}, [con] { Click(Child<QPushButton>(&con(), "bbFine")); });
    s.Add(
        {}, [&iva] { Click(Child<QToolButton>(&iva, "ssEsc")); },
        [&msg] {
            if (!msg.isVisible()) Fail("the exit window did not open");
        });
    s.Add({}, [&msg] {
        g_report->Line("peak_kb", std::to_string(bench::PeakResidentKilobytes()));
        g_report->Line("exit_click", std::to_string(bench::MonotonicNanoseconds()));
        Click(Child<QPushButton>(&msg, "bbEsci"));
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: zenfa_window_bench FOLDER REPORT [--rereads | --receipts]\n", stderr);
        return 2;
    }
    const std::string mode = argc > 3 ? argv[3] : "";
    bench::ReportFile report(argv[2]);
    if (!report.Ok()) return 2;
    g_report = &report;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("Zenfa");
    DialogAnswerer answerer;
    g_answerer = &answerer;
    app.installEventFilter(&answerer);
    // However the session goes, it never waits for ever.
    QTimer::singleShot(300000, qApp, [] { Fail("the session took more than five minutes"); });

    ZenfaProgram program(argv[1]);
    if (!program.Running()) Fail("the program did not start");
    program.Show();
    Session session;
    std::function<void()> started = [&] {
        // A message at start-up is answered and written down like any other; the start ends
        // when it is gone.
        if (answerer.AnswerOpenDialog()) {
            bench::WhenIdle(started);
            return;
        }
        report.Line("idle", std::to_string(bench::MonotonicNanoseconds()));
        program.State();  // puts the start's reads in place, waiting for them if need be
        report.Line("loaded", std::to_string(bench::MonotonicNanoseconds()));
        report.Line("startup_peak_kb", std::to_string(bench::PeakResidentKilobytes()));
        report.Line("platform", QGuiApplication::platformName().toStdString());
        report.Line("window", std::to_string(program.Iva().width()) + " " +
                                  std::to_string(program.Iva().height()));
        report.Line("data_invoices", std::to_string(program.State().Invoices.Count()));
        if (mode == "--rereads") {
            // The start's work is done once the filter lists it makes ahead are made too.
            if (program.State().FilterListsMade) program.State().FilterListsMade->Finish();
            report.Line("rss_start", std::to_string(bench::ResidentKilobytes()));
            AddRereads(session, program);
        } else if (mode == "--receipts") {
            AddReceiptsSession(session, program);
        } else {
            AddSession(session, program);
        }
        session.Start();
    };
    bench::WhenIdle(started);
    return app.exec();
}
