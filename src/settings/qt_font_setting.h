#pragma once

#include <QColor>
#include <QFont>

#include "print/print_device.h"
#include "settings/settings.h"

// Between the settings' fonts and colours and what the widgets hold. A FontSetting's Fondo,
// Allinea and Trasparente are not part of a font and are left alone.

QColor ColorFromRef(ColorRef c);
ColorRef RefFromColor(const QColor& c);

QFont FontFromSetting(const FontSetting& f);
// Nome, Dimensioni, Stile and Colore from the font and colour; the other fields from keep.
FontSetting SettingFromFont(const QFont& font, const QColor& colour, FontSetting keep = {});

DeviceFont DeviceFontFromSetting(const FontSetting& f);
DeviceFont DeviceFontFromQFont(const QFont& font, const QColor& colour);
