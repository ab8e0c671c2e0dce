#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "settings/Iva_Opz.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"

namespace {

// Where the start of the box's last line is drawn, in viewport pixels.
int LastLineLeft(QTextEdit* box) {
    QTextCursor c(box->document()->lastBlock());
    return box->cursorRect(c).left();
}

class HeadingAlignment : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir.Write("ALIQUOTE.TXT", "20\r\n");
        m_state.Desk.DataFolder = m_dir.Folder();
        m_iva = std::make_unique<TfrmIva>(m_state);
        m_opz = std::make_unique<TfrmOpz>(m_state);
        m_state.Windows.Opz = m_opz.get();
        m_iva->show();
    }
    void TearDown() override {
        m_state.Windows.Opz = nullptr;
        m_opz.reset();
        m_iva.reset();
    }
    void EditOptions(const std::function<void(TfrmOpz&)>& edit) {
        QTimer::singleShot(0, m_opz.get(), [this, edit] {
            edit(*m_opz);
            QTest::mouseClick(m_opz->bbOk, Qt::LeftButton);
        });
        m_iva->ssOpzClick();
    }

    DialogRecorder m_dialogs;
    TempFolder m_dir;
    ProgramState m_state;
    std::unique_ptr<TfrmIva> m_iva;
    std::unique_ptr<TfrmOpz> m_opz;
};

}  // namespace

// The last line (empty in the default heading) shows where the alignment puts text: left, the middle, or the right
// edge of the box, in the options box while it is moved and in the invoice heading after OK.
TEST_F(HeadingAlignment, SliderMovesTheLinesAcrossBothBoxes) {
    struct Case {
        int slider;
        double lowest, highest;  // share of the viewport width
    };
    for (const Case c : {Case{3, 0.8, 1.0}, Case{2, 0.35, 0.65}, Case{1, 0.0, 0.1}}) {
        SCOPED_TRACE(c.slider);
        int optionsLeft = -1;
        int optionsWidth = 0;
        EditOptions([&](TfrmOpz& w) {
            w.slS_Aln->setValue(c.slider);
            optionsLeft = LastLineLeft(w.mmO_Soc);
            optionsWidth = w.mmO_Soc->viewport()->width();
        });
        EXPECT_GE(optionsLeft, c.lowest * optionsWidth);
        EXPECT_LE(optionsLeft, c.highest * optionsWidth);
        const int width = m_iva->mmSoc->viewport()->width();
        const int left = LastLineLeft(m_iva->mmSoc);
        EXPECT_GE(left, c.lowest * width);
        EXPECT_LE(left, c.highest * width);
    }
}
