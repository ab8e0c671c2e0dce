#include "settings/qt_font_setting.h"

#include <algorithm>

#include "common/ansi_text.h"
#include "common/qt_text.h"

QColor ColorFromRef(ColorRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

ColorRef RefFromColor(const QColor& c) {
    return static_cast<ColorRef>(c.red()) | (static_cast<ColorRef>(c.green()) << 8) |
           (static_cast<ColorRef>(c.blue()) << 16);
}

QFont FontFromSetting(const FontSetting& f) {
    QFont font(FromAnsi(f.Nome));
    // A size of 0 or less cannot be shown; the smallest real one stands in for it.
    font.setPointSize(std::max<int>(1, f.Dimensioni));
    const FontStyles styles = StylesFromBits(f.Stile);
    font.setBold(styles.Bold);
    font.setItalic(styles.Italic);
    font.setUnderline(styles.Underline);
    font.setStrikeOut(styles.StrikeOut);
    return font;
}

FontSetting SettingFromFont(const QFont& font, const QColor& colour, FontSetting keep) {
    keep.Nome = CutTo(ToAnsi(font.family()), 255);
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    keep.Dimensioni = static_cast<std::int16_t>(std::clamp(points, 1, 32767));
    keep.Stile = BitsFromStyles({font.bold(), font.italic(), font.underline(), font.strikeOut()});
    keep.Colore = RefFromColor(colour);
    return keep;
}

DeviceFont DeviceFontFromSetting(const FontSetting& f) {
    return DeviceFont{f.Nome, f.Dimensioni, f.Colore, BitsFromStyles(StylesFromBits(f.Stile))};
}

DeviceFont DeviceFontFromQFont(const QFont& font, const QColor& colour) {
    return DeviceFontFromSetting(SettingFromFont(font, colour));
}
