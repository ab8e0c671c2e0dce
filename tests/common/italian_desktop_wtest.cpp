#include "common/qt_italian_desktop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace {

QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>()) texts << b->text();
    return texts;
}

}  // namespace

// Whatever language the desktop runs in (the tests run under LANG=C too), the platform's own
// dialogs come up in Italian; a second start-up call adds no second translation.
TEST(ItalianDesktop, ThePlatformsDialogsSpeakItalian) {
    ASSERT_TRUE(UseItalianDesktop());
    ASSERT_TRUE(UseItalianDesktop());
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    EXPECT_EQ(QLocale().territory(), QLocale::Italy);

    QFontDialog font;
    font.setOption(QFontDialog::DontUseNativeDialog);
    EXPECT_EQ(font.windowTitle(), QStringLiteral("Seleziona carattere"));
    EXPECT_TRUE(ButtonTexts(font).contains(QStringLiteral("Annulla")));

    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_EQ(colour.windowTitle(), QStringLiteral("Seleziona colore"));

    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = open.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Cerca in:"));
    EXPECT_TRUE(ButtonTexts(open).contains(QStringLiteral("Annulla")));
}

// The classic faces keep their names and are drawn with the Liberation face of their widths.
TEST(ItalianDesktop, ClassicFacesAreDrawnWithTheirLiberationFace) {
    MapClassicFaces();
    const struct {
        const char* classic;
        const char* drawnWith;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
        {"MS Serif", "Liberation Serif"},     {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& c : cases) {
        const QFont font(QString::fromLatin1(c.classic), 10);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.classic));
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.drawnWith)) << c.classic;
    }
}
