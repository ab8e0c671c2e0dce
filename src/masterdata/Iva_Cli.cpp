#include "masterdata/Iva_Cli.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/atomic_file.h"
#include "common/qt_hourglass.h"
#include "common/qt_text.h"
#include "common/qt_text_input.h"
#include "desk/program_state.h"
#include "desk/qt_hints.h"
#include "dialogs/dialoghi.h"
#include "masterdata/list_files.h"

namespace {

const std::vector<ListGridWindow::SortItem> kSortItems = {
    {"miCod", "&Codice", 1, Qt::Key_C},    {"miNom", "&Nome", 3, Qt::Key_N},
    {"miCog", "C&ognome", 4, Qt::Key_O},   {"miCon", "Cont&atto", 5, Qt::Key_A},
    {"miInd", "&Indirizzo", 6, Qt::Key_I}, {"miCit", "Ci&ttà", 7, Qt::Key_T},
};

constexpr int kCommandPanelWidth = 103;
constexpr const char* kAddressBookName = "RUBRICA.TXT";
const QString kCaption = "Zenfa: Clienti";

}  // namespace

TfrmCli::TfrmCli(ProgramState& state, QWidget* parent)
    : ListGridWindow(state, ClientGridLayout(), kCaption, "Menu CLIENTI", kSortItems,
                     kCommandPanelWidth, QSize(559, 353), parent) {
    setObjectName("frmCli");
    // Known at once, so the articles window made next can copy the shared hints.
    m_state.Windows.Cli = this;
    GridView()->setObjectName("sgCli");
    SetClientColumns();
    m_state.ClientList.clear();
    // A start that reads the lists beside it puts them here later (TfrmIva::TakeStartupLoad).
    if (!m_state.Startup) {
        for (const ListFileMessage& m : LoadClientList(m_state))
            ShowDialog(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading),
                       FromAnsi(m.Message), "");
        // The clients' electronic-invoice addresses come and go with the clients.
        for (const ListFileMessage& m : LoadRecipientList(m_state))
            ShowDialog(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading),
                       FromAnsi(m.Message), "");
    }
    FillClientGrid();
    BuildAddressBookPanel();
}

TfrmCli::~TfrmCli() {
    if (m_state.Windows.Cli == this) m_state.Windows.Cli = nullptr;
}

std::vector<std::string>& TfrmCli::List() {
    return m_state.ClientList;
}

void TfrmCli::MarkListChanged() {
    m_state.Unsaved.ClientsChanged = true;
}

void TfrmCli::SetClientColumns() {
    const int number = SampleWidth("9 999 999");
    const int code = SampleWidth("9 999 999 999 999 999");
    SetColumnWidth(0, number);
    SetColumnWidth(1, code);
    SetColumnWidth(2, SampleWidth("9 999 999"));
    for (int col = 3; col <= 7; ++col) SetColumnWidth(col, code);
}

void TfrmCli::BuildAddressBookPanel() {
    auto* sbRub = new QPushButton("Rubrica", pnlCmd);
    sbRub->setObjectName("sbRub");
    sbRub->setAutoDefault(false);
    sbRub->setToolTip(
        HintText("Visualizzi la finestra apri per il file \"RUBRICA.TXT\" dell'Ulvena"));
    auto* commands = static_cast<QVBoxLayout*>(pnlCmd->layout());
    commands->insertWidget(commands->indexOf(sbCod), sbRub);
    connect(sbRub, &QPushButton::clicked, this, &TfrmCli::sbRubClick);

    pnlRub = new QFrame(this);
    pnlRub->setObjectName("pnlRub");
    pnlRub->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlRub->setAutoFillBackground(true);
    pnlRub->setFixedSize(161, 171);
    auto* column = new QVBoxLayout(pnlRub);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);

    auto* title = new QFrame(pnlRub);
    title->setStyleSheet("background: navy;");
    auto* strip = new QHBoxLayout(title);
    strip->setContentsMargins(1, 1, 1, 1);
    auto* sbR_Ok = new QPushButton("!", title);
    sbR_Ok->setObjectName("sbR_Ok");
    sbR_Ok->setStyleSheet("color: green; font-weight: bold; background: palette(button);");
    sbR_Ok->setToolTip(HintText("Confermi la lettura del file"));
    auto* lblR_Cpn = new QLabel("File Rubrica", title);
    lblR_Cpn->setObjectName("lblR_Cpn");
    lblR_Cpn->setAlignment(Qt::AlignCenter);
    lblR_Cpn->setStyleSheet("color: white; font-weight: bold;");
    auto* sbR_Esc = new QPushButton("X", title);
    sbR_Esc->setObjectName("sbR_Esc");
    sbR_Esc->setStyleSheet("color: maroon; font-weight: bold; background: palette(button);");
    sbR_Esc->setToolTip(HintText("Annulli l'apertura del file"));
    for (QPushButton* b : {sbR_Ok, sbR_Esc}) {
        b->setFixedSize(20, 18);
        b->setAutoDefault(false);
    }
    strip->addWidget(sbR_Ok);
    strip->addWidget(lblR_Cpn, 1);
    strip->addWidget(sbR_Esc);
    column->addWidget(title);

    // A folder list with its path in place of the directory and drive lists: the path can be
    // typed, and a double click opens a folder ("..", the one above).
    edRub = new QLineEdit(pnlRub);
    edRub->setObjectName("edRub");
    GuardTextInput(edRub, TextInput::FileName);
    dlbRub = new QListWidget(pnlRub);
    dlbRub->setObjectName("dlbRub");
    column->addWidget(edRub);
    column->addWidget(dlbRub, 1);
    connect(edRub, &QLineEdit::returnPressed, this, [this] { ShowFolder(edRub->text()); });
    connect(dlbRub, &QListWidget::itemActivated, this, &TfrmCli::OpenFolderItem);
    connect(sbR_Ok, &QPushButton::clicked, this, &TfrmCli::sbR_OkClick);
    connect(sbR_Esc, &QPushButton::clicked, this, &TfrmCli::sbR_EscClick);

    ShowFolder(QDir::currentPath());
    pnlRub->hide();
}

void TfrmCli::ShowFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) {
        edRub->setText(QDir::toNativeSeparators(m_folder));
        return;
    }
    m_folder = dir.absolutePath();
    edRub->setText(QDir::toNativeSeparators(m_folder));
    edRub->setToolTip(edRub->text());
    dlbRub->clear();
    if (!dir.isRoot()) dlbRub->addItem("..");
    dlbRub->addItems(
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void TfrmCli::OpenFolderItem(QListWidgetItem* item) {
    if (item) ShowFolder(QDir::cleanPath(QDir(m_folder).absoluteFilePath(item->text())));
}

// The address book comes from a Windows program, so its name may arrive in any case.
QString TfrmCli::AddressBookFile() const {
    const QDir dir(m_folder);
    if (QFileInfo(dir.filePath(kAddressBookName)).isFile()) return dir.filePath(kAddressBookName);
    const QStringList matches = dir.entryList({kAddressBookName}, QDir::Files);
    return matches.isEmpty() ? QString() : dir.filePath(matches.first());
}

void TfrmCli::done(int result) {
    pnlRub->hide();
    ListGridWindow::done(result);
}

void TfrmCli::sbRubClick() {
    pnlRub->move((frameGeometry().width() - pnlRub->width()) / 2,
                 (frameGeometry().height() - pnlRub->height()) / 2);
    pnlRub->show();
    pnlRub->raise();
}

void TfrmCli::sbR_EscClick() {
    pnlRub->hide();
}

void TfrmCli::sbR_OkClick() {
    const QString fileName = AddressBookFile();
    if (fileName.isEmpty()) {
        ShowDialog(kCaption, "!", "O", "O", kAddressBookName, "Rubrica dell'Ulvena non trovata",
                   "");
        return;
    }
    std::string bytes;
    if (!ReadWholeFile(QFile::encodeName(fileName).toStdString(), bytes)) {
        ShowDialog(kCaption, "!", "O", "O", kAddressBookName, kReadErrorText, "");
        pnlRub->hide();
        return;
    }
    {
        HourglassCursor hourglass;
        // A bad line is told about when it is met, with the lines before it already shown.
        Grid().ImportAddressBook(
            SplitListFileLines(bytes), Today(), [this](const BadImportLine& line) {
                RefreshShape();
                QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
                ShowDialog(kCaption, "!", "O", "O",
                           "Errore nel file.\r\rRiga: " + QString::number(line.LineNumber),
                           FromAnsi(line.Text), "");
                QGuiApplication::restoreOverrideCursor();
            });
        RefreshShape();
    }
    pnlRub->hide();
}
